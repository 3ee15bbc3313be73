/*
 * Writes genotypes as NEXUS text with one symbol per cell. The constructor goes through the
 * observed data and fixes the symbols, WriteHead puts their translations into the file, and
 * WriteDataset looks up the cells of each dataset in the same tables. Nothing is added to the
 * tables after construction, so a dataset that needs them may hold only alleles or diplotypes
 * already met. Haploid data with small allele numbers does without tables and is written as
 * digits.
 */
#include "snp/PackedNexus.h"

#include <algorithm>
#include <ostream>

#include "Assert.h"
#include "Error.h"
#include "data/TessarinModel.h"
#include "snp/PairDistanceKernels.h"

namespace {

std::string AlleleText(int a) { return a < 0 ? "?" : std::to_string(a); }

}  // namespace

bool IsNexusAffordable(std::size_t iNumSamples, std::size_t iNumSites, std::size_t iNumDatasets) {
  // Multiplied as doubles, since the product of three sizes could overflow an integer. 1000
  // isolates, 1000 sites and 100 datasets make exactly 1e8, which still passes.
  return static_cast<double>(iNumSamples) * static_cast<double>(iNumSites) * static_cast<double>(iNumDatasets) <=
         kMaxNexusCells;
}

PackedNexus::PackedNexus(const PackedGenotypes& iData) : mPloidy(iData.Ploidy()) {
  const std::size_t n = iData.NumSamples();
  const std::size_t L = iData.NumSites();
  if (mPloidy == 2) {
    std::vector<ClassAlleles> theReps;
    for (std::size_t k = 0; k < L; ++k) {
      for (std::size_t r = 0; r < n; ++r) {
        const ClassAlleles theCell = iData.Cell(r, k);
        // A class is settled the first time it is met; diplotypes started later do not change its
        // symbol.
        if (std::any_of(mSymbols.begin(), mSymbols.end(), [&](const auto& s) { return s.first == theCell; })) continue;
        const auto theRep = std::find_if(theReps.begin(), theReps.end(), [&](const ClassAlleles& iRep) {
          return PlainCellDistance(2, iRep.first, iRep.second, theCell.first, theCell.second) == 0;
        });
        if (theRep != theReps.end()) {
          mSymbols.emplace_back(theCell, TessarinModel::GenerateDTypeSymbol(static_cast<unsigned int>(theRep - theReps.begin())));
          continue;
        }
        mSymbols.emplace_back(theCell, TessarinModel::GenerateDTypeSymbol(static_cast<unsigned int>(theReps.size())));
        theReps.push_back(theCell);
      }
    }
    // Rows and columns follow the order of theReps, whose positions the symbols were generated
    // from, so alleles and steps line up with the symbols.
    for (const ClassAlleles& a : theReps) {
      mDiplotypes.mAlleles.emplace_back(AlleleText(a.first), AlleleText(a.second));
      std::vector<int>& theSteps = mDiplotypes.mSteps.emplace_back();
      for (const ClassAlleles& b : theReps) theSteps.push_back(PlainCellDistance(2, a.first, a.second, b.first, b.second));
    }
    return;
  }
  // Haploid: alleles as they are when each is one character (below 10),
  // else each site's present alleles by symbol in order of first isolate.
  bool isAllSingle = true;
  // A single allele of 10 or more at a multi-allelic site switches all sites to symbols. A missing
  // class has a negative first allele and passes the test.
  for (std::size_t k = 0; k < L && isAllSingle; ++k) {
    if (iData.IsBiallelic(k)) continue;
    const std::size_t m = iData.IndexInKind(k);
    for (std::size_t c = 0; c < iData.MultiClasses(m); ++c) isAllSingle = isAllSingle && iData.MultiClass(m, c).first < 10;
  }
  // Leaves mHaploAlleles empty, which HaploidCell takes as the sign to write digits.
  if (isAllSingle) return;
  mHaploTrans.resize(L);
  mHaploAlleles.resize(L);
  // Alleles 12, 3, 12, 7 down the rows of a site give the list 12, 3, 7, whose positions 0, 1, 2
  // pick the symbols. Missing cells take no place in the list.
  for (std::size_t r = 0; r < n; ++r) {
    for (std::size_t k = 0; k < L; ++k) {
      const int a = iData.Cell(r, k).first;
      std::vector<int>& theAlleles = mHaploAlleles[k];
      if (a < 0 || std::find(theAlleles.begin(), theAlleles.end(), a) != theAlleles.end()) continue;
      // Tested before adding, so a list may use up all the symbols and only a further allele
      // throws.
      if (theAlleles.size() == kNexusSymbols.size()) throw yarl::FormatError("More than 62 alleles at one locus");
      theAlleles.push_back(a);
      mHaploTrans[k].push_back(AlleleText(a));
    }
  }
}

void PackedNexus::WriteHead(std::ostream& oStream, const PackedGenotypes& iData, const PackedRunSettings& iSettings,
                            const std::string& iDataName) const {
  WriteNexusHead(
      oStream, [&](std::ostream& ioStream) { WritePackedSettings(ioStream, iSettings); },
      [&](std::ostream& ioStream) { WritePackedListing(ioStream, iData); }, iDataName);
  // mHaploTrans is empty for diploid data and for haploid data written as digits.
  WriteNexusTranslations(oStream, mPloidy == 2 ? &mDiplotypes : nullptr, mHaploTrans);
}

char PackedNexus::DiploidCell(const ClassAlleles& iCell) const {
  const auto theFound =
      std::find_if(mSymbols.begin(), mSymbols.end(), [&](const auto& s) { return s.first == iCell; });
  // A replicate moves cells within their sites, so every class was met.
  YARL_ASSERT(theFound != mSymbols.end());
  return theFound->second;
}

// The same allele can have different symbols at different sites, so k must be the site the cell
// belongs to.
char PackedNexus::HaploidCell(const ClassAlleles& iCell, std::size_t k) const {
  const int a = iCell.first;
  // Missing is handled first because no list holds it, and as a digit it would give a character
  // below '0'.
  if (a < 0) return '?';
  if (mHaploAlleles.empty()) return static_cast<char>('0' + a);
  const std::vector<int>& theAlleles = mHaploAlleles[k];
  const auto theFound = std::find(theAlleles.begin(), theAlleles.end(), a);
  YARL_ASSERT(theFound != theAlleles.end());
  return kNexusSymbols[static_cast<std::size_t>(theFound - theAlleles.begin())];
}

void PackedNexus::WriteDataset(std::ostream& oStream, const PackedGenotypes& iDataset, long iReplicate) const {
  const std::size_t n = iDataset.NumSamples();
  const std::size_t L = iDataset.NumSites();
  WriteNexusDataOpening(oStream, static_cast<unsigned int>(n), static_cast<unsigned int>(L), iReplicate);
  std::string theLine;
  for (std::size_t r = 0; r < n; ++r) {
    WriteNexusRowName(oStream, static_cast<unsigned int>(r));
    theLine.clear();
    for (std::size_t k = 0; k < L; ++k) {
      const ClassAlleles theCell = iDataset.Cell(r, k);
      if (mPloidy == 2) {
        theLine += DiploidCell(theCell);
        theLine += ' ';
      } else {
        theLine += HaploidCell(theCell, k);
      }
    }
    oStream << theLine << std::endl;
  }
  WriteNexusDataClosing(oStream, mPloidy == 2 ? &mDiplotypes : nullptr);
}
