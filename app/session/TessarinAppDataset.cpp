// The commands that load and shape the dataset: open a data file, define the
// linkage groups and the populations, choose how missing data are handled,
// and print the dataset.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "CommandMgr.h"
#include "runs/DataFileReading.h"
#include "formats/DataLoading.h"
#include "session/TessarinApp.h"

namespace {

// The texts of one grouping dialogue: loci into linkage groups, or isolates
// into populations.
struct GroupingTexts {
  const char* mSingleElement;  // said when there is only one element
  const char* mCountPrompt;    // asks the number of groups
  long mMinGroups;             // fewest groups that may be chosen
  const char* mAllSeparate;    // every element in a group of its own
  const char* mAllTogether;    // one group holding everything
  const char* mForcedSize;     // "... (#" k ") contains 1 ...": a group left no choice
  const char* mForcedSizeEnd;
  const char* mSizePrompt;  // asks the size of group k
  const char* mFinal;       // "The final ... (#" G ") contains " F
  const char* mFinalPlural;
  const char* mFinalSingular;
};

const GroupingTexts kLinkageTexts = {
    "There is a single loci in a single linkage group",
    "Number of linkage groups",
    2,
    "All loci are in separate groups",
    nullptr,  // a single linkage group cannot be chosen
    "Group (#",
    ") contains 1 loci.",
    "Number of loci in group #",
    "The final group (#",
    " loci.",
    " locus.",
};

const GroupingTexts kPopulationTexts = {
    "There is a single isolate in a single population",
    "Number of populations",
    1,
    "All isolates are in separate populations",
    "All isolates are in a single population",
    "Population (#",
    ") contains 1 isolate.",
    "Number of isolates in pop #",
    "The final population (#",
    " isolates.",
    " isolate",
};

// Asks how to divide iNumElements consecutive elements into groups and sets
// ioGrouping accordingly. Every group keeps at least one element.
void AskGrouping(yarl::ConsoleApp& ioApp, Partition& ioGrouping, long iNumElements, const GroupingTexts& iTexts) {
  std::ostream& theOut = ioApp.Out();
  theOut << std::endl;
  if (iNumElements == 1) {
    theOut << iTexts.mSingleElement << std::endl;
    return;
  }
  const long theNumGroups = ioApp.AskIntWithBoundsQuestion(iTexts.mCountPrompt, iTexts.mMinGroups, iNumElements);
  if (theNumGroups == iNumElements) {
    theOut << iTexts.mAllSeparate << std::endl;
    ioGrouping.SplitAll();
    return;
  }
  if (theNumGroups == 1) {
    theOut << iTexts.mAllTogether << std::endl;
    ioGrouping.MergeAll();
    return;
  }

  long theUnplaced = iNumElements;
  std::vector<int> theSizes;
  for (long k = 1; k < theNumGroups; ++k) {
    const long theMostSize = theUnplaced - (theNumGroups - k);
    long theSize = 1;
    if (theMostSize == 1) {
      theOut << iTexts.mForcedSize << k << iTexts.mForcedSizeEnd << std::endl;
    } else {
      const std::string thePrompt = iTexts.mSizePrompt + std::to_string(k);
      theSize = ioApp.AskIntWithBoundsQuestion(thePrompt.c_str(), 1, theMostSize);
    }
    theUnplaced -= theSize;
    theSizes.push_back(static_cast<int>(theSize));
  }
  theSizes.push_back(static_cast<int>(theUnplaced));
  theOut << iTexts.mFinal << theNumGroups << ") contains " << theUnplaced
         << (theUnplaced > 1 ? iTexts.mFinalPlural : iTexts.mFinalSingular) << std::endl;
  ioGrouping.SetParts(theSizes);
}

// The entries of the missing-data sub-menu, in menu order.
struct PrefCommand {
  int mCmd;
  char mShortcut;
  const char* mMenuStr;
};

const PrefCommand kPrefCommands[] = {
    {kPref_IncludeAll, 'a', "Include all data"},
    {kPref_ExcludeIso, 'i', "Exclude isolates with missing data"},
    {kPref_ExcludeLoci, 'l', "Exclude loci with missing data"},
    {kPref_FixMissing, 'f', "Fix missing data during randomizations"},
    {kPref_FreeMissing, 'm', "Allow missing data to move during randomizations"},
    {kPref_Return, 'r', "Return to main menu"},
};

}  // namespace

