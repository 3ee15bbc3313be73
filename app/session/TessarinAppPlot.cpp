// The command "Plot genotypic diversity vs number of loci": its question and
// its closing message; the run itself is RunPlot.
#include <ostream>

#include "runs/PlotRun.h"
#include "session/TessarinApp.h"

void TessarinApp::CalcPlotDiv() {
  Out() << std::endl;
  if (const char* theRefusal = PlotRefusal(*mModel)) {
    ReportError(theRefusal);
    return;
  }
  PlotSettings theSettings;
  theSettings.mNumSamplings = static_cast<int>(AskIntWithBoundsQuestion("Number of samplings", kMinSamplings, kMaxSamplings));

  const RunResult theResult = RunPlot(*mModel, MakeRunContext(), theSettings);
  Out() << "Finished. Results saved in " << theResult.mFiles[0].second << "." << std::endl;
}
