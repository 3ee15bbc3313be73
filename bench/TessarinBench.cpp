// The benchmark of `make bench`: times every case with the plain computation
// and with the fast one on one job and on N jobs (by default every core the
// process may use), each measurement in a forked child so that its peak
// memory (ru_maxrss) is its own, and prints one table: processor time for
// the runs on one job, and beside the run on N jobs its wall-clock time, by
// which parallel work is judged, with its processor time. Each fast run is
// repeated (three times by default) and the medians printed.
//
// Data are generated here, seeded: isolates in several populations, each
// population descended from a few founders with changes at random loci, and
// optionally 5% missing alleles. To add a case, add a row to kCases: its data
// shape and a function that runs the analysis on the loaded model (the
// loading itself is not timed, except in the load case).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <iomanip>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Jobs.h"
#include "clones/CloneCalling.h"
#include "data/TessarinModel.h"
#include "distance/Amova.h"
#include "distance/AmovaStrata.h"
#include "distance/GenotypeNetwork.h"
#include "tree/NewickWriter.h"
#include "tree/TreeBootstrap.h"
#include "tree/TreeSplits.h"

namespace {

struct DataShape {
  int mNumRows;
  int mNumCols;
  bool mIsDiploid;
  bool mHasMissing;  // 5% of the alleles missing
  int mNumPops = 4;
  bool mHasTwoGroups = false;  // two halves that share no allele (partition test)
};

// Two clearly separated groups: the first half of the isolates carries
// alleles 10 to 12, the second half alleles 20 to 22, at random.
std::string MakeTwoGroupsText(const DataShape& iShape) {
  std::mt19937 theRandom(4242u + static_cast<unsigned>(iShape.mNumRows));
  std::ostringstream theText;
  for (int r = 0; r < iShape.mNumRows; ++r) {
    const int theBase = r < iShape.mNumRows / 2 ? 10 : 20;
    for (int k = 0; k < iShape.mNumCols; ++k) {
      if (k > 0) theText << '\t';
      theText << theBase + static_cast<int>(theRandom() % 3);
    }
    theText << '\n';
  }
  return theText.str();
}

// The data file text of a shape, always the same for the same shape.
std::string MakeDataText(const DataShape& iShape) {
  if (iShape.mHasTwoGroups) return MakeTwoGroupsText(iShape);
  std::mt19937 theRandom(20261215u + static_cast<unsigned>(iShape.mNumRows * 131 + iShape.mNumCols));
  std::uniform_real_distribution<double> theUnit(0.0, 1.0);
  std::vector<int> theNumAlleles(static_cast<std::size_t>(iShape.mNumCols));
  for (int& n : theNumAlleles) n = 2 + static_cast<int>(theRandom() % 7);
  const auto theAllele = [&](int k) {
    return 100 + static_cast<int>(theRandom() % static_cast<unsigned>(theNumAlleles[static_cast<std::size_t>(k)]));
  };
  std::ostringstream theText;
  const int thePopSize = (iShape.mNumRows + iShape.mNumPops - 1) / iShape.mNumPops;
  std::vector<std::vector<int>> theFounders;
  for (int r = 0; r < iShape.mNumRows; ++r) {
    if (r % thePopSize == 0) {
      theFounders.assign(5, std::vector<int>(static_cast<std::size_t>(iShape.mNumCols) * 2));
      for (auto& theFounder : theFounders) {
        for (std::size_t c = 0; c < theFounder.size(); ++c) theFounder[c] = theAllele(static_cast<int>(c / 2));
      }
    }
    const std::vector<int>& theFounder = theFounders[theRandom() % theFounders.size()];
    for (int k = 0; k < iShape.mNumCols; ++k) {
      if (k > 0) theText << '\t';
      for (int a = 0; a < (iShape.mIsDiploid ? 2 : 1); ++a) {
        if (a > 0) theText << '/';
        if (iShape.mHasMissing && theUnit(theRandom) < 0.05) {
          theText << '?';
        } else if (theUnit(theRandom) < 0.3) {
          theText << theAllele(k);
        } else {
          theText << theFounder[static_cast<std::size_t>(k) * 2 + static_cast<std::size_t>(a)];
        }
      }
    }
    theText << '\n';
  }
  return theText.str();
}

std::unique_ptr<TessarinModel> LoadData(const std::string& iText, const DataShape& iShape, bool iUseReference) {
  auto theModel = std::make_unique<TessarinModel>();
  static std::ostream theDiscard(nullptr);
  theModel->SetConsole(theDiscard);
  theModel->UseReferenceComputation(iUseReference);
  std::istringstream theInput(iText);
  theModel->ParseInput(theInput, "bench.txt");
  std::vector<int> theSizes;
  const int thePopSize = (iShape.mNumRows + iShape.mNumPops - 1) / iShape.mNumPops;
  for (int theLeft = iShape.mNumRows; theLeft > 0; theLeft -= thePopSize)
    theSizes.push_back(std::min(theLeft, thePopSize));
  theModel->mPops.SetParts(theSizes);
  theModel->Rng().SetSeed(4711);
  return theModel;
}

// The timed part of a case, on a loaded model; an empty function times the
// loading itself.
using Analysis = std::function<void(TessarinModel&)>;

Analysis DiversityRun(long iNumRandomizations, bool iDoPairwiseStats = true) {
  return [iNumRandomizations, iDoPairwiseStats](TessarinModel& ioModel) {
    std::ostringstream theStats;
    std::ostringstream thePairs;
    std::ostringstream thePaup;
    ioModel.CalcDiversity(iDoPairwiseStats, iNumRandomizations, false, theStats, thePairs, thePaup);
  };
}

Analysis Plot(int iNumSamples) {
  return [iNumSamples](TessarinModel& ioModel) {
    std::ostringstream thePlot;
    ioModel.PlotDiv(iNumSamples, thePlot);
  };
}

// Theta over every population of the data.
Analysis Theta(unsigned int iNumRandomizations) {
  return [iNumRandomizations](TessarinModel& ioModel) {
    Combination thePops;
    for (int p = 0; p < ioModel.mPops.GetNumParts(); ++p) thePops.Add(static_cast<unsigned int>(p));
    std::ostringstream theTheta;
    ioModel.CalcThetaChoiceLoop(theTheta, thePops, iNumRandomizations);
  };
}

Analysis Partitions() {
  return [](TessarinModel& ioModel) {
    std::ostringstream theParts;
    ioModel.FindPartsLoop(theParts, 0);
  };
}

Analysis Distances(DistanceMethod iMethod) {
  return [iMethod](TessarinModel& ioModel) {
    const std::vector<double> theRepeats(ioModel.GetNumCols(), 1.0);
    IsolateDistances(ioModel, {iMethod, theRepeats});
  };
}

Analysis Network() {
  return [](TessarinModel& ioModel) { BuildGenotypeNetwork(ioModel, {DistanceMethod::kDiss, {}}); };
}

// The diss distances and the AMOVA of the populations with their permutations.
Analysis Amova(long iNumRandomizations) {
  return [iNumRandomizations](TessarinModel& ioModel) {
    CalcAmova(IsolateDistances(ioModel, {DistanceMethod::kDiss, {}}), DesignFromPopulations(ioModel.mPops),
              iNumRandomizations, ioModel.Rng(), ioModel.GetNumJobs(), nullptr);
  };
}

// The clone calling: the three algorithms' merges, the lineages at a
// threshold, and pgen and psex of every isolate.
Analysis Clones() {
  return [](TessarinModel& ioModel) {
    CloneCallSettings theSettings;
    theSettings.mThreshold = 2.0;
    theSettings.mPgen = PgenSettings{false, PsexForm::kMultiple};
    CallClones(ioModel, theSettings);
  };
}

// A tree of the isolates with the support of its branches from bootstrapping
// the loci, each tree's Newick text made as the command writes it.
Analysis Tree(TreeAlgorithm iAlgorithm, DistanceMethod iMethod, std::size_t iNumBootstraps) {
  return [=](TessarinModel& ioModel) {
    const std::vector<double> theRepeats(ioModel.GetNumCols(), 1.0);
    const LocusDistanceTerms theTerms = IsolateDistanceTerms(ioModel, {iMethod, theRepeats});
    PhyloTree theTree = DataTree(theTerms.Distances(), {iAlgorithm, false});
    SupportTally theTally(theTree, IsRootedAlgorithm(iAlgorithm));
    std::vector<std::string> theNames;
    for (std::size_t i = 0; i < theTerms.NumUnits(); ++i) theNames.push_back(std::to_string(i + 1));
    std::size_t theTextSize = 0;
    const BootstrapSettings theSettings{{iAlgorithm, false}, iNumBootstraps, ioModel.GetNumJobs(), "", theNames};
    BootstrapTrees(theTerms, theSettings, ioModel.Rng(), [&](std::size_t, const PhyloTree& iTree) {
      theTally.Add(iTree);
      theTextSize += NewickText(iTree, theNames).size();
    });
    theTally.Label(theTree);
    theTextSize += NewickText(theTree, theNames).size();
    if (theTextSize == 0) std::abort();
  };
}

struct BenchCase {
  const char* mName;
  DataShape mShape;
  Analysis mAnalysis;  // empty: the case times the loading
  double mPlainWork;   // the plain cost in units of the calibration case; 0 = not estimated
};

// The plain diversity run costs about (pairs of isolates) x (loci)^2 per
// dataset; its time is estimated from the calibration case (the first row)
// and the plain run is skipped when the estimate exceeds the budget.
double PlainWork(double iRows, double iCols, double iDatasets) { return iRows * iRows * iCols * iCols * iDatasets; }

// The plain partition walk tests every subset: about 2^n splits of n
// isolates, each reading every cell; measured near 0.5 s at 20 x 10, about
// PlainWork(500, 20, 1000) / 1200 of work.
double PartitionWork(int iRows) {
  return PlainWork(500, 20, 1000) / 1200.0 * static_cast<double>(1L << (iRows - 20)) * iRows / 20.0;
}
constexpr double kPlainBudgetSeconds = 1200.0;

const std::vector<BenchCase>& Cases() {
  static const std::vector<BenchCase> kCases = {
      {"diversity 500 x 20, haploid, 5% missing, pairwise, 999 rand.",
       {500, 20, false, true},
       DiversityRun(999),
       PlainWork(500, 20, 1000)},
      {"diversity 2,000 x 30, haploid, 5% missing, pairwise, 999 rand.",
       {2000, 30, false, true},
       DiversityRun(999),
       PlainWork(2000, 30, 1000)},
      {"diversity 2,000 x 30, haploid, complete, pairwise, 999 rand.",
       {2000, 30, false, false},
       DiversityRun(999),
       PlainWork(2000, 30, 1000)},
      {"diversity 2,000 x 30, diploid, 5% missing, pairwise, 999 rand.",
       {2000, 30, true, true},
       DiversityRun(999),
       PlainWork(2000, 30, 1000)},
      {"diversity 10,000 x 30, haploid, 5% missing, pairwise, 999 rand.",
       {10000, 30, false, true},
       DiversityRun(999),
       PlainWork(10000, 30, 1000)},
      {"diversity 50,000 x 30, haploid, 5% missing, 99 rand.",
       {50000, 30, false, true},
       DiversityRun(99, false),
       PlainWork(50000, 30, 100)},
      {"load 50,000 x 100, haploid, 5% missing", {50000, 100, false, true}, Analysis{}, 0.0},
      {"load 50,000 x 100, diploid, complete", {50000, 100, true, false}, Analysis{}, 0.0},
      // The plain plot costs about half the plain diversity run per sample of loci.
      {"plot 2,000 x 30, haploid, 5% missing, 1,000 samplings", {2000, 30, false, true}, Plot(1000),
       PlainWork(2000, 30, 600)},
      {"theta 10,000 x 30, haploid, 5% missing, 999 rand.", {10000, 30, false, true}, Theta(999), 0.0},
      {"distance nei 2,000 x 30, diploid, 5% missing", {2000, 30, true, true}, Distances(DistanceMethod::kNei), 0.0},
      {"distance bruvo 2,000 x 30, diploid, 5% missing", {2000, 30, true, true}, Distances(DistanceMethod::kBruvo),
       0.0},
      {"distance diss 2,000 x 30, haploid, 5% missing", {2000, 30, false, true}, Distances(DistanceMethod::kDiss), 0.0},
      {"msn diss 2,000 x 30, haploid, 5% missing", {2000, 30, false, true}, Network(), 0.0},
      {"clones diss 2,000 x 30, diploid, 5% missing, 3 algorithms, pgen, psex", {2000, 30, true, true}, Clones(),
       0.0},
      {"tree nj bruvo 500 x 30, diploid, 5% missing, 1,000 bootstraps", {500, 30, true, true},
       Tree(TreeAlgorithm::kNj, DistanceMethod::kBruvo, 1000), 0.0},
      {"tree upgma bruvo 2,000 x 30, diploid, 5% missing, 100 bootstraps", {2000, 30, true, true},
       Tree(TreeAlgorithm::kUpgma, DistanceMethod::kBruvo, 100), 0.0},
      {"amova 2,000 x 30, 20 populations, 999 perm.", {2000, 30, false, true, 20}, Amova(999), 0.0},
      {"partitions 20 x 10, two groups", {20, 10, false, false, 1, true}, Partitions(), PartitionWork(20)},
      {"partitions 30 x 10, two groups", {30, 10, false, false, 1, true}, Partitions(), PartitionWork(30)},
      {"partitions 40 x 10, two groups", {40, 10, false, false, 1, true}, Partitions(), PartitionWork(40)},
  };
  return kCases;
}

struct Measurement {
  double mSeconds = -1.0;  // processor time; below 0: not measured
  double mWallSeconds = -1.0;
  double mPeakMB = 0.0;
};

// Processor time of this process: steadier than the wall clock on a machine
// shared with other work.
double ClockSeconds(clockid_t iClock) {
  timespec theTime{};
  clock_gettime(iClock, &theTime);
  return static_cast<double>(theTime.tv_sec) + static_cast<double>(theTime.tv_nsec) * 1e-9;
}
double CpuSeconds() { return ClockSeconds(CLOCK_PROCESS_CPUTIME_ID); }
double WallSeconds() { return ClockSeconds(CLOCK_MONOTONIC); }

// Runs one case in a child process; the child reports its time through a pipe.
// The child makes the data text itself, so that the parent's memory (which
// the child shares at first) stays small and the peak is the case's own.
Measurement Measure(const BenchCase& iCase, bool iUseReference, unsigned int iNumJobs = 1) {
  int thePipe[2];
  if (pipe(thePipe) != 0) std::exit(1);
  const pid_t theChild = fork();
  if (theChild == 0) {
    close(thePipe[0]);
    const std::string theText = MakeDataText(iCase.mShape);
    const double theStart = CpuSeconds();
    const double theWallStart = WallSeconds();
    auto theModel = LoadData(theText, iCase.mShape, iUseReference);
    theModel->SetNumJobs(iNumJobs);
    double theSeconds[2] = {CpuSeconds() - theStart, WallSeconds() - theWallStart};
    if (iCase.mAnalysis) {
      const double theRunStart = CpuSeconds();
      const double theRunWallStart = WallSeconds();
      iCase.mAnalysis(*theModel);
      theSeconds[0] = CpuSeconds() - theRunStart;
      theSeconds[1] = WallSeconds() - theRunWallStart;
    }
    if (write(thePipe[1], theSeconds, sizeof theSeconds) != sizeof theSeconds) _exit(1);
    _exit(0);
  }
  close(thePipe[1]);
  Measurement theResult;
  double theSeconds[2] = {0.0, 0.0};
  const bool isRead = read(thePipe[0], theSeconds, sizeof theSeconds) == sizeof theSeconds;
  close(thePipe[0]);
  int theStatus = 0;
  rusage theUsage{};
  wait4(theChild, &theStatus, 0, &theUsage);
  if (isRead && WIFEXITED(theStatus) && WEXITSTATUS(theStatus) == 0) {
    theResult.mSeconds = theSeconds[0];
    theResult.mWallSeconds = theSeconds[1];
    theResult.mPeakMB = static_cast<double>(theUsage.ru_maxrss) / 1024.0;
  }
  return theResult;
}

// The median of iRepeats measurements of the fast computation, each figure
// on its own (the machine's speed drifts between runs); the peak memory is
// the largest.
Measurement MeasureMedian(const BenchCase& iCase, unsigned int iNumJobs, int iRepeats) {
  std::vector<double> theSeconds;
  std::vector<double> theWallSeconds;
  Measurement theResult;
  for (int i = 0; i < iRepeats; ++i) {
    const Measurement theRun = Measure(iCase, false, iNumJobs);
    if (theRun.mSeconds < 0.0) return theRun;
    theSeconds.push_back(theRun.mSeconds);
    theWallSeconds.push_back(theRun.mWallSeconds);
    theResult.mPeakMB = std::max(theResult.mPeakMB, theRun.mPeakMB);
  }
  const auto theMedian = [](std::vector<double>& ioValues) {
    std::sort(ioValues.begin(), ioValues.end());
    const std::size_t theMiddle = ioValues.size() / 2;
    return ioValues.size() % 2 != 0 ? ioValues[theMiddle] : (ioValues[theMiddle - 1] + ioValues[theMiddle]) / 2.0;
  };
  theResult.mSeconds = theMedian(theSeconds);
  theResult.mWallSeconds = theMedian(theWallSeconds);
  return theResult;
}

std::string SecondsText(double iSeconds) {
  if (iSeconds < 0.0) return "-";
  std::ostringstream theText;
  theText << std::fixed << std::setprecision(iSeconds < 10 ? 2 : 1) << iSeconds;
  return theText.str();
}
std::string Seconds(const Measurement& iMeasure) { return SecondsText(iMeasure.mSeconds); }
std::string WallSeconds(const Measurement& iMeasure) {
  return SecondsText(iMeasure.mSeconds < 0.0 ? -1.0 : iMeasure.mWallSeconds);
}

std::string Ratio(double iNumerator, double iDenominator) {
  if (iNumerator <= 0.0 || iDenominator <= 0.0) return "-";
  std::ostringstream theText;
  theText << std::fixed << std::setprecision(iNumerator / iDenominator < 100 ? 2 : 0) << iNumerator / iDenominator;
  return theText.str();
}

std::string Megabytes(const Measurement& iMeasure) {
  if (iMeasure.mSeconds < 0.0) return "-";
  std::ostringstream theText;
  theText << std::fixed << std::setprecision(0) << iMeasure.mPeakMB;
  return theText.str();
}

// Seconds of plain work per unit of PlainWork, from a short plain diversity
// run (9 randomisations) of the first case.
double CalibratePlain() {
  const BenchCase& theFirst = Cases().front();
  const BenchCase theProbe{"probe", theFirst.mShape, DiversityRun(9), 0.0};
  const Measurement theTime = Measure(theProbe, true);
  return theTime.mSeconds / PlainWork(theFirst.mShape.mNumRows, theFirst.mShape.mNumCols, 10);
}

}  // namespace

