// NEXUS export of the text table (the texts are NexusText's): diploid cells
// as their diplotype symbols; haploid alleles as they are when every allele
// of the data is one character, otherwise every locus through a translation
// of its alleles to symbols, listed in a comment.
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "Assert.h"
#include "Error.h"
#include "data/ResultFileHead.h"
#include "data/TessarinModel.h"
#include "diversity/NexusText.h"

namespace {

bool IsSingleCharacter(const std::string& iAllele) { return iAllele.size() == 1; }

// Per locus, the distinct present alleles in order of first appearance; the
// position of an allele is its symbol number. Empty when every allele of the
// table is one character, so that the data go into the matrix as they are.
std::vector<std::vector<std::string>> MakeHaploTranslations(const HaploTable& iTable) {
  std::vector<std::vector<std::string>> theTrans;
  const bool isAllSingle = std::all_of(iTable.begin(), iTable.end(), [](const HaploRow& iRow) {
    return std::all_of(iRow.begin(), iRow.end(), IsSingleCharacter);
  });
  if (isAllSingle) return theTrans;
  theTrans.resize(iTable[0].size());
  for (const HaploRow& theRow : iTable) {
    for (std::size_t j = 0; j < theRow.size(); ++j) {
      std::vector<std::string>& theLocusTrans = theTrans[j];
      const std::string& theAllele = theRow[j];
      if (TessarinModel::IsMissing(theAllele) ||
          std::find(theLocusTrans.begin(), theLocusTrans.end(), theAllele) != theLocusTrans.end()) {
        continue;
      }
      if (theLocusTrans.size() == kNexusSymbols.size()) throw yarl::FormatError("More than 62 alleles at one locus");
      theLocusTrans.push_back(theAllele);
    }
  }
  return theTrans;
}

// One haploid matrix cell: the allele itself, or its symbol at its locus.
void WriteHaploCell(std::ostream& oPaupStream, const std::vector<std::vector<std::string>>& iTrans,
                    const std::string& iAllele, unsigned int iCol) {
  if (iTrans.empty() || TessarinModel::IsMissing(iAllele)) {
    oPaupStream << iAllele;
    return;
  }
  const std::vector<std::string>& theLocusTrans = iTrans[iCol];
  const auto theFound = std::find(theLocusTrans.begin(), theLocusTrans.end(), iAllele);
  // Shuffles keep alleles at their locus, so the translation made before
  // the first dataset knows every allele of every replicate.
  YARL_ASSERT(theFound != theLocusTrans.end());
  oPaupStream << kNexusSymbols[theFound - theLocusTrans.begin()];
}

// The model's diplotypes as the NEXUS texts take them.
NexusDiplotypes DiplotypesOf(const std::vector<tAllelePair>& iReps, const std::vector<std::vector<int>>& iSteps) {
  NexusDiplotypes theDiplotypes;
  for (const tAllelePair& theRep : iReps) theDiplotypes.mAlleles.emplace_back(theRep.alleleA, theRep.alleleB);
  theDiplotypes.mSteps = iSteps;
  return theDiplotypes;
}

}  // namespace

void TessarinModel::InitPaupFile(std::ostream& iPaupStream) {
  const ResultFileOpening theSettings = [this](std::ostream& ioStream) {
    PrintSettings(ioStream);
    WriteRunRecord(ioStream, mRunRecord);
  };
  const ResultFileOpening theListing = [this](std::ostream& ioStream) { PrintDataSet(ioStream); };
  WriteNexusHead(iPaupStream, theSettings, theListing, mDataName);
  // Data of too many symbols stop the file here (FormatError).
  if (mPloidy == kPloidy_Diploid) {
    InitDTypeTranslations();
    const NexusDiplotypes theDiplotypes = DiplotypesOf(mDiploTrans, mStepMatrix);
    WriteNexusTranslations(iPaupStream, &theDiplotypes, {});
    return;
  }
  mHaploTrans = MakeHaploTranslations(*mHaploData);
  WriteNexusTranslations(iPaupStream, nullptr, mHaploTrans);
}

void TessarinModel::WritePaupDataOpening(std::ostream& iPaupStream, long iReplicate) const {
  WriteNexusDataOpening(iPaupStream, GetNumRows(), GetNumCols(), iReplicate);
}

void TessarinModel::OutputAsPaup(std::ostream& iPaupStream, const std::vector<std::uint32_t>* iSources) const {
  const unsigned int theNumRows = GetNumRows();
  const unsigned int theNumCols = GetNumCols();
  YARL_ASSERT(mPloidy == kPloidy_Diploid || mHaploTrans.empty() || mHaploTrans.size() == theNumCols);
  for (unsigned int i = 0; i < theNumRows; ++i) {
    WriteNexusRowName(iPaupStream, i);
    for (unsigned int j = 0; j < theNumCols; ++j) {
      const std::size_t theRow = iSources == nullptr ? i : (*iSources)[std::size_t{j} * theNumRows + i];
      if (mPloidy == kPloidy_Diploid) {
        iPaupStream << (*mDiploData)[theRow][j].transNumDTypes << " ";
      } else {
        WriteHaploCell(iPaupStream, mHaploTrans, (*mHaploData)[theRow][j], j);
      }
    }
    iPaupStream << std::endl;
  }
  if (mPloidy == kPloidy_Diploid) {
    const NexusDiplotypes theDiplotypes = DiplotypesOf(mDiploTrans, mStepMatrix);
    WriteNexusDataClosing(iPaupStream, &theDiplotypes);
  } else {
    WriteNexusDataClosing(iPaupStream, nullptr);
  }
}
