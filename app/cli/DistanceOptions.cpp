/*
 * Turns the typed --method and --repeats into DistanceSettings and refuses combinations that make
 * no sense. AddDistanceOptions binds the two strings to the parser; after the parse,
 * ParseDistanceOptions checks them without the data, and ResolveDistanceSettings runs that same
 * parse again and adds the check that needs the number of loci. SNP data enter through
 * ResolveSnpDistanceSettings, which refuses bruvo first, so that the user is not asked for repeat
 * lengths that could not help.
 */
#include "cli/DistanceOptions.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <vector>

#include "cli/UsageError.h"
#include "data/TessarinModel.h"

namespace {

// Cuts the text at its commas, so "2,2,4" gives {2, 2, 4}. After a comma the loop goes round once
// more even at the text's end, where the item is empty: "2,4," is refused just as "" and "2,,4"
// are.
std::vector<double> ParseRepeats(const std::string& iText) {
  std::vector<double> theRepeats;
  std::string::size_type thePos = 0;
  while (true) {
    const std::string::size_type theComma = iText.find(',', thePos);
    const std::string theItem = iText.substr(thePos, theComma == std::string::npos ? std::string::npos : theComma - thePos);
    double theValue = 0.0;
    const char* theEnd = theItem.data() + theItem.size();
    const auto [thePtr, theError] = std::from_chars(theItem.data(), theEnd, theValue);
    // from_chars stops without an error at the first character it cannot use, so "2x" is caught by
    // thePtr falling short of theEnd. It also reads "nan" and "inf": the negated comparison
    // refuses the first, isfinite the second.
    if (theItem.empty() || theError != std::errc() || thePtr != theEnd || !(theValue > 0) || !std::isfinite(theValue)) {
      throw UsageError("--repeats: '" + iText + "' is not a list of positive repeat lengths such as 2,2,4");
    }
    theRepeats.push_back(theValue);
    if (theComma == std::string::npos) return theRepeats;
    thePos = theComma + 1;
  }
}

}  // namespace

void AddDistanceOptions(CLI::App& ioCommand, DistanceOptions& oOptions, const char* iDefault) {
  std::vector<std::string> theKeywords;
  for (const DistanceMethod theMethod :
       {DistanceMethod::kDiss, DistanceMethod::kPrevosti, DistanceMethod::kRogers, DistanceMethod::kEdwards,
        DistanceMethod::kNei, DistanceMethod::kReynolds, DistanceMethod::kBruvo}) {
    theKeywords.emplace_back(MethodKeyword(theMethod));
  }
  CLI::Option* theMethod =
      ioCommand
          .add_option("--method", oOptions.mMethod,
                      "The distance: diss (the relaxed distance summed over loci), prevosti, rogers, edwards, nei, "
                      "reynolds or bruvo (with --repeats)" +
                          std::string(iDefault != nullptr ? std::string(" (default ") + iDefault + ")" : ""))
          ->check(CLI::IsMember(theKeywords))
          ->type_name("METHOD");
  if (iDefault != nullptr) {
    // The default goes into the bound string itself, which the parse overwrites when --method is
    // given.
    oOptions.mMethod = iDefault;
  } else {
    theMethod->required();
  }
  ioCommand.add_option("--repeats", oOptions.mRepeats,
                       "Bruvo's distance: the repeat length of every locus in base pairs, e.g. 2,2,4")
      ->type_name("R1,R2,...");
}

DistanceSettings ResolveDistanceSettings(const DistanceOptions& iOptions, const TessarinModel& iModel) {
  return ResolveDistanceSettings(iOptions, iModel.GetNumCols());
}

void RefuseBruvoOnSnpData(const DistanceOptions& iOptions) {
  if (MethodFromKeyword(iOptions.mMethod) == DistanceMethod::kBruvo) {
    throw UsageError("--method bruvo: Bruvo's distance counts repeat units of microsatellite alleles, which SNP data "
                     "do not have; use diss, prevosti, rogers, edwards, nei or reynolds");
  }
}

DistanceSettings ResolveSnpDistanceSettings(const DistanceOptions& iOptions, std::size_t iNumLoci) {
  RefuseBruvoOnSnpData(iOptions);
  return ResolveDistanceSettings(iOptions, iNumLoci);
}

DistanceSettings ParseDistanceOptions(const DistanceOptions& iOptions) {
  DistanceSettings theSettings;
  // Relies on the IsMember check of AddDistanceOptions: value() on an unknown keyword would not
  // end in a UsageError.
  theSettings.mMethod = MethodFromKeyword(iOptions.mMethod).value();
  const bool isBruvo = theSettings.mMethod == DistanceMethod::kBruvo;
  if (!isBruvo && !iOptions.mRepeats.empty()) throw UsageError("--repeats: only the bruvo method uses repeat lengths");
  if (!isBruvo) return theSettings;
  if (iOptions.mRepeats.empty()) {
    throw UsageError("--method bruvo needs --repeats, the repeat length of every locus");
  }
  theSettings.mRepeats = ParseRepeats(iOptions.mRepeats);
  return theSettings;
}

DistanceSettings ResolveDistanceSettings(const DistanceOptions& iOptions, std::size_t iNumLoci) {
  DistanceSettings theSettings = ParseDistanceOptions(iOptions);
  // The other methods leave mRepeats empty, so the count matters for bruvo alone: 2,2,4 on data
  // with 4 loci is refused.
  if (theSettings.mMethod == DistanceMethod::kBruvo && theSettings.mRepeats.size() != iNumLoci) {
    throw UsageError("--repeats: " + std::to_string(theSettings.mRepeats.size()) + " repeat lengths given, but the data have " +
                     std::to_string(iNumLoci) + " loci");
  }
  return theSettings;
}
