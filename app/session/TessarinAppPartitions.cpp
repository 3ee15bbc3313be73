// The command "Test for partitions (haploids only)": its questions and its
// closing message; the run itself is RunPartitions.
#include <ostream>

#include "session/AskRandomizations.h"
#include "runs/PartitionsRun.h"
#include "session/TessarinApp.h"

void TessarinApp::FindParts() {
  // Comes before the questions, so a model that cannot be searched costs the user no answers; a
  // null pointer means the run may go on.
  if (const char* theRefusal = PartitionsRefusal(*mModel)) {
    ReportError(theRefusal);
    return;
  }
  Out() << std::endl;
  PartitionsSettings theSettings;
  theSettings.mNumRandomizations = AskNumRandomizations(*this, "Find partitions for random datasets");
  // The size is written first, and the question follows only when WriteSearchSize returns true; a
  // no then leaves before RunPartitions, with no closing message.
  if (WriteSearchSize(Out(), *mModel, theSettings.mNumRandomizations) && !AskYesNoQuestion("Search anyway")) return;

  const PartitionsRunResult theResult = RunPartitions(*mModel, MakeRunContext(), theSettings);
  Out() << "Finished. ";
  if (theResult.mTotal == 0) {
    Out() << "No partitions found. " << std::endl;
  } else {
    Out() << theResult.mTotal << " partitions found in dataset";
    if (theSettings.mNumRandomizations != 0) Out() << " and randomizations";
    Out() << "." << std::endl;
  }
  Out() << "Results saved in " << theResult.mFiles[0].second << "." << std::endl;
}
