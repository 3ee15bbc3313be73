// The command "Population differentiation analysis".
#include <fstream>
#include <ostream>
#include <string>

#include "AskRandomizations.h"
#include "Combination.h"
#include "OutputFiles.h"
#include "StatFormat.h"
#include "TessarinApp.h"
#include "ThetaFileName.h"

namespace {
// Used both for a dataset with too few populations and for a selection that is stopped too early.
const char* const kTooFewPops = "Differentiation analysis requires 2 or more populations";
}

void TessarinApp::CalcPopDiffChoice() {
  const int theNumPops = mModel->mPops.GetNumParts();
  if (theNumPops < 2) {
    ReportError(kTooFewPops);
    return;
  }
  Out() << std::endl;

  Combination theSelection;
  // With exactly two populations the only valid selection is both of them, so the question is
  // skipped.
  const bool isAll = theNumPops == 2 || AskMultiChoice("Analyse all or a subset of populations", "as") == 'a';
  if (isAll) {
    for (int p = 0; p < theNumPops; ++p) theSelection.Add(static_cast<unsigned int>(p));
    Out() << "Analysing all populations ..." << std::endl;
  } else {
    while (true) {
      // Users count populations from 1 and 0 ends the selection, while the selection holds indices
      // from 0: the answer 3 is stored as 2.
      const long theAnswer = AskIntWithBoundsQuestion("Which population (0 to stop selecting)", 0, theNumPops);
      if (theAnswer == 0) {
        // Stopping with fewer than two populations reports the error and asks again, keeping what
        // has been chosen so far.
        if (theSelection.Size() >= 2) break;
        ReportError(kTooFewPops);
      } else if (theSelection.Member(static_cast<unsigned int>(theAnswer - 1))) {
        ReportError("That population has already been selected");
      } else {
        theSelection.Add(static_cast<unsigned int>(theAnswer - 1));
      }
    }
    // Entering 3 then 1 must give the same selection as 1 then 3, because the listing, the file
    // name and the analysis all use it.
    theSelection.Sort();
    Out() << "Analysing populations:";
    for (unsigned int m = 0; m < theSelection.Size(); ++m) Out() << " " << theSelection[m] + 1;
    Out() << std::endl;
  }

  const unsigned int theNumRandomizations = AskNumRandomizations(*this, "Calculate theta for random datasets");
  const std::string theFileName = FormThetaFileName(GetDataFilePath(), theSelection, isAll);
  std::ofstream theThetaFile;
  OpenOutputFile(theThetaFile, theFileName, GetDataFilePath());
  const double theTheta = mModel->CalcThetaChoiceLoop(theThetaFile, theSelection, theNumRandomizations);
  // Closed before the result is announced, since a failed write throws here.
  CloseOutputFile(theThetaFile, theFileName);

  Out() << "Finished. Original data has a theta of ";
  WriteStat(Out(), theTheta);
  Out() << "." << std::endl;
  Out() << "Results saved in " << theFileName << "." << std::endl;
}
