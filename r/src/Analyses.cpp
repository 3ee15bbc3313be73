// The package's entry points: each converts R's arguments, calls the
// project's own reading, model and run code, and hands back plain values
// (vectors and lists the R functions turn into data frames). Exceptions
// never reach R: Rcpp's wrapper of each entry point turns the program's
// errors into R errors carrying their message, and an interrupt into R's.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "RDataset.h"
#include "RandomService.h"
#include "cli/DistanceOptions.h"
#include "cli/SnpDiversityCommand.h"
#include "cli/UsageError.h"
#include "clonality/ClonalitySummary.h"
#include "clones/CloneCalling.h"
#include "distance/Amova.h"
#include "distance/AmovaStrata.h"
#include "distance/GenotypeNetwork.h"
#include "distance/PairwiseAmova.h"
#include "formats/PopMap.h"
#include "formats/VcfReader.h"
#include "runs/PartitionsRun.h"
#include "runs/PlotRun.h"
#include "runs/ThetaRun.h"
#include "runs/TreeRun.h"
#include "snp/PackedVcfReading.h"
#include "snp/PackedWindows.h"
#include "tree/NewickWriter.h"

// R's headers last: their macros must not meet the project's names.
#include "RProgress.h"

using Dataset = Rcpp::XPtr<RDataset>;

namespace {

// The options every analysis takes, from the list the R functions build.
RDataOptions DataOptionsOf(const Rcpp::List& iOptions) {
  // Each element is fetched by name, and Rcpp throws when one is absent, so the R side has to pass
  // all nine even for an analysis that makes no use of some. A new option needs its name on both
  // sides.
  RDataOptions theOptions;
  theOptions.mFixMissing = Rcpp::as<bool>(iOptions["fix_missing"]);
  theOptions.mCloneCorrect = Rcpp::as<bool>(iOptions["clone_correct"]);
  theOptions.mExcludeLoci = Rcpp::as<bool>(iOptions["exclude_loci"]);
  theOptions.mExcludeIsolates = Rcpp::as<bool>(iOptions["exclude_isolates"]);
  theOptions.mNumJobs = Rcpp::as<unsigned int>(iOptions["jobs"]);
  theOptions.mThreshold = Rcpp::as<std::string>(iOptions["threshold"]);
  theOptions.mAlgorithm = Rcpp::as<std::string>(iOptions["algorithm"]);
  theOptions.mLineageDistance = DistanceOptions{Rcpp::as<std::string>(iOptions["lineage_method"]),
                                                Rcpp::as<std::string>(iOptions["lineage_repeats"])};
  return theOptions;
}

// An external pointer comes back null from a saved R session, which is tested here before anything
// is dereferenced. The object belongs to the R pointer, not to the Dataset wrapper: callers pass a
// temporary Dataset and keep the reference, which holds as long as R keeps their data argument
// alive.
RDataset& DataOf(const Dataset& iPointer) {
  if (iPointer.get() == nullptr) {
    throw yarl::Error("the dataset is no longer in memory (an object saved and loaded again): read it anew");
  }
  return *iPointer;
}

// One row a statistic. The observed values and P values go out as text, not numbers, so their
// columns are character in R; stringsAsFactors = false keeps them from becoming factors.
Rcpp::DataFrame StatsFrame(const std::vector<StatSummary>& iStats) {
  Rcpp::CharacterVector theNames;
  Rcpp::CharacterVector theObserved;
  Rcpp::CharacterVector thePValues;
  for (const StatSummary& theStat : iStats) {
    theNames.push_back(theStat.mName);
    theObserved.push_back(theStat.mObserved);
    thePValues.push_back(theStat.mPValue);
  }
  return Rcpp::DataFrame::create(Rcpp::Named("statistic") = theNames, Rcpp::Named("observed") = theObserved,
                                 Rcpp::Named("p") = thePValues, Rcpp::Named("stringsAsFactors") = false);
}

// Ownership passes from the unique_ptr to R: the argument true registers a finalizer that deletes
// the RDataset once R collects the pointer. Before this call an exception in an entry point frees
// the half-built data through the unique_ptr, so Hold comes last.
Dataset Hold(std::unique_ptr<RDataset> ioData) { return Dataset(ioData.release(), true); }

// The samples the population map at iPath keeps, in its order, for a VCF
// or BCF file read packed; its populations go to ioData.
std::vector<std::size_t> RowsOfMap(const std::string& iPath, const std::vector<std::string>& iNames,
                                   RDataset& ioData) {
  std::ifstream theFile(iPath, std::ios::binary);
  if (!theFile.is_open()) throw UsageError("--pop-map: cannot open " + iPath);
  // The braces matter: with parentheses this line would declare a function. The file is taken
  // whole, since ParsePopMap works on text.
  const std::string theText{std::istreambuf_iterator<char>(theFile), std::istreambuf_iterator<char>()};
  try {
    // iNames are the samples of the data file, and mRows the indices of those to keep. The names
    // are appended in the order of mRows, so mPackedNames must be empty on entry; its entry i then
    // names the i-th sample kept. With samples A, B, C and rows 2, 0 it becomes C, A.
    const PopMapGrouping theGrouping = GroupByPopMap(ParsePopMap(theText), iNames);
    ioData.mPackedPopSizes = theGrouping.mPopSizes;
    ioData.mPackedPopNames = theGrouping.mPopNames;
    for (const std::size_t theRow : theGrouping.mRows) ioData.mPackedNames.push_back(iNames[theRow]);
    return theGrouping.mRows;
  } catch (const yarl::ParseError& theError) {
    // Parse errors get the option's name put before their message; other exceptions pass through
    // as they are.
    throw UsageError(std::string("--pop-map: ") + theError.what());
  }
}

}  // namespace

