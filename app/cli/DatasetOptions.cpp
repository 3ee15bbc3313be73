/*
 * Declares the shared options and turns them into a loaded model, the names of its rows and
 * populations, and a run context. Loading has two steps: ReadCommandContent reads the file and
 * regroups it by a population map, and LoadContentDataset builds the model, then applies
 * exclusions, groups, lineages and clone correction. That order matters, because group sizes are
 * checked against what the exclusions left and lineages are listed by the rows present before the
 * correction. Options that do not fit end in a UsageError, while the program's own errors in
 * reading the data are announced on the error stream and passed on.
 */
#include "cli/DatasetOptions.h"

#include <CLI/CLI.hpp>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <random>
#include <system_error>
#include <vector>

#include "runs/DataFileReading.h"
#include "formats/DataFormats.h"
#include "formats/PopMap.h"
#include "cli/UsageError.h"

namespace {

// Where the model's console messages go during a command's run: nowhere, as
// the command line shows its own progress.
std::ostream& SilentConsole() {
  // A stream with a null buffer is in a failed state, so whatever is written to it is dropped. It
  // is static so that the reference stays valid after the return.
  static std::ostream theSilent(nullptr);
  return theSilent;
}


// The sizes of a foreign file's populations counting only the rows kept; a
// population left with no row is dropped.
std::vector<int> KeptPopulationSizes(const ImportedData& iImport, const std::vector<bool>& iKeptRows) {
  std::vector<int> theSizes;
  // Runs on from one population to the next, since their rows follow each other in the file;
  // iKeptRows must have an entry for each of these rows. With sizes 3,2 and only rows 1 and 3
  // kept, the result is the single size 2.
  std::size_t theRow = 0;
  for (const int theSize : iImport.mPopSizes) {
    int theKept = 0;
    for (int k = 0; k < theSize; ++k) theKept += iKeptRows[theRow++] ? 1 : 0;
    if (theKept > 0) theSizes.push_back(theKept);
  }
  return theSizes;
}

// The names of the rows kept and of the populations: from a foreign file
// where it has them, else numbers from 1 (a row keeps its number in the file).
DatasetNames NamesOfRows(const std::optional<ImportedData>& iImport, const std::vector<bool>& iKeptRows,
                         bool iIsFilePops, int iNumPops) {
  DatasetNames theNames;
  std::size_t theRow = 0;
  for (std::size_t i = 0; i < iKeptRows.size(); ++i) {
    if (iKeptRows[i]) theNames.mIsolates.push_back(iImport ? iImport->mIsolateNames[i] : std::to_string(i + 1));
  }
  // Groups that do not come from the file get numbers for names, and no regions.
  if (!iIsFilePops) {
    for (int p = 1; p <= iNumPops; ++p) theNames.mPopulations.push_back(std::to_string(p));
    return theNames;
  }
  for (std::size_t p = 0; p < iImport->mPopSizes.size(); ++p) {
    bool isKept = false;
    // The flag is read first so that theRow advances for each row; with the operands swapped, the
    // short circuit would skip the increment once a row was kept, and later populations would look
    // at the wrong rows.
    for (int k = 0; k < iImport->mPopSizes[p]; ++k) isKept = iKeptRows[theRow++] || isKept;
    // Populations without a kept row are dropped by the same rule as in KeptPopulationSizes, so
    // names, regions and sizes stay in step.
    if (isKept) theNames.mPopulations.push_back(iImport->mPopNames[p]);
    if (isKept && !iImport->mRegionOfPop.empty()) theNames.mRegions.push_back(iImport->mRegionOfPop[p]);
  }
  return theNames;
}

// The imported data grouped by the map at iPath. The map's mistakes and its
// mismatches with the data are mistakes of the option, as for --populations.
ImportedData GroupByMapFile(const std::string& iPath, const std::optional<ImportedData>& iImport, std::ostream& ioErr) {
  if (!iImport) throw UsageError("--pop-map: the isolates of a file in the program's own format have no names");
  const PopMapGrouping theGrouping = ReadPopMapGrouping(iPath, iImport->mIsolateNames, ioErr);
  // Covers the regrouping alone, as ReadPopMapGrouping has already turned its own parse errors
  // into UsageErrors.
  try {
    return RegroupImport(*iImport, theGrouping);
  } catch (const yarl::ParseError& theError) {
    throw UsageError(std::string("--pop-map: ") + theError.what());
  }
}

}  // namespace

