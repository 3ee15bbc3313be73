// TessarinApp: the program's application. It sets the about-box texts, fills
// the main menu, says which commands are available, and dispatches a chosen
// command to its handler under a guard that reports every failure. It owns
// the loaded dataset and remembers the data file name as the user typed it.
//
// Handlers by source file (each analysis dialogue calls the run its front
// end shares with the command line, in <Analysis>Run.cpp):
//   TessarinApp.cpp            about box, menu, availability, dispatch
//   TessarinAppDataset.cpp     open, linkage groups, populations, preferences, print
//   TessarinAppDiversity.cpp   diversity and linkage disequilibrium dialogue
//   TessarinAppPlot.cpp        diversity versus number of loci
//   TessarinAppTheta.cpp       population differentiation
//   TessarinAppPartitions.cpp  partition test
#pragma once

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "runs/AnalysisRun.h"
#include "ConsoleMenuApp.h"
#include "data/TessarinModel.h"

// Command identifiers of the main menu.
enum {
  kCmd_Open = -2,
  kCmd_DefLinkageGroups = 0,
  kCmd_DefPopGroups = 1,
  kCmd_SetPrefs = 2,
  kCmd_CalcDiversity = 3,
  kCmd_CalcPopDiff = 4,
  kCmd_PlotDiv = 5,
  kCmd_FindParts = 6,
  kCmd_PrintDataSet = 7
};

// Identifiers of the preferences sub-menu.
enum {
  kPref_IncludeAll = 10,
  kPref_ExcludeIso = 11,
  kPref_ExcludeLoci = 12,
  kPref_FixMissing = 13,
  kPref_FreeMissing = 14,
  kPref_Return = 15
};

// The program's version, in the about box and in --version.
inline constexpr const char* kTessarinVersion = "1.0";


extern const char* const kStatFileSuffix;
extern const char* const kPairFileSuffix;
extern const char* const kPaupFileSuffix;
extern const char* const kPlotFileSuffix;
extern const char* const kThetaFileSuffix;
extern const char* const kPartFileSuffix;

class TessarinApp : public yarl::ConsoleMenuApp {
 public:
  TessarinApp();
  TessarinApp(std::istream& iIn, std::ostream& iOut, std::ostream& iErr);
  ~TessarinApp() override;

  void LoadMenu() override;
  bool UpdateCmd(int iCmdId) override;
  void ObeyCmd(int iCmdId) override;

  void LoadDataFile();
  void DefLinkageGroups();
  void DefPopGroups();
  void SetPrefs();
  void PrintDataSet();
  void CalcDiversity();
  void CalcPlotDiv();
  void CalcPopDiffChoice();
  void FindParts();

  // Every analysis of the session starts its random numbers from iSeed.
  void SetSeed(long iSeed) { mSeed = iSeed; }

  TessarinModel* GetModel() { return mModel.get(); }
  const std::string& GetDataFilePath() const { return mDataFilePath; }

 private:
  void SetAboutTexts();
  // The context of an analysis run from the session: results beside the data
  // file, written in place, stages reported as progress lines.
  RunContext MakeRunContext();

  std::unique_ptr<TessarinModel> mModel;  // the loaded dataset; null while none is loaded
  std::string mDataFilePath;              // the data file name as typed (trimmed)
  std::optional<long> mSeed;              // the seed of every analysis; none: the clock's
};