// [[Rcpp::export(.read_genotypes)]]
SEXP ReadGenotypes(std::string path, std::string format, std::string populations, std::string pop_map,
                   std::string linkage_groups) {
  auto theData = std::make_unique<RDataset>();
  // The arguments are stored before anything is read because CommandOptionsOf builds the reading
  // options from theData, and later analyses start from this same object.
  theData->mPath = path;
  theData->mFormat = format;
  theData->mPopulations = populations;
  theData->mPopMapPath = pop_map;
  theData->mLinkageGroups = linkage_groups;
  const DatasetOptions theOptions = CommandOptionsOf(*theData, RDataOptions{});
  if (!populations.empty() && !pop_map.empty()) throw UsageError("--pop-map: give either --populations or --pop-map");
  // A SNP file sets mPacked and any other file sets mContent, never both. Describe later tells the
  // two kinds of data apart by whether mPacked is set.
  if (IsSnpDataFile(theOptions)) {
    // The reader passes the file's sample names to this function and gets back the rows to keep.
    // As a side effect it fills mPackedNames and, with a map, the populations of theData. It
    // captures locals by reference, so it must not be kept beyond this call.
    std::function<std::vector<std::size_t>(const std::vector<std::string>&)> theChooser =
        [&](const std::vector<std::string>& iNames) {
          if (pop_map.empty()) {
            // Without a map the samples stay in file order, rows 0 to n - 1. The population names
            // are left empty, which makes Describe number the populations.
            theData->mPackedNames = iNames;
            std::vector<std::size_t> theRows(iNames.size());
            for (std::size_t r = 0; r < theRows.size(); ++r) theRows[r] = r;
            return theRows;
          }
          return RowsOfMap(pop_map, iNames, *theData);
        };
    theData->mPacked.emplace(ReadPackedVcf(path, theChooser));
    // The result is dropped: the call is made so that a grouping that does not fit throws while
    // the data are being read, and not at the first analysis. The other branch loads a model and
    // drops it for the same reason.
    PackedSettings(*theData, RDataOptions{});  // the grouping fits the data
  } else {
    theData->mContent = ReadCommandContent(theOptions, DroppedLines());
    LoadModel(*theData, RDataOptions{}, nullptr);  // the data and grouping are sound
  }
  return Hold(std::move(theData));
}

// A table converted in R: one line an isolate, tab-separated cells in the
// program's own format, the rows of each population together.
// [[Rcpp::export(.from_table)]]
SEXP FromTable(std::string name, std::string table, std::vector<std::string> isolates, std::vector<int> pop_sizes,
               std::vector<std::string> pop_names, std::string linkage_groups) {
  auto theData = std::make_unique<RDataset>();
  // For converted data mPath is a name given by R, not a file to open; Describe hands it back as
  // the source.
  theData->mPath = name;
  theData->mIsConverted = true;
  theData->mLinkageGroups = linkage_groups;
  // The table goes in as an import already done, tagged GenAlEx whatever it was converted from.
  // The parameters are this call's own copies, so they can be moved from.
  ImportedData theImport;
  theImport.mFormat = DataFormat::kGenalex;
  theImport.mTable = std::move(table);
  theImport.mIsolateNames = std::move(isolates);
  theImport.mPopSizes = std::move(pop_sizes);
  theImport.mPopNames = std::move(pop_names);
  // The optional has to be filled before the next line can assign through it.
  theData->mContent.emplace();
  theData->mContent->mImport = std::move(theImport);
  LoadModel(*theData, RDataOptions{}, nullptr);
  return Hold(std::move(theData));
}

// SNP data converted in R: an empty packed store, filled by .add_genlight.
// [[Rcpp::export(.new_snps)]]
SEXP NewSnps(std::string name, int samples, int ploidy) {
  // AddGenlight has cases for one cell a sample and for two, so no other ploidy may get into the
  // store.
  if (ploidy != 1 && ploidy != 2) throw yarl::Error("SNP data must be haploid or diploid");
  auto theData = std::make_unique<RDataset>();
  theData->mPath = name;
  theData->mIsConverted = true;
  // The store starts with its number of samples and its ploidy but no sites. Names and populations
  // are set by .finish_snps, so the calls must run in the order .new_snps, .add_genlight,
  // .finish_snps before the data are analysed.
  theData->mPacked.emplace(static_cast<std::size_t>(samples), ploidy);
  return Hold(std::move(theData));
}

// Adds the sites of a genlight object from its own packed form, with no
// matrix of counts in between: sample s is the SNPbin genotypes[s], whose
// planes are bit vectors (site k at bit k % 8 of byte k / 8) that add up
// to the count of the second allele, and whose NA.posi lists its missing
// sites from 1.
// [[Rcpp::export(.add_genlight)]]
void AddGenlight(SEXP data, Rcpp::List planes, Rcpp::List missing, std::vector<std::string> chrom,
                 std::vector<double> position) {
  // data must hold a packed store, as made by .new_snps, because mPacked is dereferenced here. Its
  // ploidy, fixed there, sets how many cells a sample takes below.
  PackedGenotypes& thePacked = *DataOf(Dataset(data)).mPacked;
  const int thePloidy = thePacked.Ploidy();
  const auto theNumSamples = static_cast<std::size_t>(planes.size());
  const std::size_t theNumSites = chrom.size();
  // These point into R's own raw vectors, with no copy made. They hold because the planes argument
  // keeps the vectors alive for the whole call, and they need each plane to be a raw vector
  // already: one converted on the way in would be a temporary.
  std::vector<std::vector<const Rbyte*>> theBits(theNumSamples);
  std::vector<std::vector<bool>> isMissing(theNumSamples, std::vector<bool>(theNumSites, false));
  for (std::size_t s = 0; s < theNumSamples; ++s) {
    const Rcpp::List theSamplePlanes = planes[static_cast<R_xlen_t>(s)];
    for (R_xlen_t p = 0; p < theSamplePlanes.size(); ++p) {
      const Rcpp::RawVector thePlane = theSamplePlanes[p];
      // A plane must have a bit for each site, or the loop below would read past its end: 20 sites
      // need 3 bytes, and 2 bytes (16 bits) are refused. Spare bits at the end are allowed. A
      // sample with no planes at all passes and counts 0 at each site.
      if (static_cast<std::size_t>(thePlane.size()) * 8 < theNumSites) {
        throw UsageError("the genlight object's genotypes are shorter than its loci");
      }
      theBits[s].push_back(RAW(thePlane));
    }
    const Rcpp::IntegerVector theMissing = missing[static_cast<R_xlen_t>(s)];
    for (const int theSite : theMissing) {
      // Site 5 in R is index 4 here. Numbers outside 1 to the number of sites are skipped, and so
      // is R's NA, which is a negative int.
      if (theSite >= 1 && static_cast<std::size_t>(theSite) <= theNumSites) {
        isMissing[s][static_cast<std::size_t>(theSite - 1)] = true;
      }
    }
  }
  // One site's alleles, sample after sample, with as many cells each as the ploidy: for diploids
  // sample 3 has cells 6 and 7. The buffer is used again for each site without clearing, because
  // each cell is written anew.
  std::vector<int> theAlleles(theNumSamples * static_cast<std::size_t>(thePloidy));
  for (std::size_t k = 0; k < theNumSites; ++k) {
    for (std::size_t s = 0; s < theNumSamples; ++s) {
      int theCount = 0;
      // Site 10 is bit 2 of byte 1. Each plane adds 0 or 1, so a diploid with the bit set in both
      // of its planes counts 2.
      for (const Rbyte* thePlane : theBits[s]) theCount += (thePlane[k / 8] >> (k % 8)) & 1;
      // The count is checked before the missing mark is looked at, so too high a count is refused
      // even at a site listed as missing.
      if (theCount > thePloidy) {
        throw UsageError("a SNP genotype must count 0 to " + std::to_string(thePloidy) + " copies of the second allele");
      }
      int* theCell = &theAlleles[s * static_cast<std::size_t>(thePloidy)];
      // A missing genotype is -1 in all of the sample's cells; a diploid is never half missing.
      if (isMissing[s][k]) {
        std::fill(theCell, theCell + thePloidy, -1);
      } else if (thePloidy == 1) {
        theCell[0] = theCount;
      } else {
        // The count becomes two alleles with the lower first: 0 gives 0 0, 1 gives 0 1 and 2 gives
        // 1 1. A heterozygote therefore has a single form.
        theCell[0] = theCount == 2 ? 1 : 0;
        theCell[1] = theCount >= 1 ? 1 : 0;
      }
    }
    // Positions come as doubles, which hold whole numbers beyond the range of R's integers; a
    // fraction is cut off. position must be as long as chrom, whose length sets the number of
    // sites. Sites are stored as they are converted, so an error at a later site leaves the
    // earlier ones in the store.
    thePacked.AddSite(chrom[k], static_cast<long long>(position[k]), theAlleles);
  }
}

