// An independent reference for the linkage disequilibrium statistics, taken
// straight from their published definitions, and random datasets to run it
// on. The index of association is I_A = V_D / V_E - 1 (Brown, Feldman & Nevo
// 1980), with V_D the variance over pairs of isolates of the distance summed
// over loci and V_E the sum of the per-locus variances var_j; rBarD is
// (V_D - sum var_j) / (2 sum_{j<k} sqrt(var_j var_k)) (Agapow & Burt 2001),
// and the pairwise statistic of two loci is the correlation of their
// distances. Unlike the model, the reference holds the full matrix of
// per-locus distances of every pair of isolates, finds the diploid distance
// as a best matching of alleles, and takes means, variances and covariances
// in two passes.
#pragma once

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace ld_reference {

using Cell = std::vector<std::string>;  // one allele (haploid) or two (diploid)
using Table = std::vector<std::vector<Cell>>;

inline bool IsMissingAllele(const std::string& iAllele) { return iAllele == "?" || iAllele == "-"; }

inline int Pairs(const std::string& iAllele1, const std::string& iAllele2) {
  return IsMissingAllele(iAllele1) || IsMissingAllele(iAllele2) || iAllele1 == iAllele2 ? 1 : 0;
}

// The number of alleles of one cell that cannot be paired with the other's.
inline int LocusDistance(const Cell& iCell1, const Cell& iCell2) {
  if (iCell1.size() == 1) return 1 - Pairs(iCell1[0], iCell2[0]);
  const int theStraight = Pairs(iCell1[0], iCell2[0]) + Pairs(iCell1[1], iCell2[1]);
  const int theCrossed = Pairs(iCell1[0], iCell2[1]) + Pairs(iCell1[1], iCell2[0]);
  return 2 - std::max(theStraight, theCrossed);
}

inline double AlleleScore(const std::string& iAllele) { return IsMissingAllele(iAllele) ? 0.0 : std::stod(iAllele); }

inline double Sum(const std::vector<double>& iValues) {
  double theSum = 0.0;
  for (const double x : iValues) theSum += x;
  return theSum;
}

inline double Mean(const std::vector<double>& iValues) { return Sum(iValues) / static_cast<double>(iValues.size()); }

inline double Covariance(const std::vector<double>& iX, const std::vector<double>& iY) {
  const double theMeanX = Mean(iX);
  const double theMeanY = Mean(iY);
  double theSum = 0.0;
  for (std::size_t i = 0; i < iX.size(); ++i) theSum += (iX[i] - theMeanX) * (iY[i] - theMeanY);
  return theSum / static_cast<double>(iX.size());
}

inline double Variance(const std::vector<double>& iValues) { return Covariance(iValues, iValues); }

// Σ_{j<k} √(var_j var_k).
inline double SumOfRootProducts(const std::vector<double>& iVariances) {
  double theSum = 0.0;
  for (std::size_t j = 0; j < iVariances.size(); ++j) {
    for (std::size_t k = j + 1; k < iVariances.size(); ++k)
      theSum += std::sqrt(iVariances[j]) * std::sqrt(iVariances[k]);
  }
  return theSum;
}

struct Statistics {
  std::vector<double> locusVariances;  // var_j of the distances, per locus
  std::vector<double> scoreVariances;  // variance of the allele scores, per locus
  double indexAssoc = 0.0;
  double rBarD = 0.0;
  double rBarS = 0.0;
  std::vector<double> pairwiseR;  // by pair of loci (0,1), (0,2), ..., (L-2,L-1)
};

inline Statistics Compute(const Table& iTable) {
  const std::size_t theNumRows = iTable.size();
  const std::size_t theNumLoci = iTable.front().size();
  // theDist[j][p]: distance at locus j of the p-th pair of isolates.
  std::vector<std::vector<double>> theDist(theNumLoci);
  std::vector<double> theTotals;
  for (std::size_t a = 0; a < theNumRows; ++a) {
    for (std::size_t b = a + 1; b < theNumRows; ++b) {
      double theTotal = 0.0;
      for (std::size_t j = 0; j < theNumLoci; ++j) {
        theDist[j].push_back(LocusDistance(iTable[a][j], iTable[b][j]));
        theTotal += theDist[j].back();
      }
      theTotals.push_back(theTotal);
    }
  }
  Statistics theStats;
  for (const auto& theLocus : theDist) theStats.locusVariances.push_back(Variance(theLocus));
  const double theVarD = Variance(theTotals);
  const double theVarE = Sum(theStats.locusVariances);
  theStats.indexAssoc = theVarD / theVarE - 1.0;
  theStats.rBarD = (theVarD - theVarE) / (2.0 * SumOfRootProducts(theStats.locusVariances));
  for (std::size_t j = 0; j < theNumLoci; ++j) {
    for (std::size_t k = j + 1; k < theNumLoci; ++k) {
      theStats.pairwiseR.push_back(Covariance(theDist[j], theDist[k]) /
                                   std::sqrt(theStats.locusVariances[j] * theStats.locusVariances[k]));
    }
  }

  // Scores: per locus and per isolate summed over loci.
  std::vector<std::vector<double>> theScores(theNumLoci, std::vector<double>(theNumRows));
  std::vector<double> theScoreTotals(theNumRows, 0.0);
  for (std::size_t a = 0; a < theNumRows; ++a) {
    for (std::size_t j = 0; j < theNumLoci; ++j) {
      for (const std::string& theAllele : iTable[a][j]) theScores[j][a] += AlleleScore(theAllele);
      theScoreTotals[a] += theScores[j][a];
    }
  }
  for (const auto& theLocus : theScores) theStats.scoreVariances.push_back(Variance(theLocus));
  theStats.rBarS =
      (Variance(theScoreTotals) - Sum(theStats.scoreVariances)) / (2.0 * SumOfRootProducts(theStats.scoreVariances));
  return theStats;
}

inline std::string ToDataText(const Table& iTable) {
  std::string theText;
  for (const auto& theRow : iTable) {
    for (std::size_t j = 0; j < theRow.size(); ++j) {
      if (j > 0) theText += '\t';
      theText += theRow[j][0];
      if (theRow[j].size() == 2) theText += "/" + theRow[j][1];
    }
    theText += '\n';
  }
  return theText;
}

// A random table with clonal structure (about half the isolates copy an
// earlier one, with one cell redrawn) and about one allele in ten missing.
inline Table Generate(std::mt19937& ioRng, bool iIsDiploid) {
  static const std::vector<std::string> kAlleles = {"1", "2", "3", "12", "?", "-"};
  std::discrete_distribution<int> theAllele({30, 30, 20, 10, 5, 5});
  std::uniform_int_distribution<int> theNumRows(5, 24);
  std::uniform_int_distribution<int> theNumLoci(2, 6);
  std::bernoulli_distribution isClone(0.5);
  const std::size_t theWidth = iIsDiploid ? 2 : 1;
  auto theRandomCell = [&] {
    Cell theCell;
    for (std::size_t i = 0; i < theWidth; ++i) theCell.push_back(kAlleles[theAllele(ioRng)]);
    return theCell;
  };
  const int theRows = theNumRows(ioRng);
  const int theLoci = theNumLoci(ioRng);
  Table theTable;
  for (int a = 0; a < theRows; ++a) {
    if (a > 0 && isClone(ioRng)) {
      theTable.push_back(theTable[std::uniform_int_distribution<int>(0, a - 1)(ioRng)]);
      theTable.back()[std::uniform_int_distribution<int>(0, theLoci - 1)(ioRng)] = theRandomCell();
    } else {
      std::vector<Cell> theRow;
      for (int j = 0; j < theLoci; ++j) theRow.push_back(theRandomCell());
      theTable.push_back(theRow);
    }
  }
  return theTable;
}

// Every locus varies in distance and in score, so every statistic is finite.
inline bool IsInformative(const Statistics& iStats) {
  auto isPositive = [](double v) { return v > 0.0; };
  return std::all_of(iStats.locusVariances.begin(), iStats.locusVariances.end(), isPositive) &&
         std::all_of(iStats.scoreVariances.begin(), iStats.scoreVariances.end(), isPositive);
}

}  // namespace ld_reference
