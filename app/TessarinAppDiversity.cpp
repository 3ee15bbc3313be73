// The command "Calc. genotypic diversity & linkage disequilibrium": its
// questions, its output files and its closing message.
#include <fstream>
#include <ostream>

#include "FilePaths.h"
#include "OutputFiles.h"
#include "TessarinApp.h"

void TessarinApp::CalcDiversity() {
  Out() << std::endl;
  const bool theDoPairwise = AskYesNoQuestion("Calculate pairwise statistics");
  long theNumRandomizations = 0;
  if (AskYesNoQuestion("Generate & analyse randomized datasets")) {
    // An accepted answer is at least 1, so a count of 0 stands for no randomised datasets.
    theNumRandomizations = AskIntWithMinQuestion("Number of randomizations", 1);
  }
  const bool theDoPaup = AskYesNoQuestion("Save dataset to PAUP file");

  Out() << std::endl;
  ReportProgress("Initialising output files");
  const std::string theStatsName = yarl::FormOutputName(mDataFilePath, kStatFileSuffix, false);
  const std::string thePaupName = yarl::FormOutputName(mDataFilePath, kPaupFileSuffix, false);
  const std::string thePairsName = yarl::FormOutputName(mDataFilePath, kPairFileSuffix, false);
  // Opening a file empties it, so a name refused after the first open would already have cost the
  // user an earlier statistics file.
  RefuseDataFile(theStatsName, mDataFilePath);
  if (theDoPaup) RefuseDataFile(thePaupName, mDataFilePath);
  if (theDoPairwise) RefuseDataFile(thePairsName, mDataFilePath);

  std::ofstream theStatsFile;
  std::ofstream thePaupFile;
  std::ofstream thePairsFile;
  OpenOutputFile(theStatsFile, theStatsName, mDataFilePath);
  // A file that was not asked for stays closed, yet its stream is still passed to the model
  // together with the flag that says so.
  if (theDoPaup) OpenOutputFile(thePaupFile, thePaupName, mDataFilePath);
  if (theDoPairwise) OpenOutputFile(thePairsFile, thePairsName, mDataFilePath);

  ReportProgress("Calculating stats");
  try {
    mModel->CalcDiversity(theDoPairwise, theNumRandomizations, theDoPaup, theStatsFile, thePairsFile, thePaupFile);
  } catch (yarl::FormatError& theError) {
    // Too many diplotypes (or alleles) for the one-character NEXUS matrix.
    ReportError(theError);
    Report(mModel->GetPloidy() == kPloidy_Diploid ? "Recode your data so there are fewer diplotypes"
                                                  : "Recode your data so there are fewer alleles at each locus");
    // The streams' destructors close the files opened above, which stay on disk, and no closing
    // message names them.
    return;
  }

  // A close throws when its file is incomplete, so the closing message appears only after every
  // opened file has been written.
  if (theDoPairwise) CloseOutputFile(thePairsFile, thePairsName);
  CloseOutputFile(theStatsFile, theStatsName);
  if (theDoPaup) CloseOutputFile(thePaupFile, thePaupName);

  Out() << "Finished. Results saved in " << theStatsName;
  // With both extra files the names read "stats, paup and pairs"; with only one of them they read
  // "stats and paup" or "stats and pairs".
  if (theDoPaup) Out() << (theDoPairwise ? ", " : " and ") << thePaupName;
  if (theDoPairwise) Out() << " and " << thePairsName;
  Out() << "." << std::endl;
}
