// AlleleCodes: the working data of a model with each locus's allele texts
// coded as small integers 0, 1, ... in order of first appearance down the
// table, a missing allele as kMissing. Cells are held row by row, each with
// as many codes as the ploidy (one, or two in the order of the cell). The
// analyses work on these codes; each locus keeps the text of each of its
// codes, for what the allele's label itself means (a length in base pairs)
// or the order in which the text table sorts the alleles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TessarinModel;

class AlleleCodes {
 public:
  static constexpr std::uint32_t kMissing = 0xFFFFFFFFu;

  explicit AlleleCodes(const TessarinModel& iModel);
  // The same from alleles held as numbers: iAllele(row, col, slot) is a
  // whole number, negative for missing. Each locus's numbers are coded in
  // order of first appearance down the table, as their texts would be.
  AlleleCodes(std::size_t iNumRows, std::size_t iNumCols, std::size_t iPloidy,
              const std::function<int(std::size_t, std::size_t, std::size_t)>& iAllele);

  std::size_t NumRows() const { return mNumRows; }
  std::size_t NumCols() const { return mNumCols; }
  std::size_t Ploidy() const { return mPloidy; }
  // The number of distinct present alleles at a locus.
  std::uint32_t NumAlleles(std::size_t iCol) const { return mNumAlleles[iCol]; }
  std::uint32_t Allele(std::size_t iRow, std::size_t iCol, std::size_t iSlot = 0) const {
    return mCodes[(iRow * mNumCols + iCol) * mPloidy + iSlot];
  }
  // The allele's text as the data give it.
  const std::string& Text(std::size_t iCol, std::uint32_t iCode) const { return mTexts[iCol][iCode]; }
  // The codes of a locus in the byte order of their texts: the order of a
  // count table keyed by allele text.
  std::vector<std::uint32_t> CodesInTextOrder(std::size_t iCol) const;
  // A cell is missing when any of its alleles is.
  bool IsMissing(std::size_t iRow, std::size_t iCol) const;
  // Exchanges the cells of two rows at one locus.
  void SwapCells(std::size_t iRow1, std::size_t iRow2, std::size_t iCol);

 private:
  std::size_t mNumRows = 0;
  std::size_t mNumCols = 0;
  std::size_t mPloidy = 1;
  std::vector<std::uint32_t> mNumAlleles;  // per locus
  std::vector<std::uint32_t> mCodes;       // [(row * cols + col) * ploidy + slot]
  std::vector<std::vector<std::string>> mTexts;  // per locus, by code
};