// [[Rcpp::export(.finish_snps)]]
void FinishSnps(SEXP data, std::vector<std::string> isolates, std::vector<int> pop_sizes,
                std::vector<std::string> pop_names, std::string linkage_groups) {
  // The object R already holds is changed in place, so nothing is returned. The settings are made
  // last and dropped, so that names or populations that do not fit throw here.
  RDataset& theData = DataOf(Dataset(data));
  theData.mPackedNames = std::move(isolates);
  theData.mPackedPopSizes = std::move(pop_sizes);
  theData.mPackedPopNames = std::move(pop_names);
  theData.mLinkageGroups = linkage_groups;
  PackedSettings(theData, RDataOptions{});
}

// [[Rcpp::export(.describe)]]
Rcpp::List Describe(SEXP data) {
  RDataset& theData = DataOf(Dataset(data));
  if (theData.mPacked) {
    std::vector<std::string> thePops = theData.mPackedPopNames;
    // Populations without names are numbered from 1, as many as the settings find: three become 1,
    // 2 and 3.
    if (thePops.empty()) {
      const PackedRunSettings theSettings = PackedSettings(theData, RDataOptions{});
      for (int p = 1; p <= theSettings.mPops.GetNumParts(); ++p) thePops.push_back(std::to_string(p));
    }
    // The number of loci goes out as a double, since R's integers end at 2^31 - 1.
    return Rcpp::List::create(Rcpp::Named("ploidy") = theData.mPacked->Ploidy(),
                              Rcpp::Named("loci") = static_cast<double>(theData.mPacked->NumSites()),
                              Rcpp::Named("isolates") = theData.mPackedNames, Rcpp::Named("populations") = thePops,
                              Rcpp::Named("snp") = true, Rcpp::Named("source") = theData.mPath);
  }
  DatasetNames theNames;
  // Data that are not packed have no counts at hand, so a whole model is built to read them from,
  // with default options and not those of an analysis. Describing such data thus costs a full
  // load.
  const std::unique_ptr<TessarinModel> theModel = LoadModel(theData, RDataOptions{}, &theNames);
  return Rcpp::List::create(Rcpp::Named("ploidy") = theModel->GetPloidy() == kPloidy_Haploid ? 1 : 2,
                            Rcpp::Named("loci") = static_cast<double>(theModel->GetNumCols()),
                            Rcpp::Named("isolates") = theNames.mIsolates,
                            Rcpp::Named("populations") = theNames.mPopulations, Rcpp::Named("snp") = false,
                            Rcpp::Named("source") = theData.mPath);
}

// The statistics of linkage disequilibrium and, with pairwise, the text of
// the pairs table.
// [[Rcpp::export(.ia)]]
Rcpp::List Ia(SEXP data, Rcpp::List options, long randomizations, long seed, bool pairwise, bool progress) {
  RDataset& theData = DataOf(Dataset(data));
  const RDataOptions theOptions = DataOptionsOf(options);
  RProgress theProgress(progress, "randomizations");
  std::ostringstream theStats;
  std::ostringstream thePairs;
  std::vector<StatSummary> theSummary;
  // There are two ways to the same summary. The packed store is used directly when it can serve
  // these options; the pairs table is made only by the model, so asking for it always takes the
  // other branch, where LoadModel builds a model from the same data.
  if (!pairwise && TakesPackedPath(theData, theOptions)) {
    PackedRunSettings theSettings = PackedSettings(theData, theOptions);
    theSettings.mNumRandomizations = randomizations;
    // The packed path has no model to own a generator, so it makes and seeds one here; the other
    // branch seeds the model's.
    yarl::RandomService theRng;
    theRng.SetSeed(seed);
    std::ostringstream theConsole;
    std::ostringstream theNotes;
    // What R gets from this call is the returned summary. The console text, the notes and the
    // statistics table go to local streams that end with the function.
    theSummary = CalcPackedDiversity(*theData.mPacked, theSettings, theRng, &theProgress, theConsole, theNotes, theStats);
  } else {
    const std::unique_ptr<TessarinModel> theModel = LoadModel(theData, theOptions, nullptr);
    theModel->SetProgress(&theProgress);
    theModel->SetSeed(seed);
    std::ostringstream theUnused;
    // thePairs is returned as text and stays empty unless pairwise was asked for; theStats and
    // theUnused are written but not handed on.
    theSummary = theModel->CalcDiversity(pairwise, randomizations, false, theStats, thePairs, theUnused);
  }
  return Rcpp::List::create(Rcpp::Named("stats") = StatsFrame(theSummary), Rcpp::Named("pairs") = thePairs.str());
}

