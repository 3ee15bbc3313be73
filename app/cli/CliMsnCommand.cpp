// tessarin msn: the minimum spanning network of the multilocus genotypes,
// files NAME.msn.graphml and NAME.msn.svg.
#include <CLI/CLI.hpp>

#include <memory>
#include <ostream>
#include <string>

#include "Jobs.h"
#include "cli/CliCommand.h"
#include "cli/CloneOptions.h"
#include "cli/CommandReport.h"
#include "cli/DistanceOptions.h"
#include "cli/PackedDataset.h"
#include "cli/SnpDiversityCommand.h"
#include "runs/MsnRun.h"

// Registers the msn subcommand and returns it with its run function, the two sharing one Options
// object. The run checks the distance options, loads the data into the packed store or a
// TessarinModel, and fills an MsnRunSettings with the resolved distance, the names, the lineages
// and the drawing choices. Each route then calls its own form of RunMsn. The two blocks fill the
// same fields, so a setting added to one is needed in the other as well. The report gives the size
// of the network and the two files.
CliCommand AddMsnCommand(CLI::App& ioTool) {
  struct Options {
    DatasetOptions mDataset;
    DistanceOptions mDistance;
    // These defaults stand when an option is not typed. The run compares with "one" and "names"
    // alone, and IsMember admits no third word, so anything else means "all" or "numbers".
    std::string mTies = "all";
    std::string mLabels = "numbers";
    CloneOptions mClones;
  };
  auto theOptions = std::make_shared<Options>();
  CLI::App* theCommand = ioTool.add_subcommand(
      "msn", "Minimum spanning network of the multilocus genotypes (files .msn.graphml, .msn.svg)");
  AddDatasetOptions(*theCommand, theOptions->mDataset);
  // The seed starts the drawing's layout; the distances of SNP data are spread over threads.
  AddRandomOptions(*theCommand, theOptions->mDataset, {true, "distances between isolates of SNP data", false});
  AddDistanceOptions(*theCommand, theOptions->mDistance, nullptr);
  theCommand
      ->add_option("--ties", theOptions->mTies,
                   "all: keep every edge of equal length that joins the same parts (the network); one: a single "
                   "minimum spanning tree, in the file and the figure (default all)")
      ->check(CLI::IsMember({"all", "one"}))
      ->type_name("all|one");
  theCommand
      ->add_option("--labels", theOptions->mLabels,
                   "Label the figure's genotypes by their numbers (as in the file) or by their isolates' names "
                   "(default numbers)")
      ->check(CLI::IsMember({"numbers", "names"}))
      ->type_name("numbers|names");
  // The distance and diversity commands pass kCloneCorrection here; this one passes kCounted and
  // hands the lineage of each row on to the network's settings.
  AddCloneOptions(*theCommand, theOptions->mClones, theOptions->mDataset, &theOptions->mDistance, LineageUse::kCounted);

  const auto theRun = [theOptions](const CliIo& iIo) {
    const DatasetOptions& theDataset = theOptions->mDataset;
    MsnRunSettings theSettings;
    // The options' mistakes are told before the data are read.
    if (IsSnpDataFile(theDataset)) RefuseBruvoOnSnpData(theOptions->mDistance);
    // The returned settings are dropped: the call is made for its refusals. The settings in use
    // come from the Resolve functions below, once the data are there.
    ParseDistanceOptions(theOptions->mDistance);
    MsnRunResult theResult;
    if (TakesPackedDataset(theDataset)) {
      const PackedDataset theData = LoadPackedDataset(theDataset, iIo.mErr);
      // The number of loci is the number of sites in the store, known only after loading.
      theSettings.mDistance = ResolveSnpDistanceSettings(theOptions->mDistance, theData.mGenotypes.NumSites());
      theSettings.mIsolateNames = theData.mNames.mIsolates;
      theSettings.mPopNames = theData.mNames.mPopulations;
      theSettings.mIsOneTree = theOptions->mTies == "one";
      theSettings.mIsLabelledByNames = theOptions->mLabels == "names";
      theSettings.mLineageOfRow = theData.mNames.mLineages;
      const RunContext theContext = MakeCommandRunContext(theDataset, true, iIo.mErr);
      // 0 jobs becomes the number of available cores. The model's form of RunMsn below takes no
      // job count.
      const unsigned int theJobs = theDataset.mNumJobs != 0 ? theDataset.mNumJobs : yarl::AvailableCores();
      theResult = RunMsn(theData.mGenotypes, theData.mPops, theJobs, theContext, theSettings);
    } else {
      DatasetNames theNames;
      std::unique_ptr<TessarinModel> theModel = LoadCommandDataset(theDataset, iIo.mErr, &theNames);
      // SNP data that TakesPackedDataset declines end up in a model but keep the SNP settings,
      // with its columns counted as loci; other data are resolved from the model itself.
      theSettings.mDistance = IsSnpDataFile(theDataset)
                                  ? ResolveSnpDistanceSettings(theOptions->mDistance, theModel->GetNumCols())
                                  : ResolveDistanceSettings(theOptions->mDistance, *theModel);
      theSettings.mIsolateNames = theNames.mIsolates;
      theSettings.mPopNames = theNames.mPopulations;
      theSettings.mIsOneTree = theOptions->mTies == "one";
      theSettings.mIsLabelledByNames = theOptions->mLabels == "names";
      theSettings.mLineageOfRow = theNames.mLineages;
      // The layout of the drawing starts from the seed.
      const RunContext theContext = MakeCommandRunContext(theDataset, true, iIo.mErr);
      theResult = RunMsn(*theModel, theContext, theSettings);
    }
    WriteReportHeader(iIo.mOut);
    // The counts come from the network itself. With --ties one, 5 genotypes are joined by 4 edges,
    // as in any tree; with --ties all, edges of equal length can raise that number.
    WriteReportLine(iIo.mOut, "network", "genotypes", std::to_string(theResult.mNetwork.mNodes.size()), "");
    WriteReportLine(iIo.mOut, "network", "edges", std::to_string(theResult.mNetwork.mEdges.size()), "");
    WriteReportLine(iIo.mOut, "file", "graphml", theResult.mGraphmlName, "");
    WriteReportLine(iIo.mOut, "file", "svg", theResult.mSvgName, "");
    return 0;
  };
  return {theCommand, theRun};
}
