// The samples of a plot run cut into pieces of samplings: for every number
// of loci, the number of genotypes and the diversity of the piece's samples.
// The tallies of the pieces, joined in order, hold every sample, from which
// the rows are written exactly as the whole run writes them.
#pragma once

#include <iosfwd>
#include <valarray>
#include <vector>

struct PlotTally {
  long mFirst = 1;  // the samplings held, numbered from 1
  long mLast = 0;
  // [k - 1]: the samples of k loci in order; all loci together have only
  // one sample, held by the piece of sampling 1; a number of loci not
  // plotted has none.
  std::vector<std::vector<unsigned int>> mNumGtypes;
  std::vector<std::vector<double>> mDiversities;

  // Appends the samples of the piece that follows; false, changing nothing, when it does not follow or fit.
  bool Append(const PlotTally& iNext);
  void Write(std::ostream& ioStream) const;
  static bool Read(std::istream& ioStream, PlotTally& oTally);
};

// The plot file's row of iNumSampled loci: the means and standard errors of the samples.
void WritePlotLine(std::ostream& ioStream, unsigned int iNumSampled, const std::valarray<double>& iNumGtypes,
                   const std::valarray<double>& iDiversities);

// Every row of the plot file, from the tally of all samplings.
void WritePlotLines(std::ostream& ioStream, const PlotTally& iTally);
