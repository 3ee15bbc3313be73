/*
 * Runs a separate two-population AMOVA for each pair of populations and writes the outcome as
 * square tables. For a pair, the calculation cuts the isolates and their distances out of the full
 * data, relabels the populations 0 and 1, and hands both to CalcAmova. Results are stored for p <
 * q only, and the writer reads them through At, which swaps the indexes, so both halves of a table
 * show the same value.
 */
#include "distance/PairwiseAmova.h"

#include <limits>
#include <ostream>

#include "Assert.h"
#include "Error.h"

PairwiseAmova CalcPairwiseAmova(const DistanceMatrix& iDistances, const AmovaDesign& iDesign, long iNumRandomizations,
                                yarl::RandomService& ioRng, unsigned int iNumJobs) {
  PairwiseAmova theResult;
  theResult.mNumPops = static_cast<std::size_t>(iDesign.NumPops());
  theResult.mNumRandomizations = iNumRandomizations;
  const std::size_t P = theResult.mNumPops;
  // Room for the full square, though only the cells with p < q are filled; the diagonal and lower
  // half keep default values.
  theResult.mPhis.resize(P * P);
  for (std::size_t p = 0; p < P; ++p) {
    for (std::size_t q = p + 1; q < P; ++q) {
      // The isolates of the two, in their order, and their distances.
      std::vector<std::size_t> theRows;
      AmovaDesign thePair;
      for (std::size_t i = 0; i < iDesign.mPopOfIsolate.size(); ++i) {
        const auto thePop = static_cast<std::size_t>(iDesign.mPopOfIsolate[i]);
        if (thePop != p && thePop != q) continue;
        theRows.push_back(i);
        // The pair is a design of its own with populations 0 and 1: for p = 1 and q = 3, isolates
        // of populations 3, 1, 2, 1 give rows 0, 1, 3 and labels 1, 0, 0.
        thePair.mPopOfIsolate.push_back(thePop == p ? 0 : 1);
      }
      DistanceMatrix theDistances;
      theDistances.mSize = theRows.size();
      for (const std::size_t i : theRows) {
        // Rows and columns follow theRows, so index k means the same isolate in theDistances as in
        // thePair.
        for (const std::size_t j : theRows) theDistances.mValues.push_back(iDistances.At(i, j));
      }
      AmovaPhi& thePhi = theResult.mPhis[p * P + q];
      thePhi.mName = "Phi_ST";
      try {
        // A design refused here leaves the pair as NaN and goes on to the next one; CalcAmova is
        // skipped, so such a pair draws nothing from ioRng.
        CheckAmovaDesign(thePair);
      } catch (const yarl::Error&) {
        thePhi.mValue = std::numeric_limits<double>::quiet_NaN();
        continue;
      }
      const AmovaResult theAmova = CalcAmova(theDistances, thePair, iNumRandomizations, ioRng, iNumJobs, nullptr);
      // With a single level of populations there is one Phi statistic, which replaces the
      // placeholder entry, name included.
      YARL_ASSERT(theAmova.mPhis.size() == 1);
      thePhi = theAmova.mPhis[0];
    }
  }
  return theResult;
}

void WritePairwiseAmovaFile(std::ostream& oStream, const ResultFileOpening& iOpening, const std::string& iDesignNote,
                            const std::vector<std::string>& iPopNames, const PairwiseAmova& iResult) {
  YARL_ASSERT(iPopNames.size() == iResult.mNumPops);
  const std::string theTitle = "Pairwise Phi_ST between populations:";
  oStream << theTitle << '\n' << std::string(theTitle.size(), '-') << "\n\n";
  iOpening(oStream);
  oStream << "Design\t" << iDesignNote << '\n' << "Randomizations\t" << iResult.mNumRandomizations << "\n\n";
  // A pair's cells as the AMOVA table writes its Phi statistic: value, P value.
  const auto theCells = [&](std::size_t p, std::size_t q) {
    // A result holding just this pair lets AmovaPhiCells do the formatting; cell 1 is the value
    // and cell 2 the P value, as the calls below pick them.
    AmovaResult thePair;
    thePair.mPhis = {iResult.At(p, q)};
    thePair.mNumRandomizations = iResult.mNumRandomizations;
    return AmovaPhiCells(thePair)[0];
  };
  const auto theMatrix = [&](const char* iHeading, std::size_t iCell, const std::string& iDiagonal) {
    TextTable theTable;
    theTable.push_back({iHeading});
    theTable.push_back({""});
    for (const std::string& theName : iPopNames) theTable.back().push_back(theName);
    for (std::size_t p = 0; p < iResult.mNumPops; ++p) {
      theTable.push_back({iPopNames[p]});
      for (std::size_t q = 0; q < iResult.mNumPops; ++q) {
        theTable.back().push_back(p == q ? iDiagonal : theCells(p, q)[iCell]);
      }
    }
    WriteTabSeparated(oStream, theTable);
  };
  theMatrix("Phi_ST", 1, "0");
  // Without randomizations there are no P values, so the file ends after the first matrix.
  if (iResult.mNumRandomizations == 0) return;
  oStream << '\n';
  theMatrix("P", 2, "");
}