// Arguments: a text that the names of the cases to run must hold (default:
// all), the budget in seconds above which a plain run is skipped, the
// number of jobs of the parallel column (default: the cores available) and
// how many times each fast run is repeated for its median (default 3).
int main(int argc, char** argv) {
  const std::string theFilter = argc > 1 ? argv[1] : "";
  const double theBudget = argc > 2 && argv[2][0] != '\0' ? std::atof(argv[2]) : kPlainBudgetSeconds;
  const long theJobsArgument = argc > 3 && argv[3][0] != '\0' ? std::atol(argv[3]) : 0;
  const unsigned int theNumJobs =
      theJobsArgument > 0 ? static_cast<unsigned int>(theJobsArgument) : yarl::AvailableCores();
  const long theRepeatsArgument = argc > 4 && argv[4][0] != '\0' ? std::atol(argv[4]) : 3;
  const int theRepeats = static_cast<int>(std::clamp(theRepeatsArgument, 1L, 99L));
  const double theSecondsPerWork = theBudget > 0.0 ? CalibratePlain() : 1e300;
  std::cout << "| Case | Plain (s) | Fast, 1 job (s) | Plain / fast | Fast, 1 job, wall (s) | Fast, " << theNumJobs
            << " jobs, wall (s) | Fast, " << theNumJobs << " jobs, processor (s) | 1 job / " << theNumJobs
            << " jobs (wall) | Peak MB plain | Peak MB 1 job | Peak MB " << theNumJobs << " jobs |\n"
            << "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|" << std::endl;
  std::vector<std::string> theNotes;
  for (const BenchCase& theCase : Cases()) {
    if (std::string(theCase.mName).find(theFilter) == std::string::npos) continue;
    Measurement thePlain;
    const double theEstimate = theSecondsPerWork * theCase.mPlainWork;
    if (theEstimate <= theBudget) {
      thePlain = Measure(theCase, true);
    } else if (theBudget > 0.0) {
      // With no budget at all nothing was calibrated, so there is no estimate to tell.
      std::ostringstream theNote;
      theNote << theCase.mName << ": plain skipped, estimated " << std::fixed << std::setprecision(0) << theEstimate
              << " s";
      theNotes.push_back(theNote.str());
    }
    const Measurement theFast = MeasureMedian(theCase, 1, theRepeats);
    // Loading is not spread over jobs.
    const Measurement theParallel = theCase.mAnalysis ? MeasureMedian(theCase, theNumJobs, theRepeats) : Measurement{};
    std::cout << "| " << theCase.mName << " | " << Seconds(thePlain) << " | " << Seconds(theFast) << " | "
              << Ratio(thePlain.mSeconds, theFast.mSeconds) << " | " << WallSeconds(theFast) << " | "
              << WallSeconds(theParallel) << " | " << Seconds(theParallel) << " | "
              << Ratio(theFast.mWallSeconds, theParallel.mSeconds < 0.0 ? -1.0 : theParallel.mWallSeconds) << " | "
              << Megabytes(thePlain) << " | " << Megabytes(theFast) << " | " << Megabytes(theParallel) << " |"
              << std::endl;
  }
  if (!theNotes.empty()) std::cout << "\n";
  for (const std::string& theNote : theNotes) std::cout << "- " << theNote << "\n";
  std::cout << std::flush;
  return 0;
}