// The windows' or the sampled sets' table as values, as the runs hand them
// back: per window its place, its number of loci and each statistic with,
// when randomised, its P value (the bound 1/N where no randomisation reached
// the observed value); per sampled set its IndAssoc and rBarD.
// [[Rcpp::export(.ia_genome)]]
Rcpp::List IaGenome(SEXP data, Rcpp::List options, double size, double step, double loci, long samplings,
                    long randomizations, long seed, bool progress) {
  RDataset& theData = DataOf(Dataset(data));
  const RDataOptions theOptions = DataOptionsOf(options);
  // Refused before any settings are made, because the windows and the sampled sets are both
  // computed from the packed store and have no model to fall back on.
  if (!TakesPackedPath(theData, theOptions)) {
    throw UsageError("windows and sets of loci need SNP data (a VCF or BCF file, or a genlight object) and take no "
                     "exclusions or clone correction");
  }
  PackedRunSettings theSettings = PackedSettings(theData, theOptions);
  theSettings.mNumRandomizations = randomizations;
  // size chooses the mode: above 0 it is a window's size and loci and samplings are not used; at 0
  // or below sets of loci are sampled and step is not used. The label here must follow the same
  // test as the branch below.
  RProgress theProgress(progress, size > 0 ? "windows" : "samplings");
  yarl::RandomService theRng;
  theRng.SetSeed(seed);
  const PackedGenotypes& thePacked = *theData.mPacked;
  // The value of a statistic: NA where it is not a number.
  const auto theValue = [](double iValue) { return std::isfinite(iValue) ? iValue : NA_REAL; };
  if (size <= 0) {
    const auto theLoci = static_cast<std::size_t>(loci);
    // loci arrives as a double and loses any fraction in the cast, so 2.9 is a set of 2. The upper
    // bound is checked as well because a set cannot hold more loci than the data have.
    if (theLoci < 2 || theLoci > thePacked.NumSites()) {
      throw UsageError("loci: a set holds 2 to " + std::to_string(thePacked.NumSites()) + " loci (the loci of the data)");
    }
    // The writer's text goes to DroppedLines(); the pairs it returns, one a sampled set, carry the
    // numbers. They keep their order in both vectors, so element i of IndAssoc and of rBarD come
    // from the same set.
    const std::vector<std::pair<double, double>> theSets =
        WritePackedSamplings(thePacked, theSettings, theLoci, samplings, theRng, &theProgress, DroppedLines());
    Rcpp::NumericVector theIa, theRd;
    for (const auto& [theIndAssoc, theRBarD] : theSets) {
      theIa.push_back(theValue(theIndAssoc));
      theRd.push_back(theValue(theRBarD));
    }
    return Rcpp::List::create(Rcpp::Named("IndAssoc") = theIa, Rcpp::Named("rBarD") = theRd);
  }
  const WindowShape theShape{static_cast<long long>(size), static_cast<long long>(step)};
  // The places come from this list and the statistics from the run below. They are matched by
  // index alone, so both calls must get the same store and the same shape, or a window would be
  // shown with another's values.
  const std::vector<GenomeWindow> theWindows = ListWindows(thePacked, theShape);
  const std::vector<StatCounts> theCounts =
      WritePackedWindows(thePacked, theSettings, theShape, theRng, &theProgress, DroppedLines());
  const auto theNumWindows = static_cast<int>(theCounts.size());
  Rcpp::CharacterVector theChrom(theNumWindows);
  Rcpp::NumericVector theStart(theNumWindows), theEnd(theNumWindows), theNumLoci(theNumWindows);
  // One row a window and one column a statistic; theStats names the columns in the same order,
  // since both follow the index s.
  Rcpp::NumericMatrix theObserved(theNumWindows, kNumStats), thePValues(theNumWindows, kNumStats);
  Rcpp::CharacterVector theStats;
  for (int s = 0; s < kNumStats; ++s) theStats.push_back(DiversityStatName(s));
  for (int w = 0; w < theNumWindows; ++w) {
    const GenomeWindow& theWindow = theWindows[static_cast<std::size_t>(w)];
    // A window holds the index of its chromosome, looked up here in the store's list of names.
    theChrom[w] = thePacked.ChromNames()[theWindow.mChrom];
    theStart[w] = static_cast<double>(theWindow.mStart);
    theEnd[w] = static_cast<double>(theWindow.mEnd);
    theNumLoci[w] = static_cast<double>(theWindow.mSites.size());
    const StatCounts& theWindowCounts = theCounts[static_cast<std::size_t>(w)];
    for (int s = 0; s < kNumStats; ++s) {
      const double theObservedValue = theWindowCounts.Observed()[s];
      theObserved(w, s) = theValue(theObservedValue);
      // The P value is NA where the observed value is not a number, and everywhere when there were
      // no randomizations, as there is then nothing to compare with. The test uses the raw
      // observed value, before theValue turns it into NA.
      thePValues(w, s) = std::isfinite(theObservedValue) && randomizations > 0
                             ? theWindowCounts.PValueBound(s, randomizations)
                             : NA_REAL;
    }
  }
  return Rcpp::List::create(Rcpp::Named("chrom") = theChrom, Rcpp::Named("start") = theStart,
                            Rcpp::Named("end") = theEnd, Rcpp::Named("loci") = theNumLoci,
                            Rcpp::Named("statistics") = theStats, Rcpp::Named("observed") = theObserved,
                            Rcpp::Named("p") = thePValues);
}