PopMapGrouping ReadPopMapGrouping(const std::string& iPath, const std::vector<std::string>& iNames, std::ostream& ioErr) {
  // Selects the overload of is_directory that does not throw: a path that cannot be examined
  // counts as no folder, and the test of the opened stream decides.
  std::error_code theIgnored;
  std::ifstream theFile(iPath, std::ios::binary);
  // A folder opens as a stream on some systems; it is no map.
  if (std::filesystem::is_directory(iPath, theIgnored) || !theFile.is_open()) {
    throw UsageError("--pop-map: cannot open " + iPath);
  }
  const std::string theText{std::istreambuf_iterator<char>(theFile), std::istreambuf_iterator<char>()};
  try {
    PopMapGrouping theGrouping = GroupByPopMap(ParsePopMap(theText), iNames);
    if (theGrouping.mNumLeftOut > 0) {
      ioErr << "--pop-map: " << theGrouping.mNumLeftOut << (theGrouping.mNumLeftOut == 1 ? " isolate" : " isolates")
            << " of the data not in the map left out" << std::endl;
    }
    return theGrouping;
  } catch (const yarl::ParseError& theError) {
    throw UsageError(std::string("--pop-map: ") + theError.what());
  }
}

void AddDatasetOptions(CLI::App& ioCommand, DatasetOptions& oOptions) {
  ioCommand.add_option("DATA", oOptions.mDataPath, "The data file")->required()->type_name("FILE");
  ioCommand.add_option("--linkage-groups", oOptions.mLinkageGroups,
                       "Sizes of consecutive linkage groups, in locus order, e.g. 3,2,3 (default: one group per locus)")
      ->type_name("SIZES");
  ioCommand.add_option("--populations", oOptions.mPopulations,
                       "Sizes of consecutive populations, in isolate order, e.g. 15,13,12 (default: one "
                       "population, or those of a GenAlEx, Genepop or FSTAT file)")
      ->type_name("SIZES");
  ioCommand.add_option("--pop-map", oOptions.mPopMapPath,
                       "Group the isolates by a file of two columns, isolate name and population name, one isolate "
                       "a line; isolates it does not name are left out")
      ->type_name("FILE");
  ioCommand.add_flag("--exclude-loci-with-missing", oOptions.mExcludeLoci, "Leave out every locus with missing data");
  ioCommand.add_flag("--exclude-isolates-with-missing", oOptions.mExcludeIsolates,
                     "Leave out every isolate with missing data");
  ioCommand.add_option("--output", oOptions.mOutputName,
                       "Name and place the result files as if the data file were NAME, e.g. results/run1")
      ->type_name("NAME");
  ioCommand.add_flag("--quiet", oOptions.mQuiet, "Show no progress");
  ioCommand.add_flag("--clone-correct", oOptions.mCloneCorrect,
                     "Keep only the first isolate of each multilocus genotype in each population");
  // The accepted words come from kDataFormats, so a format added there is accepted without a
  // change here; the help text below has to be changed by hand.
  std::vector<std::string> theKeywords;
  for (const DataFormat theFormat : kDataFormats) theKeywords.emplace_back(FormatKeyword(theFormat));
  ioCommand.add_option("--format", oOptions.mFormat,
                       "Read the data file as tessarin (the program's own format), genalex, genepop, fstat or vcf "
                       "(VCF or BCF, plain or bgzip-compressed; default: from the extension .gen, .genepop, .csv, "
                       ".dat, .fstat, .vcf, .vcf.gz or .bcf, else from the content)")
      ->check(CLI::IsMember(theKeywords))
      ->type_name("FORMAT");
}

std::vector<int> ParseSizeList(const std::string& iText, const char* iOption, const char* iWhat) {
  std::vector<int> theSizes;
  std::string::size_type thePos = 0;
  while (true) {
    const std::string::size_type theComma = iText.find(',', thePos);
    // A leading, doubled or trailing comma gives an empty item, which is refused below. For "3,2,"
    // the last thePos equals the length of the text, where substr still returns an empty string
    // instead of throwing.
    const std::string theItem = iText.substr(thePos, theComma == std::string::npos ? std::string::npos : theComma - thePos);
    const bool isDigits = !theItem.empty() && theItem.find_first_not_of("0123456789") == std::string::npos;
    // Nine digits at most: any size the data could need, and no overflow.
    if (!isDigits || theItem.size() > 9 || std::stol(theItem) == 0) {
      throw UsageError(std::string(iOption) + ": '" + iText + "' is not " + iWhat);
    }
    theSizes.push_back(std::stoi(theItem));
    if (theComma == std::string::npos) break;
    thePos = theComma + 1;
  }
  return theSizes;
}

