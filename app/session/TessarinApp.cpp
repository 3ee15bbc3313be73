// The application shell: about-box texts, the main menu, the availability of
// its commands and the dispatch of a chosen command under a guard.
#include "session/TessarinApp.h"

#include <new>
#include <ostream>

// A const pointer at namespace scope is local to its source file by default; the extern
// declarations in the included header are what let other files link to these.
const char* const kStatFileSuffix = ".stats";
const char* const kPairFileSuffix = ".pairs";
const char* const kPaupFileSuffix = ".paup";
const char* const kPlotFileSuffix = ".plot";
const char* const kThetaFileSuffix = ".theta";
const char* const kPartFileSuffix = ".part";

namespace {

// One entry of the main menu, in menu order, with the handler that carries
// it out (none for quit, which ends the menu loop).
struct MainCommand {
  int mCmd;
  char mShortcut;
  const char* mMenuStr;
  void (TessarinApp::*mHandler)();
};

// LoadMenu fills the menu from this table and ObeyCmd finds the handler in it. A new command also
// needs a case in UpdateCmd, whose default makes it unavailable.
const MainCommand kMainCommands[] = {
    {kCmd_Open, 'o', "Open new datafile", &TessarinApp::LoadDataFile},
    {kCmd_DefLinkageGroups, '1', "Define linkage groups", &TessarinApp::DefLinkageGroups},
    {kCmd_DefPopGroups, '2', "Define population groups", &TessarinApp::DefPopGroups},
    {kCmd_SetPrefs, '3', "Set preferences for handling missing data", &TessarinApp::SetPrefs},
    {kCmd_CalcDiversity, 'g', "Calc. genotypic diversity & linkage disequilibrium", &TessarinApp::CalcDiversity},
    {kCmd_PlotDiv, 'l', "Plot genotypic diversity vs number of loci", &TessarinApp::CalcPlotDiv},
    {kCmd_CalcPopDiff, 'd', "Population differentiation analysis", &TessarinApp::CalcPopDiffChoice},
    {kCmd_FindParts, 'r', "Test for partitions (haploids only)", &TessarinApp::FindParts},
    {kCmd_PrintDataSet, 'p', "Print dataset to screen", &TessarinApp::PrintDataSet},
    {yarl::kCmd_Quit, 'q', "Quit", nullptr},
};

}  // namespace

TessarinApp::TessarinApp() { SetAboutTexts(); }

TessarinApp::TessarinApp(std::istream& iIn, std::ostream& iOut, std::ostream& iErr) : ConsoleMenuApp(iIn, iOut, iErr) {
  SetAboutTexts();
}

// Frees the dataset while the other members and the console base still exist.
TessarinApp::~TessarinApp() { mModel.reset(); }

void TessarinApp::SetAboutTexts() {
  mAppTitle = "Tessarin";
  mAppVersion = kTessarinVersion;
  mAppCredits = "by the Tessarin developers";
  mAppInfo = {
      "The Tessarin project",
      "Released December 2026",
      "",
      "If you use this software please cite:",
      "Brown AHD et al. (1980) Multilocus structure of natural",
      "populations of Hordeum spontaneum. Genetics 96:523-536",
  };
}

// The stage callback captures this, so the context must not outlive the application. An unset
// mSeed is passed on unset.
RunContext TessarinApp::MakeRunContext() {
  RunContext theContext;
  theContext.mDataPath = mDataFilePath;
  theContext.mOutputBase = mDataFilePath;
  theContext.mSeed = mSeed;
  theContext.mStage = [this](const char* iStage) { ReportProgress(iStage); };
  return theContext;
}

void TessarinApp::LoadMenu() {
  for (const MainCommand& theCommand : kMainCommands) {
    mMainCommands.AddCommand(theCommand.mCmd, theCommand.mShortcut, theCommand.mMenuStr);
  }
  mMainCommands.SetConvertShortcut(true);
  SetCmdVisibility(false);
}

// This is where the need for a loaded dataset is enforced: handlers such as DefLinkageGroups and
// PrintDataSet use mModel without testing it for null.
bool TessarinApp::UpdateCmd(int iCmdId) {
  switch (iCmdId) {
    case yarl::kCmd_Quit:
    case kCmd_Open:
      return true;
    case kCmd_DefLinkageGroups:
    case kCmd_DefPopGroups:
    case kCmd_SetPrefs:
    case kCmd_CalcDiversity:
    case kCmd_CalcPopDiff:
    case kCmd_PlotDiv:
    case kCmd_PrintDataSet:
      return mModel != nullptr;
    case kCmd_FindParts:
      // The null test must come first, as GetPloidy is called through the pointer.
      return mModel != nullptr && mModel->GetPloidy() == kPloidy_Haploid;
    default:
      return false;
  }
}

// Runs the handler whose table entry has the given id. An id without an entry, or quit with its
// null handler, falls through the loop and does nothing.
void TessarinApp::ObeyCmd(int iCmdId) {
  // The order of the handlers matters. EndOfInput comes first so that no later one turns it into a
  // mere message and leaves the menu asking a stream that has ended; bad_alloc must precede
  // std::exception, its base, to get its own advice.
  try {
    for (const MainCommand& theCommand : kMainCommands) {
      if (theCommand.mCmd == iCmdId && theCommand.mHandler != nullptr) {
        (this->*theCommand.mHandler)();
        return;
      }
    }
  } catch (const yarl::EndOfInput&) {
    throw;  // the menu loop ends the program
  } catch (const std::bad_alloc&) {
    ReportError("Memory allocation failed");
    Report("Increase the memory alloted to this program");
  } catch (const yarl::Error& theError) {
    // Handlers may clean up and rethrow to here: LoadDataFile drops the model and reports that the
    // file cannot be loaded, then the reason is reported here.
    ReportError(theError);
  } catch (const std::exception& theError) {
    ReportError(theError.what());
  } catch (...) {
    // Catches whatever does not derive from std::exception, so the session goes on after it too.
    ReportError("Unidentified error");
  }
}
