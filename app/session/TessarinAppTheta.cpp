// The command "Population differentiation analysis": the choice of
// populations, the randomisation question and the closing message; the run
// itself is RunTheta.
#include <ostream>
#include <string>

#include "session/AskRandomizations.h"
#include "data/StatFormat.h"
#include "session/TessarinApp.h"
#include "runs/ThetaRun.h"

void TessarinApp::CalcPopDiffChoice() {
  if (const char* theRefusal = ThetaRefusal(*mModel)) {
    ReportError(theRefusal);
    return;
  }
  const int theNumPops = mModel->mPops.GetNumParts();
  Out() << std::endl;

  ThetaSettings theSettings;
  Combination& theSelection = theSettings.mSelection;
  // With exactly two populations the question is skipped, because a selection needs at least two
  // and no smaller subset would do.
  theSettings.mIsAll = theNumPops == 2 || AskMultiChoice("Analyse all or a subset of populations", "as") == 'a';
  if (theSettings.mIsAll) {
    for (int p = 0; p < theNumPops; ++p) theSelection.Add(static_cast<unsigned int>(p));
    Out() << "Analysing all populations ..." << std::endl;
  } else {
    while (true) {
      // Populations are numbered from 1 for the user, which frees 0 to mean stop, but from 0 in
      // the selection: answer 3 is stored as 2.
      const long theAnswer = AskIntWithBoundsQuestion("Which population (0 to stop selecting)", 0, theNumPops);
      if (theAnswer == 0) {
        // The only way out of the loop, so the selection holds at least two populations
        // afterwards; an earlier 0 reports an error and asks again.
        if (theSelection.Size() >= 2) break;
        ReportError(kThetaTooFewPops);
      } else if (theSelection.Member(static_cast<unsigned int>(theAnswer - 1))) {
        ReportError("That population has already been selected");
      } else {
        theSelection.Add(static_cast<unsigned int>(theAnswer - 1));
      }
    }
    // The user may pick populations in whatever order; sorting makes the list shown here and the
    // selection given to RunTheta independent of it.
    theSelection.Sort();
    Out() << "Analysing populations:";
    for (unsigned int m = 0; m < theSelection.Size(); ++m) Out() << " " << theSelection[m] + 1;
    Out() << std::endl;
  }

  theSettings.mNumRandomizations = AskNumRandomizations(*this, "Calculate theta for random datasets");
  const ThetaRunResult theResult = RunTheta(*mModel, MakeRunContext(), theSettings);

  Out() << "Finished. Original data has a theta of ";
  WriteStat(Out(), theResult.mTheta);
  Out() << "." << std::endl;
  Out() << "Results saved in " << theResult.mFiles[0].second << "." << std::endl;
}