void ApplyGrouping(Partition& ioGrouping, const std::string& iText, const char* iOption, int iNumElements,
                   int iMinGroups, const char* iElements) {
  // Without the option the grouping stays as the model has it.
  if (iText.empty()) return;
  const std::vector<int> theSizes = ParseSizeList(iText, iOption);
  long theSum = 0;
  for (const int theSize : theSizes) theSum += theSize;
  // The groups must cover the elements exactly: 3,2,3 fits 8 loci, while 3,2 adds up to 5 and is
  // refused.
  if (theSum != iNumElements) {
    throw UsageError(std::string(iOption) + ": the sizes add up to " + std::to_string(theSum) + " but the data have " +
                     std::to_string(iNumElements) + " " + iElements);
  }
  // A single element cannot be divided, so the minimum is waived for it. With a minimum of 2, the
  // list 1 passes for one locus, but the list 5 is refused for five loci.
  if (iNumElements > 1 && static_cast<int>(theSizes.size()) < iMinGroups) {
    throw UsageError(std::string(iOption) + ": at least " + std::to_string(iMinGroups) + " groups are needed");
  }
  ioGrouping.SetParts(theSizes);
}

std::vector<std::string> ShownPopulationNames(const std::vector<std::string>& iNames) {
  for (std::size_t p = 0; p < iNames.size(); ++p) {
    // One name that differs from its position is enough to show them all: 1,2,3 gives an empty
    // list, but 1,3, left when population 2 is dropped, is returned whole.
    if (iNames[p] != std::to_string(p + 1)) return iNames;
  }
  return {};
}

std::unique_ptr<TessarinModel> LoadCommandDataset(const DatasetOptions& iOptions, std::ostream& ioErr,
                                                  DatasetNames* oNames) {
  return LoadContentDataset(ReadCommandContent(iOptions, ioErr), iOptions, ioErr, oNames);
}

DataFileContent ReadCommandContent(const DatasetOptions& iOptions, std::ostream& ioErr) {
  // The lists are checked before the data file is read, so a mistyped list
  // is reported as such whatever the data.
  if (!iOptions.mLinkageGroups.empty()) ParseSizeList(iOptions.mLinkageGroups, "--linkage-groups");
  // The sizes are discarded, as the calls serve to throw on a mistyped list; ApplyGrouping parses
  // the text again once the number of elements is known.
  if (!iOptions.mPopulations.empty()) ParseSizeList(iOptions.mPopulations, "--populations");
  if (!iOptions.mPopulations.empty() && !iOptions.mPopMapPath.empty()) {
    throw UsageError("--pop-map: give either --populations or --pop-map");
  }

  DataFileContent theContent;
  try {
    theContent = ReadDataFileContent(iOptions.mDataPath, FormatFromKeyword(iOptions.mFormat));
  } catch (const yarl::Error&) {
    ioErr << "Error: The datafile cannot be loaded!" << std::endl;  // then the reason, as the session says it
    throw;
  }
  // The regrouped data replace the import, so the loading treats the map's populations like those
  // of a file: exclusions shrink them and they supply the names.
  if (!iOptions.mPopMapPath.empty()) theContent.mImport = GroupByMapFile(iOptions.mPopMapPath, theContent.mImport, ioErr);
  return theContent;
}

