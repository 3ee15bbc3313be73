// The options every command of the command line shares: the data file, how
// it is grouped and which of it is included, the seed, where the results go.
// They are the dialogue's settings as flags: a command loads the data file,
// applies the exclusions, then the group sizes (which count what remains,
// as the dialogue resets the groups when the data included change), then
// the clone correction.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "runs/AnalysisRun.h"
#include "runs/DataFileReading.h"
#include "data/TessarinModel.h"
#include "formats/PopMap.h"

namespace CLI {
class App;
}
class PackedGenotypes;

struct DatasetOptions {
  std::string mDataPath;        // the one positional argument
  std::string mOutputName;      // --output: results named as if this were the data file
  std::string mLinkageGroups;   // --linkage-groups as typed; empty: one group per locus
  std::string mPopulations;     // --populations as typed; empty: one population
  std::string mPopMapPath;      // --pop-map: a file naming each isolate's population
  bool mExcludeLoci = false;
  bool mExcludeIsolates = false;
  bool mFixMissing = false;
  long mSeed = 0;               // --seed; 0 when not given
  unsigned int mNumJobs = 0;    // --jobs; 0 when not given: every core the process may use
  bool mQuiet = false;
  bool mCloneCorrect = false;   // --clone-correct: one isolate per genotype in each population
  std::string mFormat;          // --format: a format's keyword; empty: judged from the content
  // The multilocus lineage of every row of the data as loaded, when the
  // command merges genotypes into lineages (cli/CloneOptions.h); it returns
  // an empty list when they stay the genotypes. Unset: no lineages.
  std::function<std::vector<unsigned int>(const TessarinModel&)> mLineages;
  // The same on the packed store of SNP data, the distances spread over
  // the jobs given.
  std::function<std::vector<unsigned int>(const PackedGenotypes&, unsigned int)> mPackedLineages;
  bool mHasThreshold = false;   // --threshold was given
};

// The names of a loaded dataset's isolates, row by row, and of its
// populations in order: from a foreign data file, or their numbers from 1.
struct DatasetNames {
  std::vector<std::string> mIsolates;
  std::vector<std::string> mPopulations;
  // The region of each population, from a GenAlEx file's regional data when
  // its populations are kept; else empty.
  std::vector<std::string> mRegions;
  // The multilocus lineage of each isolate kept, numbered from 0 by first
  // isolate, when DatasetOptions::mLineages (on the store, mPackedLineages)
  // gave lineages; else empty.
  std::vector<unsigned int> mLineages;
};

// The refusals of exclusions that would leave no data.
inline constexpr const char* kEveryIsolateMissingMessage =
    "--exclude-isolates-with-missing: every isolate has missing data, the dataset would be empty";
inline constexpr const char* kEveryLocusMissingMessage =
    "--exclude-loci-with-missing: every locus has missing data, the dataset would be empty";

// The smallest and largest seeds: the states of the generator.
inline constexpr long kMinSeed = 1;
inline constexpr long kMaxSeed = 2147483646;
// The most jobs --jobs accepts.
inline constexpr unsigned int kMaxJobs = 1024;

// Adds the options of the data, its grouping and exclusions, and the results
// names; the random options come from AddRandomOptions (cli/RandomOptions.h).
void AddDatasetOptions(CLI::App& ioCommand, DatasetOptions& oOptions);

// Sizes of consecutive groups from a list such as "3,2,3". Throws UsageError
// naming iOption for anything but positive whole numbers separated by
// commas, saying that iText is not iWhat.
std::vector<int> ParseSizeList(const std::string& iText, const char* iOption,
                               const char* iWhat = "a list of sizes such as 3,2,3");

// Divides iNumElements consecutive elements into groups of the sizes listed
// in iText (nothing when it is empty), as the grouping dialogue would;
// iMinGroups is the fewest groups the dialogue allows when there is more
// than one element. Throws UsageError naming iOption and iElements.
void ApplyGrouping(Partition& ioGrouping, const std::string& iText, const char* iOption, int iNumElements,
                   int iMinGroups, const char* iElements);

// The populations' names as result files show them: iNames, or none when
// they are only the populations' numbers from 1.
std::vector<std::string> ShownPopulationNames(const std::vector<std::string>& iNames);

// Reads the data file and applies the options. Parser warnings go to ioErr.
// Throws UsageError when the options do not fit the data, and the program's
// own errors when the data file cannot be read. The populations of a foreign
// data file are kept (those of the isolates that remain) unless
// --populations or --pop-map is given; the map groups the isolates it names
// and leaves the others out, saying how many on ioErr. The names go to
// *oNames when given.
// The grouping a population map file gives the isolates named iNames, the
// count of isolates it leaves out told on ioErr. Throws UsageError naming
// --pop-map for a map that cannot be read or does not fit the names.
PopMapGrouping ReadPopMapGrouping(const std::string& iPath, const std::vector<std::string>& iNames,
                                  std::ostream& ioErr);

std::unique_ptr<TessarinModel> LoadCommandDataset(const DatasetOptions& iOptions, std::ostream& ioErr,
                                                  DatasetNames* oNames = nullptr);

// The two steps of LoadCommandDataset: reading the data file (grouped by
// the map of --pop-map, if any), then loading that content and applying the
// other options. A front end that keeps the content loads it anew for every
// analysis this way.
DataFileContent ReadCommandContent(const DatasetOptions& iOptions, std::ostream& ioErr);
std::unique_ptr<TessarinModel> LoadContentDataset(const DataFileContent& iContent, const DatasetOptions& iOptions,
                                                  std::ostream& ioErr, DatasetNames* oNames = nullptr);

// The context of a run from the command line: staged result files, named
// from --output or the data file. When iUsesRandomness and no seed was given,
// a seed is drawn from the system's entropy source and told on ioErr, so the
// run can be repeated.
RunContext MakeCommandRunContext(const DatasetOptions& iOptions, bool iUsesRandomness, std::ostream& ioErr);
