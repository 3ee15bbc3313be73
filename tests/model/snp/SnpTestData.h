// Generated genotype tables whose alleles are allele numbers, as a variant
// file gives them: mostly two alleles a locus, some loci with more, missing
// cells at a given rate ("?"; diploid cells with one or both alleles
// missing), written low allele first and a missing one last.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "snp/PackedGenotypes.h"

struct SnpTableShape {
  int mNumRows = 10;
  int mNumCols = 10;
  int mPloidy = 2;
  double mMissingRate = 0.1;
  double mMultiRate = 0.1;  // loci with up to four alleles
  unsigned int mSeed = 1;
};

// Allele numbers, [r][k * ploidy + i]; -1 missing.
inline std::vector<std::vector<int>> MakeSnpAlleles(const SnpTableShape& iShape) {
  std::mt19937 theGen(iShape.mSeed);
  std::uniform_real_distribution<double> theUnit(0.0, 1.0);
  std::vector<int> theNumAlleles(static_cast<std::size_t>(iShape.mNumCols));
  std::vector<double> theFreq(theNumAlleles.size());
  for (std::size_t k = 0; k < theNumAlleles.size(); ++k) {
    theNumAlleles[k] = theUnit(theGen) < iShape.mMultiRate ? 4 : 2;
    theFreq[k] = 0.05 + 0.9 * theUnit(theGen);
  }
  std::vector<std::vector<int>> theRows(static_cast<std::size_t>(iShape.mNumRows));
  for (auto& theRow : theRows) {
    for (std::size_t k = 0; k < theNumAlleles.size(); ++k) {
      for (int i = 0; i < iShape.mPloidy; ++i) {
        int a = theUnit(theGen) < theFreq[k] ? 0 : 1;
        if (theNumAlleles[k] > 2 && theUnit(theGen) < 0.3) a = 2 + static_cast<int>(theGen() % 2);
        if (theUnit(theGen) < iShape.mMissingRate) a = -1;
        theRow.push_back(a);
      }
    }
  }
  return theRows;
}

// The same as the text of a tab-separated data file.
inline std::string SnpTableText(const std::vector<std::vector<int>>& iAlleles, int iPloidy) {
  const auto theText = [](int a) { return a < 0 ? std::string("?") : std::to_string(a); };
  std::string theTable;
  for (const auto& theRow : iAlleles) {
    for (std::size_t k = 0; k * static_cast<std::size_t>(iPloidy) < theRow.size(); ++k) {
      if (k > 0) theTable += "\t";
      if (iPloidy == 1) {
        theTable += theText(theRow[k]);
      } else {
        int a = theRow[2 * k];
        int b = theRow[2 * k + 1];
        if (a < 0 || (b >= 0 && b < a)) std::swap(a, b);
        theTable += theText(a) + "/" + theText(b);
      }
    }
    theTable += "\n";
  }
  return theTable;
}

// The store of allele numbers as MakeSnpAlleles gives them, [r][k * ploidy +
// i], site by site as a variant file gives them.
inline PackedGenotypes PackRows(const std::vector<std::vector<int>>& iRows, int iPloidy) {
  const auto thePloidy = static_cast<std::size_t>(iPloidy);
  const std::size_t theNumSites = iRows.empty() ? 0 : iRows[0].size() / thePloidy;
  PackedGenotypes theData(iRows.size(), iPloidy);
  std::vector<int> theSite(iRows.size() * thePloidy);
  for (std::size_t k = 0; k < theNumSites; ++k) {
    for (std::size_t r = 0; r < iRows.size(); ++r) {
      for (std::size_t a = 0; a < thePloidy; ++a) theSite[r * thePloidy + a] = iRows[r][k * thePloidy + a];
    }
    theData.AddSite("1", static_cast<long long>(k) + 1, theSite);
  }
  return theData;
}

// The store of a generated table.
inline PackedGenotypes PackAlleles(const SnpTableShape& iShape) {
  return PackRows(MakeSnpAlleles(iShape), iShape.mPloidy);
}

inline SnpTableShape Shape(int iRows, int iCols, int iPloidy, double iMissing, double iMulti, unsigned int iSeed) {
  SnpTableShape theShape;
  theShape.mNumRows = iRows;
  theShape.mNumCols = iCols;
  theShape.mPloidy = iPloidy;
  theShape.mMissingRate = iMissing;
  theShape.mMultiRate = iMulti;
  theShape.mSeed = iSeed;
  return theShape;
}