std::unique_ptr<TessarinModel> LoadContentDataset(const DataFileContent& iContent, const DatasetOptions& iOptions,
                                                  std::ostream& ioErr, DatasetNames* oNames) {
  // Repeated from ReadCommandContent because a caller may pass content it kept from an earlier
  // reading, together with other options.
  if (!iOptions.mLinkageGroups.empty()) ParseSizeList(iOptions.mLinkageGroups, "--linkage-groups");
  if (!iOptions.mPopulations.empty()) ParseSizeList(iOptions.mPopulations, "--populations");
  std::unique_ptr<TessarinModel> theModel;
  try {
    theModel = LoadDataFileContent(iContent, iOptions.mDataPath, ioErr);
  } catch (const yarl::Error&) {
    ioErr << "Error: The datafile cannot be loaded!" << std::endl;
    throw;
  }
  const std::optional<ImportedData>& theImport = iContent.mImport;
  theModel->SetConsole(SilentConsole());
  // The rows of the file that remain, for the populations and names of a foreign file.
  std::vector<bool> theKeptRows(theModel->GetNumRows(), true);
  if (iOptions.mExcludeIsolates) {
    // The flags are taken before ExcludeMissingIso, while the model's row numbers still match the
    // rows of the file.
    for (unsigned int i = 0; i < theModel->GetNumRows(); ++i) theKeptRows[i] = !theModel->IsRowMissing(i);
    if (!theModel->ExcludeMissingIso()) {
      throw UsageError(kEveryIsolateMissingMessage);
    }
  }
  if (iOptions.mExcludeLoci && !theModel->ExcludeMissingLoci()) {
    throw UsageError(kEveryLocusMissingMessage);
  }
  theModel->mDoMissingShuffle = iOptions.mFixMissing ? kMissing_Fixed : kMissing_Free;
  if (iOptions.mNumJobs != 0) theModel->SetNumJobs(iOptions.mNumJobs);
  // The counts are those after the exclusions: if one of 8 loci was left out, the sizes must add
  // up to 7. Linkage groups must number at least two, populations one.
  ApplyGrouping(theModel->mLinkages, iOptions.mLinkageGroups, "--linkage-groups",
                static_cast<int>(theModel->GetNumCols()), 2, "loci");
  ApplyGrouping(theModel->mPops, iOptions.mPopulations, "--populations", static_cast<int>(theModel->GetNumRows()), 1,
                "isolates");
  // False for the program's own format, which brings no import, and when --populations replaces
  // the groups of the file.
  const bool isFilePops = theImport.has_value() && iOptions.mPopulations.empty();
  if (isFilePops) theModel->mPops.SetParts(KeptPopulationSizes(*theImport, theKeptRows));
  DatasetNames theNames = NamesOfRows(theImport, theKeptRows, isFilePops, theModel->mPops.GetNumParts());
  // Names the data gave are shown wherever a population is; numbers need no second mention.
  theModel->mPopNames = ShownPopulationNames(theNames.mPopulations);
  // Found before the clone correction, which needs a lineage for each row then in the model. An
  // empty list means that nothing was merged, and the correction below goes by genotypes.
  if (iOptions.mLineages) theNames.mLineages = iOptions.mLineages(*theModel);
  if (iOptions.mCloneCorrect) {
    // Every population keeps its first isolate, so only isolates' names go.
    const bool isByLineage = !theNames.mLineages.empty();
    // Hides the flags of the same name above. These are indices into the rows left by the
    // exclusions, which is also the order of mIsolates and mLineages, and not rows of the file.
    const std::vector<unsigned int> theKeptRows = isByLineage
                                                      ? theModel->CloneCorrect(theNames.mLineages, "multilocus lineage")
                                                      : theModel->CloneCorrect();
    std::vector<std::string> theKeptNames;
    std::vector<unsigned int> theKeptLineages;
    for (const unsigned int theRow : theKeptRows) {
      theKeptNames.push_back(theNames.mIsolates[theRow]);
      // The numbers are carried over unchanged. The first isolate of a lineage in the data is also
      // the first in its population and is kept, so numbering by first isolate still holds:
      // 0,0,1,0 in one population becomes 0,1.
      if (isByLineage) theKeptLineages.push_back(theNames.mLineages[theRow]);
    }
    theNames.mIsolates = std::move(theKeptNames);
    theNames.mLineages = std::move(theKeptLineages);
  }
  if (oNames != nullptr) *oNames = std::move(theNames);
  if (!iOptions.mOutputName.empty()) theModel->SetDataName(iOptions.mOutputName);
  return theModel;
}

RunContext MakeCommandRunContext(const DatasetOptions& iOptions, bool iUsesRandomness, std::ostream& ioErr) {
  RunContext theContext;
  theContext.mDataPath = iOptions.mDataPath;
  theContext.mOutputBase = iOptions.mOutputName.empty() ? iOptions.mDataPath : iOptions.mOutputName;
  theContext.mIsStaged = true;
  // A seed that was given is kept even when the run uses no randomness. With neither a seed nor
  // randomness mSeed stays unset, which MakeRunRecord writes as "Seed: none".
  if (iOptions.mSeed != 0) {
    theContext.mSeed = iOptions.mSeed;
  } else if (iUsesRandomness) {
    std::random_device theEntropy;
    // Both ends are included, so a drawn seed is one that --seed accepts, and 0, the mark for no
    // seed, cannot come up.
    std::uniform_int_distribution<long> theSeeds(kMinSeed, kMaxSeed);
    theContext.mSeed = theSeeds(theEntropy);
    // Goes to the error stream, which keeps the report on standard output readable by a script.
    ioErr << "Seed: " << *theContext.mSeed << " (give --seed " << *theContext.mSeed << " to repeat this run)"
          << std::endl;
  }
  return theContext;
}
