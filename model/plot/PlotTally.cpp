/*
 * Joins the samples of a plot run's pieces, carries them through a text form and turns them into
 * rows of means and standard errors. Write and Read take a tally to a stream and back, Append
 * joins pieces in ascending order of samplings, and WritePlotLines passes the joined samples to
 * WritePlotLine, one number of loci at a time. The two vectors of a tally run in parallel: the
 * same k and s name one sample in both, and the size of one is used to walk the other.
 */
#include "plot/PlotTally.h"

#include <cmath>
#include <cstdlib>
#include <istream>
#include <ostream>
#include <sstream>
#include <string>

#include "YarlNumerics.h"
#include "data/StatFormat.h"

namespace {

// Mean and standard error of the samples; a single sample has an error of 0
// (unless its value is undefined, and with it the error).
double MeanAndError(const std::valarray<double>& iSamples, double& oStdError) {
  if (iSamples.size() == 1) {
    oStdError = std::isfinite(iSamples[0]) ? 0.0 : iSamples[0];
    return iSamples[0];
  }
  return yarl::StdError(oStdError, iSamples);
}

}  // namespace

bool PlotTally::Append(const PlotTally& iNext) {
  // Pieces must touch: after samplings 1 to 40 only one that starts at 41 is taken. A default
  // tally (1 to 0) therefore accepts a piece starting at 1, but only once its outer vector is as
  // long as the piece's.
  if (iNext.mFirst != mLast + 1 || iNext.mNumGtypes.size() != mNumGtypes.size()) return false;
  for (std::size_t k = 0; k < mNumGtypes.size(); ++k) {
    mNumGtypes[k].insert(mNumGtypes[k].end(), iNext.mNumGtypes[k].begin(), iNext.mNumGtypes[k].end());
    mDiversities[k].insert(mDiversities[k].end(), iNext.mDiversities[k].begin(), iNext.mDiversities[k].end());
  }
  mLast = iNext.mLast;
  return true;
}

void PlotTally::Write(std::ostream& ioStream) const {
  ioStream << "samplings " << mFirst << " " << mLast << "\nloci " << mNumGtypes.size() << "\n";
  for (std::size_t k = 0; k < mNumGtypes.size(); ++k) {
    ioStream << mNumGtypes[k].size();
    for (std::size_t s = 0; s < mNumGtypes[k].size(); ++s) {
      // Hexadecimal floats keep each double exactly, so rows made from tallies read back do not
      // differ by rounding.
      ioStream << " " << mNumGtypes[k][s] << " " << std::hexfloat << mDiversities[k][s] << std::defaultfloat;
    }
    ioStream << "\n";
  }
}

bool PlotTally::Read(std::istream& ioStream, PlotTally& oTally) {
  // Filled apart from oTally, which stays untouched on every failing return.
  PlotTally theTally;
  std::string theKey;
  std::size_t theNumLoci = 0;
  if (!(ioStream >> theKey >> theTally.mFirst >> theTally.mLast) || theKey != "samplings") return false;
  // The bound comes before the resizes below, so a wrong count cannot ask for a huge allocation.
  if (!(ioStream >> theKey >> theNumLoci) || theKey != "loci" || theNumLoci > 1000000) return false;
  theTally.mNumGtypes.resize(theNumLoci);
  theTally.mDiversities.resize(theNumLoci);
  for (std::size_t k = 0; k < theNumLoci; ++k) {
    std::size_t theNumSamples = 0;
    if (!(ioStream >> theNumSamples) || theNumSamples > 1000000) return false;
    for (std::size_t s = 0; s < theNumSamples; ++s) {
      unsigned int theNumGtypes = 0;
      std::string theWord;
      // The diversity is taken as a word because strtod reads hexadecimal floats, nan and inf,
      // which stream extraction does not dependably do.
      if (!(ioStream >> theNumGtypes >> theWord)) return false;
      char* theEnd = nullptr;
      const double theDiversity = std::strtod(theWord.c_str(), &theEnd);
      // strtod stops at the first character it cannot use; a word with such a tail is refused.
      if (theEnd != theWord.c_str() + theWord.size()) return false;
      theTally.mNumGtypes[k].push_back(theNumGtypes);
      theTally.mDiversities[k].push_back(theDiversity);
    }
  }
  // Only white space may follow the last sample, so a tally with more text after it is refused.
  ioStream >> std::ws;
  if (!ioStream.eof()) return false;
  oTally = std::move(theTally);
  return true;
}

void WritePlotLine(std::ostream& ioStream, unsigned int iNumSampled, const std::valarray<double>& iNumGtypes,
                   const std::valarray<double>& iDiversities) {
  double theGtypeError = 0.0;
  double theDivError = 0.0;
  const double theMeanGtypes = MeanAndError(iNumGtypes, theGtypeError);
  const double theMeanDiv = MeanAndError(iDiversities, theDivError);

  ioStream << iNumSampled << "\t";
  WriteStat(ioStream, theMeanGtypes);
  ioStream << "\t";
  WriteStat(ioStream, theGtypeError);
  ioStream << "\t";
  WriteStat(ioStream, theMeanDiv);
  ioStream << "\t";
  WriteStat(ioStream, theDivError);
  ioStream << std::endl;
}

void WritePlotLines(std::ostream& ioStream, const PlotTally& iTally) {
  for (std::size_t k = 0; k < iTally.mNumGtypes.size(); ++k) {
    if (iTally.mNumGtypes[k].empty()) continue;  // a number of loci not plotted
    std::valarray<double> theNumGtypes(iTally.mNumGtypes[k].size());
    std::valarray<double> theDiversities(iTally.mDiversities[k].data(), iTally.mDiversities[k].size());
    // Copied one by one, since the counts are integers and the valarray holds doubles.
    for (std::size_t s = 0; s < theNumGtypes.size(); ++s) theNumGtypes[s] = iTally.mNumGtypes[k][s];
    WritePlotLine(ioStream, static_cast<unsigned int>(k + 1), theNumGtypes, theDiversities);
  }
}
