// The command "Plot genotypic diversity vs number of loci".
#include <fstream>
#include <ostream>
#include <string>

#include "FilePaths.h"
#include "OutputFiles.h"
#include "TessarinApp.h"

void TessarinApp::CalcPlotDiv() {
  Out() << std::endl;
  // Tested before the question and before the open, so a dataset with a single locus leaves an
  // existing plot file untouched.
  if (mModel->GetNumCols() < 2) {
    ReportError("Diversity plotting requires 2 or more loci");
    return;
  }
  const long theNumSamples = AskIntWithBoundsQuestion("Number of samplings", 10, 1000);

  ReportProgress("Initialising output files");
  const std::string theFileName = yarl::FormOutputName(GetDataFilePath(), kPlotFileSuffix, true);
  std::ofstream thePlotFile;
  OpenOutputFile(thePlotFile, theFileName, GetDataFilePath());

  ReportProgress("Sampling diversity");
  // The cast loses nothing, as the answer lies between 10 and 1000. The close that follows throws
  // on a failed write, before success is announced.
  mModel->PlotDiv(static_cast<int>(theNumSamples), thePlotFile);
  CloseOutputFile(thePlotFile, theFileName);
  Out() << "Finished. Results saved in " << theFileName << "." << std::endl;
}