void TessarinApp::LoadDataFile() {
  Out() << std::endl;
  const std::string theAnswer = AskStringQuestion("What is the name of the input data file");
  // An empty answer keeps the loaded dataset and the name it was read from.
  if (theAnswer.empty()) return;
  mDataFilePath = theAnswer;

  try {
    mModel.reset();
    std::optional<ImportedData> theImport;
    mModel = ReadDataFile(mDataFilePath, Out(), &theImport);
    Out() << "Data loaded successfully (" << DescribeDataset(*mModel) << ")" << std::endl;
    // A foreign format also brought its populations, set as if typed.
    if (theImport) Out() << DescribeImport(*theImport) << std::endl;
  } catch (...) {
    mModel.reset();
    ReportError("The datafile cannot be loaded");
    throw;
  }
}

void TessarinApp::DefLinkageGroups() { AskGrouping(*this, mModel->mLinkages, mModel->GetNumCols(), kLinkageTexts); }

void TessarinApp::DefPopGroups() { AskGrouping(*this, mModel->mPops, mModel->GetNumRows(), kPopulationTexts); }

void TessarinApp::SetPrefs() {
  Out() << std::endl << "Note: changing the data included will reset linkage groups & populations.";

  yarl::CommandMgr theInclusionCmds;
  for (const PrefCommand& theCommand : kPrefCommands) {
    theInclusionCmds.AddCommand(theCommand.mCmd, theCommand.mShortcut, theCommand.mMenuStr);
  }
  theInclusionCmds.SetConvertShortcut(true);

  int theChoice = kPref_Return;
  do {
    const bool isFixed = mModel->mDoMissingShuffle == kMissing_Fixed;
    theInclusionCmds.SetCommandActive(false);
    theInclusionCmds.SetCommandActive(kPref_IncludeAll, mModel->mExcludeLoci || mModel->mExcludeIso);
    theInclusionCmds.SetCommandActive(kPref_ExcludeIso, !mModel->mExcludeIso);
    theInclusionCmds.SetCommandActive(kPref_ExcludeLoci, !mModel->mExcludeLoci);
    theInclusionCmds.SetCommandActive(kPref_FixMissing, !isFixed);
    theInclusionCmds.SetCommandActive(kPref_FreeMissing, isFixed);
    theInclusionCmds.SetCommandActive(kPref_Return, true);

    theChoice = AskUserCommand(&theInclusionCmds, nullptr);
    const char* theMessage = nullptr;
    try {
      switch (theChoice) {
        case kPref_IncludeAll:
          mModel->IncludeAllData();
          theMessage = "All data is now included.";
          break;
        case kPref_ExcludeIso:
          theMessage = mModel->ExcludeMissingIso() ? "All isolates with missing data are now excluded."
                                                   : "Can't exclude isolates because the dataset would be empty.";
          break;
        case kPref_ExcludeLoci:
          theMessage = mModel->ExcludeMissingLoci() ? "All loci with missing data are now excluded."
                                                    : "Can't exclude loci because the dataset would be empty.";
          break;
        case kPref_FixMissing:
          mModel->mDoMissingShuffle = kMissing_Fixed;
          theMessage = "Missing data will now be fixed in position during randomization.";
          break;
        case kPref_FreeMissing:
          mModel->mDoMissingShuffle = kMissing_Free;
          theMessage = "Missing data will now move during randomization.";
          break;
        default:
          break;
      }
      if (theMessage != nullptr) Out() << std::endl << theMessage << std::endl;
    } catch (const yarl::EndOfInput&) {
      throw;
    } catch (const yarl::Error& theError) {
      ReportError(theError);
    } catch (...) {
      ReportError("Unidentified error");
    }
  } while (theChoice != kPref_Return);
}

void TessarinApp::PrintDataSet() {
  Out() << std::endl;
  mModel->PrintDataSet(Out());
  mModel->PrintSettings(Out());
}