// [[Rcpp::export(.clonality_table)]]
Rcpp::List ClonalityTable(SEXP data, Rcpp::List options, long randomizations, int rarefy_to, long seed,
                          bool progress) {
  RDataset& theData = DataOf(Dataset(data));
  DatasetNames theNames;
  const std::unique_ptr<TessarinModel> theModel = LoadModel(theData, DataOptionsOf(options), &theNames);
  RProgress theProgress(progress, "randomizations");
  theModel->SetProgress(&theProgress);
  theModel->SetSeed(seed);
  SummarySettings theSettings;
  // The lineages are filled in by LoadModel above. When they are empty the result's lineages entry
  // is FALSE, which tells R that the counts do not rest on lineages.
  theSettings.mLineageOfRow = theNames.mLineages;
  theSettings.mNumRandomizations = randomizations;
  theSettings.mRarefyTo = rarefy_to;
  const ClonalitySummary theSummary = SummarizeClonality(*theModel, theSettings);
  Rcpp::CharacterVector thePop, theIa, theIaP, theRd, theRdP;
  Rcpp::NumericVector theN, theMlg, theEmlg, theSe, theH, theG, theLambda, theE5, theHexp;
  for (std::size_t i = 0; i < theSummary.mRows.size(); ++i) {
    const SummaryRow& theRow = theSummary.mRows[i];
    // The rows follow the order of the populations, and those after the last population keep the
    // name the summary gave them. With 3 populations rows 0 to 2 take the data's names and row 3
    // its own.
    thePop.push_back(i < theNames.mPopulations.size() ? theNames.mPopulations[i] : theRow.mName);
    theN.push_back(theRow.mNumIsolates);
    theMlg.push_back(theRow.mNumGenotypes);
    theEmlg.push_back(theRow.mExpectedGenotypes);
    theSe.push_back(theRow.mExpectedStdError);
    theH.push_back(theRow.mShannon);
    theG.push_back(theRow.mStoddartTaylor);
    theLambda.push_back(theRow.mSimpson);
    theE5.push_back(theRow.mEvenness);
    theHexp.push_back(theRow.mGeneDiversity);
    // The two indices and their P values are text, unlike the numeric columns before them.
    theIa.push_back(theRow.mIndexAssoc.mObserved);
    theIaP.push_back(theRow.mIndexAssoc.mPValue);
    theRd.push_back(theRow.mRBarD.mObserved);
    theRdP.push_back(theRow.mRBarD.mPValue);
  }
  return Rcpp::List::create(Rcpp::Named("Pop") = thePop, Rcpp::Named("N") = theN, Rcpp::Named("MLG") = theMlg,
                            Rcpp::Named("eMLG") = theEmlg, Rcpp::Named("SE") = theSe, Rcpp::Named("H") = theH,
                            Rcpp::Named("G") = theG, Rcpp::Named("lambda") = theLambda, Rcpp::Named("E.5") = theE5,
                            Rcpp::Named("Hexp") = theHexp, Rcpp::Named("Ia") = theIa, Rcpp::Named("p.Ia") = theIaP,
                            Rcpp::Named("rbarD") = theRd, Rcpp::Named("p.rD") = theRdP,
                            Rcpp::Named("rarefy_to") = theSummary.mRarefyTo,
                            Rcpp::Named("lineages") = !theSettings.mLineageOfRow.empty());
}

// [[Rcpp::export(.genetic_distance)]]
Rcpp::List GeneticDistance(SEXP data, Rcpp::List options, std::string method, std::string repeats,
                           bool populations) {
  RDataset& theData = DataOf(Dataset(data));
  DatasetNames theNames;
  const std::unique_ptr<TessarinModel> theModel = LoadModel(theData, DataOptionsOf(options), &theNames);
  const DistanceSettings theSettings = ResolveDistanceSettings(DistanceOptions{method, repeats}, *theModel);
  // Populations can be compared only by methods that work on allele frequencies. The method is
  // tested after it has been resolved from its keyword, and before any distance is computed.
  if (populations && !IsFrequencyMethod(theSettings.mMethod)) {
    throw UsageError("between populations: the " + method +
                     " distance compares isolates only; use prevosti, rogers, edwards, nei or reynolds");
  }
  const DistanceMatrix theMatrix =
      populations ? PopulationDistances(*theModel, theSettings.mMethod) : IsolateDistances(*theModel, theSettings);
  // The matrix goes out flat, all mSize x mSize values, and R has to give it its shape again: 3
  // names come with 9 values. The names must be those of the units compared, hence the same choice
  // by populations in the list below.
  Rcpp::NumericVector theValues(theMatrix.mValues.begin(), theMatrix.mValues.end());
  return Rcpp::List::create(Rcpp::Named("values") = theValues,
                            Rcpp::Named("names") = populations ? theNames.mPopulations : theNames.mIsolates);
}

// [[Rcpp::export(.spanning_network)]]
Rcpp::List SpanningNetwork(SEXP data, Rcpp::List options, std::string method, std::string repeats) {
  RDataset& theData = DataOf(Dataset(data));
  DatasetNames theNames;
  const std::unique_ptr<TessarinModel> theModel = LoadModel(theData, DataOptionsOf(options), &theNames);
  const DistanceSettings theSettings = ResolveDistanceSettings(DistanceOptions{method, repeats}, *theModel);
  // The lineages go in beside the distances, so the model and the names must come from the same
  // LoadModel call for the rows to agree.
  const GenotypeNetwork theNetwork = BuildGenotypeNetwork(*theModel, theSettings, theNames.mLineages);
  Rcpp::IntegerVector theGenotype, theCount;
  Rcpp::CharacterVector theIsolates;
  // One row a genotype and one column a population. Rcpp fills a new matrix with zeros, so a cell
  // not written below reads as 0.
  Rcpp::IntegerMatrix thePopCounts(static_cast<int>(theNetwork.mNodes.size()),
                                   static_cast<int>(theNames.mPopulations.size()));
  for (std::size_t g = 0; g < theNetwork.mNodes.size(); ++g) {
    const GenotypeNode& theNode = theNetwork.mNodes[g];
    // Genotypes are numbered from 1 for R, and the ends of the edges below get the same shift: an
    // edge from node 0 to node 2 is returned as 1 to 3. Changing one without the other would join
    // the wrong genotypes.
    theGenotype.push_back(static_cast<int>(g + 1));
    theCount.push_back(static_cast<int>(theNode.mRows.size()));
    std::string theList;
    // The comma goes before each name but the first, so rows 0 and 2 of isolates A, B, C give A,C.
    for (const unsigned int theRow : theNode.mRows) theList += (theList.empty() ? "" : ",") + theNames.mIsolates[theRow];
    theIsolates.push_back(theList);
    for (std::size_t p = 0; p < theNode.mPopCounts.size(); ++p) {
      thePopCounts(static_cast<int>(g), static_cast<int>(p)) = theNode.mPopCounts[p];
    }
  }
  Rcpp::IntegerVector theFrom, theTo;
  Rcpp::NumericVector theDistance;
  for (const NetworkEdge& theEdge : theNetwork.mEdges) {
    theFrom.push_back(static_cast<int>(theEdge.mFrom + 1));
    theTo.push_back(static_cast<int>(theEdge.mTo + 1));
    theDistance.push_back(theEdge.mDistance);
  }
  // Here isolates is the number of isolates of each genotype, while names holds the list of them.
  return Rcpp::List::create(Rcpp::Named("genotype") = theGenotype, Rcpp::Named("isolates") = theCount,
                            Rcpp::Named("names") = theIsolates, Rcpp::Named("pop_counts") = thePopCounts,
                            Rcpp::Named("populations") = theNames.mPopulations, Rcpp::Named("from") = theFrom,
                            Rcpp::Named("to") = theTo, Rcpp::Named("distance") = theDistance);
}

