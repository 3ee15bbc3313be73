/*
 * Turns --threshold and --algorithm into multilocus lineages, which a command uses in place of
 * genotypes or for its clone correction. AddCloneOptions registers the options and stores two
 * callbacks in the dataset options, one for each store, so the merging happens during loading,
 * when the genotypes are known. Both callbacks take the same path: settings from the option text,
 * grouping of rows into genotypes, distances between genotypes, and lineages given back per row.
 * An empty result means that no threshold was given. The callbacks refer to the CloneOptions
 * object, which must therefore stay in place for as long as the command.
 */
#include "cli/CloneOptions.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <vector>

#include "cli/UsageError.h"
#include "snp/PackedGenotypes.h"

namespace {

// The message of a threshold that is no finite number of 0 or more, or "".
std::string ThresholdMistake(const std::string& iText) {
  double theValue = 0.0;
  const char* theEnd = iText.data() + iText.size();
  const auto [thePtr, theError] = std::from_chars(iText.data(), theEnd, theValue);
  // Each test catches something else: "0.2x" stops before theEnd, "1e999" sets an error, "inf" and
  // "nan" are parsed without error and need isfinite, and "-1" is negative. Plain "0" passes.
  if (iText.empty() || theError != std::errc() || thePtr != theEnd || !std::isfinite(theValue) || theValue < 0.0) {
    return "'" + iText + "' is not a distance of 0 or more";
  }
  return "";
}

}  // namespace

double ParseThreshold(const std::string& iText) {
  const std::string theMistake = ThresholdMistake(iText);
  if (!theMistake.empty()) throw UsageError("--threshold: " + theMistake);
  return std::stod(iText);
}

CLI::Option* AddThresholdOptions(CLI::App& ioCommand, CloneOptions& oOptions, const std::string& iThresholdHelp) {
  // CLI11 takes a non-empty string from a validator as the error message, so a bad distance is
  // refused while the command line is parsed.
  CLI::Option* theThreshold =
      ioCommand.add_option("--threshold", oOptions.mThreshold, iThresholdHelp)
          ->check(CLI::Validator([](std::string& ioText) { return ThresholdMistake(ioText); }, "D", ""))
          ->type_name("D");
  // Taken from the same list that LinkageFromKeyword has to understand, so the keywords accepted
  // here and the ones resolved later stay in step.
  std::vector<std::string> theKeywords;
  for (const Linkage theLinkage : kLinkages) theKeywords.emplace_back(LinkageKeyword(theLinkage));
  ioCommand
      .add_option("--algorithm", oOptions.mAlgorithm,
                  "How --threshold merges: farthest (complete linkage), average or nearest neighbour (single "
                  "linkage) (default farthest)")
      ->check(CLI::IsMember(theKeywords))
      ->type_name("ALGORITHM")
      ->needs(theThreshold);
  return theThreshold;
}

void AddCloneOptions(CLI::App& ioCommand, CloneOptions& oOptions, DatasetOptions& ioDataset,
                     const DistanceOptions* iShared, LineageUse iUse) {
  CLI::Option* theThreshold = AddThresholdOptions(
      ioCommand, oOptions,
      iUse == LineageUse::kCounted
          ? "Merge multilocus genotypes closer than D into multilocus lineages, which take their place"
          : "With --clone-correct: keep one isolate per multilocus lineage, genotypes merged while closer than D");
  // Runs during parsing, so the flag is set before the command starts to load its data.
  theThreshold->each([&ioDataset](const std::string&) { ioDataset.mHasThreshold = true; });
  // A threshold here acts only through the clone correction.
  if (iUse == LineageUse::kCloneCorrection) theThreshold->needs(ioCommand.get_option("--clone-correct"));
  // With iShared the command has its own distance options, and registering --method a second time
  // would make CLI11 throw. Otherwise they are added here and tied to --threshold, as nothing else
  // would use them. mDistance then points into oOptions itself, so a copy of oOptions would still
  // refer to the original.
  if (iShared != nullptr) {
    oOptions.mDistance = iShared;
  } else {
    AddDistanceOptions(ioCommand, oOptions.mOwnDistance, "diss");
    oOptions.mDistance = &oOptions.mOwnDistance;
    ioCommand.get_option("--method")->needs(theThreshold);
    ioCommand.get_option("--repeats")->needs(theThreshold);
  }
  // The options live as long as the command, so the loading may call back.
  // Lineages that merge no genotypes are the genotypes: the command then
  // writes what it writes without a threshold.
  ioDataset.mLineages = [&oOptions](const TessarinModel& iModel) { return MergedLineages(oOptions, iModel); };
  // The same lineages on the store of SNP data.
  ioDataset.mPackedLineages = [&oOptions](const PackedGenotypes& iData, unsigned int iNumJobs) {
    return MergedPackedLineages(oOptions, iData, iNumJobs);
  };
}

std::vector<unsigned int> MergedLineages(const CloneOptions& iOptions, const TessarinModel& iModel) {
  const std::optional<LineageSettings> theSettings = ResolveLineageSettings(iOptions, iModel);
  if (!theSettings) return {};
  const GenotypeGroups theGenotypes = GroupGenotypes(iModel);
  // One row stands for each genotype, so the matrix grows with the number of genotypes and not of
  // isolates; MergedLineagesOfRows then spreads the lineages over all rows.
  const DistanceMatrix theDistances = GenotypeDistances(iModel, theSettings->mDistance, theGenotypes.mFirstRows);
  return MergedLineagesOfRows(theGenotypes, theDistances, *theSettings);
}

std::vector<unsigned int> MergedPackedLineages(const CloneOptions& iOptions, const PackedGenotypes& iData,
                                               unsigned int iNumJobs) {
  // Same steps as MergedLineages, but the settings are resolved here, because SNP data need only
  // the number of sites and no model.
  if (iOptions.mThreshold.empty()) return {};
  LineageSettings theSettings;
  theSettings.mThreshold = ParseThreshold(iOptions.mThreshold);
  theSettings.mLinkage = LinkageFromKeyword(iOptions.mAlgorithm).value();
  theSettings.mDistance = ResolveSnpDistanceSettings(*iOptions.mDistance, iData.NumSites());
  const GenotypeGroups theGenotypes = GroupGenotypes(iData);
  const DistanceMatrix theDistances = GenotypeDistances(iData, theSettings.mDistance.mMethod, theGenotypes, iNumJobs);
  return MergedLineagesOfRows(theGenotypes, theDistances, theSettings);
}

std::optional<LineageSettings> ResolveLineageSettings(const CloneOptions& iOptions, const TessarinModel& iModel) {
  // Having no threshold is the normal case and no mistake, which is why the result is optional.
  if (iOptions.mThreshold.empty()) return std::nullopt;
  LineageSettings theSettings;
  theSettings.mThreshold = ParseThreshold(iOptions.mThreshold);
  theSettings.mLinkage = LinkageFromKeyword(iOptions.mAlgorithm).value();
  // mDistance is set by AddCloneOptions; a caller that registers only AddThresholdOptions has to
  // point it at its distance options before coming here.
  theSettings.mDistance = ResolveDistanceSettings(*iOptions.mDistance, iModel);
  return theSettings;
}
