// The SNP-data cases of the bench: generated diploid genotypes packed site by
// site (as a variant file is read), then the genome-wide statistics, windows,
// sampled loci, randomisations, distances, AMOVA, summary, clones, a tree,
// theta or the plot against the number of loci. One case a process (its
// number the first argument, none: the list), so each peak memory is its own.
// `tessarin_snp_bench write-bcf CASE PATH` writes the data of a case as a
// BCF file instead, for timing the program's reading of it; CASE may also be
// SAMPLESxSITES (such as 1000x100000) for data of that size.
#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <htslib/hts.h>
#include <htslib/vcf.h>

#include "clones/CloneCalling.h"
#include "distance/Amova.h"
#include "distance/AmovaStrata.h"
#include "plot/PlotSampling.h"
#include "snp/PackedDistances.h"
#include "snp/PackedLocusTerms.h"
#include "snp/PackedPlot.h"
#include "snp/PackedStats.h"
#include "snp/PackedSummary.h"
#include "snp/PackedTheta.h"
#include "snp/PackedWindows.h"
#include "tree/NewickWriter.h"
#include "tree/TreeBootstrap.h"
#include "tree/TreeSplits.h"

namespace {

// What a case computes on the packed data.
enum class SnpWork { kDiversity, kDistanceDiss, kDistancePrevosti, kAmova, kSummary, kClones, kTreeNj, kTheta, kPlot };

// Rows of kCases fill this in member order, so a new member belongs at the end with a default;
// otherwise the values of existing rows shift.
struct SnpCase {
  const char* mName;
  std::size_t mSamples;
  std::size_t mSites;
  // Read according to mWork: randomised datasets for diversity, permutations for AMOVA and theta,
  // bootstraps for the tree.
  long mRandomizations;
  long long mWindow;  // base pairs; sites are 10 bp apart; 0: none
  // Used only by a diversity case whose mSamplings is above 0.
  std::size_t mSampleLoci;
  // The samplings of loci for a diversity case, or those of the plot.
  long mSamplings;
  SnpWork mWork = SnpWork::kDiversity;
  int mNumPops = 1;  // equal populations of consecutive samples
};

// The position of a row is the case number given on the command line, so a row put in the middle
// renumbers those after it.
const std::vector<SnpCase> kCases = {
    {"snp 1,000 x 100,000 diploid, 5% missing, genome-wide (target 5 s, 1 GB)", 1000, 100000, 0, 0, 0, 0},
    {"snp 1,000 x 100,000, windows of 100 SNPs with PrCompat (target 10 s)", 1000, 100000, 0, 1000, 0, 0},
    {"snp 1,000 x 100,000, --sample-loci 100 --samplings 1000 (target 10 s)", 1000, 100000, 0, 0, 100, 1000},
    {"snp 200 x 10,000, 999 randomisations (target 10 s)", 200, 10000, 999, 0, 0, 0},
    {"snp 1,000 x 1,000,000, genome-wide (target 60 s, 1 GB)", 1000, 1000000, 0, 0, 0, 0},
    // PrCompat genome-wide at the largest number of loci that computes it.
    {"snp 1,000 x 2,000, genome-wide with PrCompat (the cut-off)", 1000, 2000, 0, 0, 0, 0},
    {"snp 1,000 x 100,000, distance diss (target 5 s)", 1000, 100000, 0, 0, 0, 0, SnpWork::kDistanceDiss},
    {"snp 1,000 x 100,000, distance prevosti (target 5 s)", 1000, 100000, 0, 0, 0, 0, SnpWork::kDistancePrevosti},
    {"snp 1,000 x 100,000, 10 populations, AMOVA 999 (target 15 s)", 1000, 100000, 999, 0, 0, 0, SnpWork::kAmova, 10},
    {"snp 1,000 x 100,000, 10 populations, summary (target 5 s)", 1000, 100000, 0, 0, 0, 0, SnpWork::kSummary, 10},
    {"snp 1,000 x 1,000,000, distance diss (target 60 s, 1.5 GB)", 1000, 1000000, 0, 0, 0, 0, SnpWork::kDistanceDiss},
    // Genotypes, diss between them, the three algorithms, a threshold, pgen and psex multiple.
    {"snp 1,000 x 100,000, clones, 3 algorithms, pgen, psex (target 15 s)", 1000, 100000, 0, 0, 0, 0,
     SnpWork::kClones},
    // Bootstraps counted as randomisations; the tree of the data and each
    // bootstrap tree written as Newick text, as the command does.
    {"snp 1,000 x 10,000, tree nj prevosti, 100 bootstraps (target 60 s)", 1000, 10000, 100, 0, 0, 0,
     SnpWork::kTreeNj},
    {"snp 1,000 x 100,000, 10 populations, theta 999 (target 30 s)", 1000, 100000, 999, 0, 0, 0, SnpWork::kTheta, 10},
    {"snp 1,000 x 100,000, plot of 100 samplings (target 30 s)", 1000, 100000, 0, 0, 0, 100, SnpWork::kPlot},
};

// Diploid genotypes at Hardy-Weinberg proportions of a frequency drawn per
// site, 5% of cells missing, sites 10 bp apart on one chromosome: iOnSite(k,
// alleles) for each site, alleles as PackedGenotypes::AddSite takes them.
void Generate(const SnpCase& iCase, const std::function<void(std::size_t, const std::vector<int>&)>& iOnSite) {
  // A fixed start gives the same data in every run, which keeps timings comparable. It must not be
  // zero: the shifts and exclusive ors below would then return zero for ever.
  std::uint64_t theState = 0x9E3779B97F4A7C15ULL;
  const auto theNext = [&theState]() {
    theState ^= theState << 13;
    theState ^= theState >> 7;
    theState ^= theState << 17;
    return theState;
  };
  // Dropping 11 of 64 bits leaves 53, as many as a double holds exactly; dividing by 2 to the
  // power 53 gives a value from 0 up to but not including 1.
  const auto theUnit = [&]() { return static_cast<double>(theNext() >> 11) / 9007199254740992.0; };
  // One buffer is overwritten for each site, so iOnSite must copy whatever it wants to keep after
  // it returns.
  std::vector<int> theSite(2 * iCase.mSamples);
  for (std::size_t k = 0; k < iCase.mSites; ++k) {
    // The frequency of allele 1 lies between 0.05 and 0.5: a draw of 0.4 gives 0.05 + 0.18 = 0.23.
    const double p = 0.05 + 0.45 * theUnit();
    for (std::size_t s = 0; s < iCase.mSamples; ++s) {
      // One draw decides for the whole cell, so both alleles are missing together. A missing cell
      // takes one draw and a called one three; changing that count or order changes all data after
      // it.
      const bool isMissing = theUnit() < 0.05;
      theSite[2 * s] = isMissing ? -1 : (theUnit() < p ? 1 : 0);
      theSite[2 * s + 1] = isMissing ? -1 : (theUnit() < p ? 1 : 0);
    }
    iOnSite(k, theSite);
  }
}

// Positions count from 1: site 0 lies at 1, site 1 at 11, site 99,999 at 999,991.
long long PositionOf(std::size_t k) { return 10 * static_cast<long long>(k) + 1; }

// Packs each site as soon as it is drawn, so the unpacked genotypes of only one site are in memory
// at a time and hardly add to the peak.
PackedGenotypes Generate(const SnpCase& iCase) {
  PackedGenotypes theData(iCase.mSamples, 2);
  Generate(iCase, [&](std::size_t k, const std::vector<int>& iSite) { theData.AddSite("chr1", PositionOf(k), iSite); });
  return theData;
}

// The data of iCase as a compressed BCF file at iPath.
int WriteBcf(const SnpCase& iCase, const std::string& iPath) {
  htsFile* theFile = hts_open(iPath.c_str(), "wb");
  if (theFile == nullptr) {
    std::cerr << "cannot write " << iPath << std::endl;
    return 1;
  }
  bcf_hdr_t* theHeader = bcf_hdr_init("w");
  // The position one past the last site is taken as the length, so every site fits: three sites
  // lie at 1, 11 and 21 on a contig of length 31.
  const std::string theContig = "##contig=<ID=chr1,length=" + std::to_string(PositionOf(iCase.mSites)) + ">";
  bcf_hdr_append(theHeader, theContig.c_str());
  bcf_hdr_append(theHeader, "##FORMAT=<ID=GT,Number=1,Type=String,Description=\"Genotype\">");
  for (std::size_t s = 0; s < iCase.mSamples; ++s) {
    std::string theName = "s";
    theName += std::to_string(s + 1);
    bcf_hdr_add_sample(theHeader, theName.c_str());
  }
  bcf_hdr_add_sample(theHeader, nullptr);
  // The header has to precede the records, and must be complete by now. From here isWritten
  // gathers the outcome of every write.
  bool isWritten = bcf_hdr_write(theFile, theHeader) == 0;
  bcf1_t* theRecord = bcf_init();
  std::vector<std::int32_t> theCalls(2 * iCase.mSamples);
  Generate(iCase, [&](std::size_t k, const std::vector<int>& iSite) {
    // One record serves all sites; clearing it removes the alleles and genotypes of the site
    // before.
    bcf_clear(theRecord);
    theRecord->rid = bcf_hdr_name2id(theHeader, "chr1");
    // htslib counts positions from 0, PositionOf from 1.
    theRecord->pos = PositionOf(k) - 1;
    bcf_update_alleles_str(theHeader, theRecord, "A,C");
    for (std::size_t i = 0; i < theCalls.size(); ++i) {
      // Allele 0 becomes A and allele 1 becomes C, by their order in the allele string; a negative
      // value becomes the missing call.
      theCalls[i] = iSite[i] < 0 ? bcf_gt_missing : bcf_gt_unphased(iSite[i]);
    }
    // htslib divides the number of values by the number of samples to get the ploidy, here two.
    bcf_update_genotypes(theHeader, theRecord, theCalls.data(), static_cast<int>(theCalls.size()));
    // After a failed write the remaining sites are still generated but no longer written.
    isWritten = isWritten && bcf_write(theFile, theHeader, theRecord) == 0;
  });
  bcf_destroy(theRecord);
  bcf_hdr_destroy(theHeader);
  // Closing stands first so that it happens even after a failed write, and its own result counts
  // because buffered data may reach the disk only now.
  isWritten = hts_close(theFile) == 0 && isWritten;
  if (!isWritten) std::cerr << "cannot write " << iPath << std::endl;
  return isWritten ? 0 : 1;
}

// The neighbour-joining tree of the isolates by Prevosti's distance with the
// support of iNumBootstraps bootstrap trees; the size of the Newick texts.
std::size_t BootstrappedTree(const PackedGenotypes& iData, std::size_t iNumBootstraps, unsigned int iNumJobs,
                             yarl::RandomService& ioRng) {
  // The terms are computed once and serve both the tree of the data and the bootstraps, which
  // therefore need no second pass over the genotypes.
  const LocusDistanceTerms theTerms = PackedIsolateDistanceTerms(iData, DistanceMethod::kPrevosti);
  const TreeSettings theTree{TreeAlgorithm::kNj, false};
  // Not const: Label writes the support into this tree once all bootstrap trees have been tallied.
  PhyloTree theDataTree = DataTree(theTerms.Distances(), theTree);
  SupportTally theTally(theDataTree, IsRootedAlgorithm(theTree.mAlgorithm));
  std::vector<std::string> theNames;
  for (std::size_t i = 0; i < theTerms.NumUnits(); ++i) theNames.push_back("s" + std::to_string(i + 1));
  std::size_t theTextSize = 0;
  const BootstrapSettings theSettings{theTree, iNumBootstraps, iNumJobs, "prevosti", theNames};
  // The callback changes the tally and the text size without a lock, so it relies on being called
  // for one tree at a time. Each text is measured and dropped, which keeps the texts from piling
  // up in the peak memory.
  BootstrapTrees(theTerms, theSettings, ioRng, [&](std::size_t, const PhyloTree& iTree) {
    theTally.Add(iTree);
    theTextSize += NewickText(iTree, theNames).size();
  });
  theTally.Label(theDataTree);
  return theTextSize + NewickText(theDataTree, theNames).size();
}

// Adds up the time of all threads of the process, so with several jobs it can exceed the
// wall-clock time.
double CpuSeconds() {
  timespec theTime{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &theTime);
  return static_cast<double>(theTime.tv_sec) + 1e-9 * static_cast<double>(theTime.tv_nsec);
}

// The clock's starting point is arbitrary; only differences between two calls mean something.
// Being steady, it is not moved by changes of the system time.
double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    for (std::size_t c = 0; c < kCases.size(); ++c) std::cout << c << "\t" << kCases[c].mName << "\n";
    return 0;
  }
  if (std::string(argv[1]) == "write-bcf" && argc == 4) {
    const std::string theSize = argv[2];
    const std::size_t theCross = theSize.find('x');
    // Without an x the text is a case number; at() throws for a number beyond the table instead of
    // reading past it.
    if (theCross == std::string::npos) return WriteBcf(kCases.at(static_cast<std::size_t>(std::stoul(theSize))), argv[3]);
    // For 1000x100000 the x is at index 4, which gives 1000 samples and 100000 sites. The other
    // values do not matter, since WriteBcf reads only these two.
    SnpCase theCase{"generated", std::stoul(theSize.substr(0, theCross)), std::stoul(theSize.substr(theCross + 1)), 0, 0, 0, 0};
    return WriteBcf(theCase, argv[3]);
  }
  const SnpCase& theCase = kCases.at(static_cast<std::size_t>(std::stoul(argv[1])));
  const unsigned int theJobs = argc > 2 ? static_cast<unsigned int>(std::stoul(argv[2])) : 1;
  const double theStartWall = WallSeconds();
  const double theStartCpu = CpuSeconds();
  // Generation falls inside the measured time and is reported as the load time, so it covers
  // drawing the genotypes as well as packing them.
  const PackedGenotypes theData = Generate(theCase);
  const double theLoadWall = WallSeconds() - theStartWall;
  PackedRunSettings theSettings = DefaultPackedSettings(theData);
  // Only the diversity computations take their count from the settings; AMOVA, theta and the tree
  // get theirs as an argument below, so it stays 0 here for them.
  theSettings.mNumRandomizations = theCase.mWork == SnpWork::kDiversity ? theCase.mRandomizations : 0;
  theSettings.mNumJobs = theJobs;
  yarl::RandomService theRng;
  // The same seed each time, so that repeated runs of a case do the same random work.
  theRng.SetSeed(1);
  // Results go to memory, so that making their text is timed but the speed of a disk is not.
  std::ostringstream theOut;
  std::ostringstream theUnused;
  if (theCase.mNumPops > 1) {
    std::vector<int> theSizes(static_cast<std::size_t>(theCase.mNumPops),
                              static_cast<int>(theCase.mSamples) / theCase.mNumPops);
    // The last population takes the remainder, so the sizes add up to the number of samples: 1,003
    // samples in 10 populations give nine of 100 and a last one of 100 + 1,003 - 1,000 = 103.
    theSizes.back() += static_cast<int>(theCase.mSamples) - theCase.mNumPops * theSizes.back();
    theSettings.mPops.SetParts(theSizes);
  }
  if (theCase.mWork == SnpWork::kDistanceDiss || theCase.mWork == SnpWork::kDistancePrevosti) {
    const DistanceMatrix theMatrix = PackedIsolateDistances(
        theData, theCase.mWork == SnpWork::kDistanceDiss ? DistanceMethod::kDiss : DistanceMethod::kPrevosti, theJobs);
    WritePhylip(theOut, theMatrix, std::vector<std::string>(theMatrix.mSize, "s"));
  } else if (theCase.mWork == SnpWork::kAmova) {
    // The distances are part of the timed work of the AMOVA case, which thus holds more than the
    // permutations.
    const DistanceMatrix theMatrix = PackedIsolateDistances(theData, DistanceMethod::kDiss, theJobs);
    CalcAmova(theMatrix, DesignFromPopulations(theSettings.mPops), theCase.mRandomizations, theRng, theJobs, nullptr);
  } else if (theCase.mWork == SnpWork::kClones) {
    CloneCallSettings theClones;
    theClones.mThreshold = 10.0;
    theClones.mPgen = PgenSettings{false, PsexForm::kMultiple};
    const CloneCalling theCalling = CallClones(theData, theSettings.mPops, theClones, theJobs);
    // The two empty functions stand in for text written by the caller, and every sample gets the
    // same name, as only the time matters.
    WriteClonesFile(theOut, {[](std::ostream&) {}, [](std::ostream&) {}}, theSettings.mPops, theCalling, theClones,
                    std::vector<std::string>(theData.NumSamples(), "s"), {"1"});
  } else if (theCase.mWork == SnpWork::kTreeNj) {
    // Newick texts are never empty in a working run, so a size of 0 ends the program with an error
    // and prints no row.
    if (BootstrappedTree(theData, static_cast<std::size_t>(theCase.mRandomizations), theJobs, theRng) == 0) return 1;
  } else if (theCase.mWork == SnpWork::kTheta) {
    Combination thePops;
    // Theta is computed over all populations, numbered from 0.
    for (int p = 0; p < theSettings.mPops.GetNumParts(); ++p) thePops.Add(static_cast<unsigned int>(p));
    CalcPackedTheta(theData, theSettings, thePops, static_cast<unsigned int>(theCase.mRandomizations), theRng, nullptr,
                    theOut, nullptr);
  } else if (theCase.mWork == SnpWork::kPlot) {
    CalcPackedPlot(theData, theSettings, static_cast<int>(theCase.mSamplings),
                   SeriesLociCounts(static_cast<unsigned int>(theData.NumSites())), 1, nullptr, theOut);
  } else if (theCase.mWork == SnpWork::kSummary) {
    SummarizePackedClonality(theData, theSettings, SummarySettings{}, theRng, nullptr);
  } else if (theCase.mWindow > 0) {
    // The kinds of work other than diversity are dealt with above; from here the window and the
    // samplings tell the diversity cases apart. With sites 10 bp apart, 1,000 bp hold the 100 SNPs
    // named in the case.
    WritePackedWindows(theData, theSettings, {theCase.mWindow, theCase.mWindow}, theRng, nullptr, theOut);
  } else if (theCase.mSamplings > 0) {
    WritePackedSamplings(theData, theSettings, theCase.mSampleLoci, theCase.mSamplings, theRng, nullptr, theOut);
  } else {
    // The genome-wide run, with or without randomisations. The first two streams share one sink
    // that is never read; the third is the one the other cases write to.
    CalcPackedDiversity(theData, theSettings, theRng, nullptr, theUnused, theUnused, theOut);
  }
  // The peak is that of the whole process, generation included; Linux gives it in kilobytes, hence
  // the division by 1024 below.
  rusage theUsage{};
  getrusage(RUSAGE_SELF, &theUsage);
  // The columns are case, jobs, wall-clock time of loading, of the analysis and of both, processor
  // time of both, and peak memory in MB.
  std::cout << std::fixed << std::setprecision(2) << "| " << theCase.mName << " | " << theJobs << " | "
            << theLoadWall << " | " << WallSeconds() - theStartWall - theLoadWall << " | "
            << WallSeconds() - theStartWall << " | " << CpuSeconds() - theStartCpu << " | "
            << static_cast<double>(theUsage.ru_maxrss) / 1024.0 << " |" << std::endl;
  return 0;
}