// strata: the text of a strata file, or empty for the populations (within
// a GenAlEx file's regions). With pairwise, also the Phi_ST between every two
// populations and their counts of permutations at least as large, as
// matrices, their permutations drawn from the seed again after the table's.
// [[Rcpp::export(.amova)]]
Rcpp::List Amova(SEXP data, Rcpp::List options, std::string strata, long randomizations, long seed, bool pairwise,
                 bool progress) {
  RDataset& theData = DataOf(Dataset(data));
  DatasetNames theNames;
  const std::unique_ptr<TessarinModel> theModel = LoadModel(theData, DataOptionsOf(options), &theNames);
  AmovaDesign theDesign;
  // A copy, because a strata file may define other populations than the data: DesignFromStrata
  // gets its address, and the pairwise matrices are labelled from it afterwards.
  std::vector<std::string> thePopNames = theNames.mPopulations;
  if (strata.empty()) {
    theDesign = DesignFromRegions(theModel->mPops, theNames.mRegions);
  } else {
    std::istringstream theStrata(strata);
    theDesign = DesignFromStrata(theStrata, theNames.mIsolates, nullptr, &thePopNames);
  }
  // The design is checked before the distances, so a bad one fails without the cost of computing
  // them.
  CheckAmovaDesign(theDesign);
  RProgress theProgress(progress, "permutations");
  theModel->SetSeed(seed);
  // The distance is fixed here; the lineage method among the options does not change it. The same
  // matrix serves the table and the pairwise comparisons.
  const DistanceMatrix theDistances = IsolateDistances(*theModel, DistanceSettings{DistanceMethod::kDiss, {}});
  const AmovaResult theResult = CalcAmova(theDistances, theDesign, randomizations, theModel->Rng(),
                                          theModel->GetNumJobs(), &theProgress);
  Rcpp::CharacterVector theSource, thePhiName;
  Rcpp::NumericVector theDf, theSsd, theMsd, theSigma, thePercent, thePhi, theAsLarge;
  for (const AmovaRow& theRow : theResult.mRows) {
    theSource.push_back(theRow.mSource);
    theDf.push_back(static_cast<double>(theRow.mDf));
    theSsd.push_back(theRow.mSsd);
    theMsd.push_back(theRow.mMsd);
    theSigma.push_back(theRow.mSigma2);
    thePercent.push_back(theRow.mPercent);
  }
  for (const AmovaPhi& thePhiRow : theResult.mPhis) {
    thePhiName.push_back(thePhiRow.mName);
    thePhi.push_back(thePhiRow.mValue);
    // Counts of permutations go out as doubles, not as R integers, and R is left to turn them into
    // P values.
    theAsLarge.push_back(static_cast<double>(thePhiRow.mNumAsLarge));
  }
  // Without pairwise both matrices stay empty, 0 x 0, and are still part of the result, so the
  // list has the same names either way.
  Rcpp::NumericMatrix thePairPhi;
  Rcpp::NumericMatrix thePairAsLarge;
  if (pairwise) {
    // The table's permutations have moved the generator on. Setting the seed again makes the
    // pairwise counts independent of how many numbers the table drew.
    theModel->SetSeed(seed);
    const PairwiseAmova thePairs =
        CalcPairwiseAmova(theDistances, theDesign, randomizations, theModel->Rng(), theModel->GetNumJobs());
    const auto theNumPops = static_cast<int>(thePairs.mNumPops);
    thePairPhi = Rcpp::NumericMatrix(theNumPops, theNumPops);
    thePairAsLarge = Rcpp::NumericMatrix(theNumPops, theNumPops);
    for (int p = 0; p < theNumPops; ++p) {
      for (int q = 0; q < theNumPops; ++q) {
        // The diagonal is skipped: a population is not compared with itself, and its cells keep
        // the 0 the matrix was made with.
        if (p == q) continue;
        const AmovaPhi& thePair = thePairs.At(static_cast<std::size_t>(p), static_cast<std::size_t>(q));
        thePairPhi(p, q) = thePair.mValue;
        thePairAsLarge(p, q) = static_cast<double>(thePair.mNumAsLarge);
      }
    }
    // R accepts row and column names only when there is one for each population, so thePopNames
    // must match the design in number and order. The labels go on thePairPhi alone; thePairAsLarge
    // has the same layout.
    const Rcpp::CharacterVector theLabels(thePopNames.begin(), thePopNames.end());
    Rcpp::rownames(thePairPhi) = theLabels;
    Rcpp::colnames(thePairPhi) = theLabels;
  }
  return Rcpp::List::create(
      Rcpp::Named("table") = Rcpp::DataFrame::create(
          Rcpp::Named("source") = theSource, Rcpp::Named("df") = theDf, Rcpp::Named("SSD") = theSsd,
          Rcpp::Named("MSD") = theMsd, Rcpp::Named("sigma2") = theSigma, Rcpp::Named("percent") = thePercent,
          Rcpp::Named("stringsAsFactors") = false),
      Rcpp::Named("phi") = thePhiName, Rcpp::Named("value") = thePhi, Rcpp::Named("as_large") = theAsLarge,
      Rcpp::Named("pair_phi") = thePairPhi, Rcpp::Named("pair_as_large") = thePairAsLarge);
}

