// The command "Calc. genotypic diversity & linkage disequilibrium": its
// questions and its closing message; the run itself is RunDiversity.
#include <ostream>

#include "runs/DiversityRun.h"
#include "session/TessarinApp.h"

void TessarinApp::CalcDiversity() {
  Out() << std::endl;
  DiversitySettings theSettings;
  theSettings.mDoPairwise = AskYesNoQuestion("Calculate pairwise statistics");
  if (AskYesNoQuestion("Generate & analyse randomized datasets")) {
    theSettings.mNumRandomizations = AskIntWithMinQuestion("Number of randomizations", 1);
  }
  theSettings.mDoPaup = AskYesNoQuestion("Save dataset to PAUP file");

  Out() << std::endl;
  RunResult theResult;
  try {
    theResult = RunDiversity(*mModel, MakeRunContext(), theSettings);
  } catch (yarl::FormatError& theError) {
    // Too many diplotypes (or alleles) for the one-character NEXUS matrix.
    ReportError(theError);
    Report(DiversityRecodeAdvice(*mModel));
    return;
  }

  Out() << "Finished. Results saved in " << theResult.mFiles[0].second;
  for (std::size_t f = 1; f < theResult.mFiles.size(); ++f) {
    Out() << (f + 1 == theResult.mFiles.size() ? " and " : ", ") << theResult.mFiles[f].second;
  }
  Out() << "." << std::endl;
}