// [[Rcpp::export(.theta)]]
Rcpp::List Theta(SEXP data, Rcpp::List options, std::vector<int> subset, long randomizations, long seed,
                 bool progress) {
  RDataset& theData = DataOf(Dataset(data));
  const std::unique_ptr<TessarinModel> theModel = LoadModel(theData, DataOptionsOf(options), nullptr);
  // The refusal is a message, or null when the model can be analysed; the same form is used for
  // the curve and the partitions. It is asked for before the progress starts.
  if (const char* theRefusal = ThetaRefusal(*theModel)) throw UsageError(theRefusal);
  const int theNumPops = theModel->mPops.GetNumParts();
  Combination theSelection;
  // An empty subset means all populations, which are added as 0 to n - 1.
  if (subset.empty()) {
    for (int p = 0; p < theNumPops; ++p) theSelection.Add(static_cast<unsigned int>(p));
  } else {
    for (const int thePop : subset) {
      // R counts populations from 1 and the selection from 0. The range is tested first, because
      // the cast to unsigned would turn population 0 into a huge number.
      if (thePop < 1 || thePop > theNumPops) {
        throw UsageError("subset: there is no population " + std::to_string(thePop) + ", the data have " +
                         std::to_string(theNumPops));
      }
      if (theSelection.Member(static_cast<unsigned int>(thePop - 1))) {
        throw UsageError("subset: population " + std::to_string(thePop) + " is listed twice");
      }
      theSelection.Add(static_cast<unsigned int>(thePop - 1));
    }
    if (theSelection.Size() < 2) throw UsageError(std::string("subset: ") + kThetaTooFewPops);
    // Sorting makes the order of the argument irrelevant: the subset 3, 1 becomes members 0, 2,
    // just as 1, 3 does.
    theSelection.Sort();
  }
  RProgress theProgress(progress, "randomizations");
  theModel->SetProgress(&theProgress);
  theModel->SetSeed(seed);
  std::ostringstream theText;
  std::string thePValue;
  // Theta is the return value and its P value comes back as text through the pointer; theText
  // collects the report, which R gets whole.
  const double theTheta = theModel->CalcThetaChoiceLoop(theText, theSelection,
                                                        static_cast<unsigned int>(randomizations), &thePValue);
  return Rcpp::List::create(Rcpp::Named("theta") = theTheta, Rcpp::Named("p") = thePValue,
                            Rcpp::Named("text") = theText.str());
}

// The text of the table of diversity against the number of loci.
// [[Rcpp::export(.diversity_curve)]]
std::string DiversityCurve(SEXP data, Rcpp::List options, int samplings, long seed, bool progress) {
  RDataset& theData = DataOf(Dataset(data));
  const std::unique_ptr<TessarinModel> theModel = LoadModel(theData, DataOptionsOf(options), nullptr);
  if (const char* theRefusal = PlotRefusal(*theModel)) throw UsageError(theRefusal);
  RProgress theProgress(progress, "samplings");
  theModel->SetProgress(&theProgress);
  // The seed is set on the model before the sampling starts, so that the same data, options and
  // seed draw the same loci.
  theModel->SetSeed(seed);
  std::ostringstream theText;
  theModel->PlotDiv(samplings, theText);
  return theText.str();
}

// [[Rcpp::export(.partitions)]]
Rcpp::List Partitions(SEXP data, Rcpp::List options, long randomizations, long seed, bool progress) {
  RDataset& theData = DataOf(Dataset(data));
  const std::unique_ptr<TessarinModel> theModel = LoadModel(theData, DataOptionsOf(options), nullptr);
  if (const char* theRefusal = PartitionsRefusal(*theModel)) throw UsageError(theRefusal);
  RProgress theProgress(progress, "randomizations");
  theModel->SetProgress(&theProgress);
  theModel->SetSeed(seed);
  std::ostringstream theText;
  int theObserved = 0;
  // The total is returned and the observed number comes back through the pointer, so theObserved
  // is read only after this call.
  const int theTotal =
      theModel->FindPartsLoop(theText, static_cast<unsigned int>(randomizations), &theObserved);
  return Rcpp::List::create(Rcpp::Named("observed") = theObserved, Rcpp::Named("total") = theTotal,
                            Rcpp::Named("text") = theText.str());
}

// The clone calling: each isolate's population, MLG and MLL (and pgen and
// psex as logarithms when asked), in data order, and the merge distances and
// suggested threshold of each linkage. threshold < 0: the MLLs are the MLGs.
// [[Rcpp::export(.clones)]]
Rcpp::List Clones(SEXP data, Rcpp::List options, std::string method, std::string repeats, double threshold,
                  std::string algorithm, bool pgen, bool pgen_by_population, bool psex_multiple) {
  RDataset& theData = DataOf(Dataset(data));
  DatasetNames theNames;
  const std::unique_ptr<TessarinModel> theModel = LoadModel(theData, DataOptionsOf(options), &theNames);
  CloneCallSettings theSettings;
  // The method, threshold and algorithm used here are this function's own arguments. The options
  // list has entries for a threshold and an algorithm too, which go to LoadModel with the other
  // data options, so the two sets must not be mixed up.
  theSettings.mDistance = ResolveDistanceSettings(DistanceOptions{method, repeats}, *theModel);
  const std::optional<Linkage> theLinkage = LinkageFromKeyword(algorithm);
  if (!theLinkage) throw UsageError("algorithm: give farthest, average or nearest");
  theSettings.mLinkage = *theLinkage;
  // A threshold of 0 is a real one and is passed on; only a negative value leaves mThreshold
  // unset.
  if (threshold >= 0.0) theSettings.mThreshold = threshold;
  // Without pgen the two arguments that shape it, pgen_by_population and psex_multiple, have no
  // effect.
  if (pgen) theSettings.mPgen = PgenSettings{pgen_by_population, psex_multiple ? PsexForm::kMultiple : PsexForm::kSingle};
  const CloneCalling theCalling = CallClones(*theModel, theSettings);
  Rcpp::CharacterVector thePopulation;
  Rcpp::IntegerVector theMlg, theMll;
  // The bounds of a population are its first and last row, both included, so one of 3 isolates
  // from row 0 has bounds 0 and 2. Going through the populations in turn gives each row its
  // population's name; the rows must come out in data order, since mIsolates is returned beside
  // them unchanged.
  for (int p = 0; p < theModel->mPops.GetNumParts(); ++p) {
    int theFirst = 0;
    int theLast = 0;
    theModel->mPops.GetBounds(p, theFirst, theLast);
    for (int r = theFirst; r <= theLast; ++r) {
      thePopulation.push_back(theNames.mPopulations[static_cast<std::size_t>(p)]);
      // Genotypes and lineages are numbered from 0 in the calling and from 1 in R.
      theMlg.push_back(static_cast<int>(theCalling.mGenotypes.mOfRow[static_cast<std::size_t>(r)] + 1));
      theMll.push_back(static_cast<int>(theCalling.mLineageOfRow[static_cast<std::size_t>(r)] + 1));
    }
  }
  Rcpp::List theMerges;
  Rcpp::NumericVector theSuggested;
  // mSuggested is indexed like kLinkages, so a links a linkage's merges with its threshold. Both
  // results are named by the keyword, and R can look them up without knowing the order.
  for (std::size_t a = 0; a < std::size(kLinkages); ++a) {
    const std::vector<double>& theLinkageMerges = MergesOf(theCalling, kLinkages[a]);
    theMerges.push_back(Rcpp::NumericVector(theLinkageMerges.begin(), theLinkageMerges.end()),
                        LinkageKeyword(kLinkages[a]));
    theSuggested.push_back(theCalling.mSuggested[a], LinkageKeyword(kLinkages[a]));
  }
  // These stay at length 0 when pgen was not asked for, which R can tell from a column of values.
  Rcpp::NumericVector theLogPgen, theLogPsex;
  if (theCalling.mPgen) {
    theLogPgen = Rcpp::NumericVector(theCalling.mPgen->mLogPgen.begin(), theCalling.mPgen->mLogPgen.end());
    theLogPsex = Rcpp::NumericVector(theCalling.mPgen->mLogPsex.begin(), theCalling.mPgen->mLogPsex.end());
  }
  return Rcpp::List::create(Rcpp::Named("isolate") = theNames.mIsolates, Rcpp::Named("population") = thePopulation,
                            Rcpp::Named("MLG") = theMlg, Rcpp::Named("MLL") = theMll,
                            Rcpp::Named("log_pgen") = theLogPgen, Rcpp::Named("log_psex") = theLogPsex,
                            Rcpp::Named("merges") = theMerges, Rcpp::Named("suggested") = theSuggested);
}

// A tree of the isolates (or populations) as the tree command builds it: the
// Newick text of the tree of the data, with the bootstrap support of its
// branches, and the Newick text of every bootstrap tree in order.
// [[Rcpp::export(.tree)]]
Rcpp::List Tree(SEXP data, Rcpp::List options, std::string method, std::string repeats, std::string algorithm,
                double bootstraps, bool populations, bool no_negative, long seed, bool progress) {
  RDataset& theData = DataOf(Dataset(data));
  const RDataOptions theOptions = DataOptionsOf(options);
  DatasetNames theNames;
  const std::unique_ptr<TessarinModel> theModel = LoadModel(theData, theOptions, &theNames);
  TreeRunSettings theSettings;
  const std::optional<TreeAlgorithm> theAlgorithm = AlgorithmFromKeyword(algorithm);
  if (!theAlgorithm) throw UsageError("algorithm: give upgma or nj");
  theSettings.mTree.mAlgorithm = *theAlgorithm;
  // Asking for no negative branches with UPGMA is refused rather than ignored, so the caller
  // learns that the argument would do nothing.
  if (no_negative && *theAlgorithm != TreeAlgorithm::kNj) {
    throw UsageError("no_negative: only neighbour-joining (algorithm = \"nj\") makes negative branches");
  }
  theSettings.mTree.mNoNegative = no_negative;
  // The count comes as a double and any fraction is dropped: 99.5 gives 99 trees. It must not be
  // negative, as std::size_t has no room for that.
  theSettings.mNumBootstraps = static_cast<std::size_t>(bootstraps);
  theSettings.mDistance = ResolveDistanceSettings(DistanceOptions{method, repeats}, *theModel);
  theSettings.mBetweenPopulations = populations;
  theSettings.mNumJobs = theOptions.mNumJobs;
  // The names label the tips, so they must be those of the units the distances are between and in
  // the same order. populations sets both this choice and mBetweenPopulations, which have to
  // agree.
  theSettings.mNames = populations ? theNames.mPopulations : theNames.mIsolates;
  if (populations && !IsFrequencyMethod(theSettings.mDistance.mMethod)) {
    throw UsageError("between populations: the " + method +
                     " distance compares isolates only; use prevosti, rogers, edwards, nei or reynolds");
  }
  const std::size_t theMinUnits = MinTreeUnits(*theAlgorithm);
  // The number of names is the number of units. Too few are refused here, before the distance
  // terms are computed; the least number depends on the algorithm.
  if (theSettings.mNames.size() < theMinUnits) {
    throw UsageError(std::string("the data have ") + std::to_string(theSettings.mNames.size()) +
                     (populations ? " population(s)" : " isolate(s)") + "; a tree by " + algorithm +
                     " needs at least " + std::to_string(theMinUnits));
  }
  const LocusDistanceTerms theTerms = TreeDistanceTerms(*theModel, theSettings);
  RunContext theContext;
  theContext.mSeed = seed;
  std::vector<std::string> theBootstrapTrees;
  // With no bootstrap trees there would be a total of 0 to report against, so the progress is
  // switched off.
  RProgress theProgress(progress && theSettings.mNumBootstraps > 0, "bootstrap trees");
  // BuildTree calls the function with each bootstrap tree and returns the tree of the data. The
  // texts are kept in the order of the calls, as iReplicate serves only the progress: replicate 0
  // is reported as 1 done. Each tree becomes text at once, so no bootstrap tree is held after its
  // call.
  const PhyloTree theTree =
      BuildTree(theTerms, theContext, theSettings, [&](std::size_t iReplicate, const PhyloTree& iReplicateTree) {
        theBootstrapTrees.push_back(NewickText(iReplicateTree, theSettings.mNames));
        theProgress.Update(static_cast<long>(iReplicate + 1), static_cast<long>(theSettings.mNumBootstraps));
      });
  return Rcpp::List::create(Rcpp::Named("tree") = NewickText(theTree, theSettings.mNames),
                            Rcpp::Named("bootstrap") = theBootstrapTrees);
}
