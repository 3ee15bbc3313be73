// tessarin pieces: how a run is cut into pieces. Given the number of pieces
// and the run's options, it prints one --replicates range a line, the
// randomizations (or samplings) shared out as evenly as whole numbers allow
// (the first pieces take one more), so a workflow needs no arithmetic of its
// own; given --regions DATA, it adds a line "region CHROM" for each
// chromosome of the SNP data file, in the file's order.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <memory>
#include <span>
#include <ostream>
#include <string>
#include <vector>

#include "cli/CliCommand.h"
#include "cli/UsageError.h"
#include "formats/DataFileFormat.h"
#include "formats/VcfReader.h"

namespace {

// The value of the option iName among a command's options, or 0.
long ValueOf(const std::vector<std::string>& iOptions, const std::string& iName) {
  for (std::size_t k = 0; k < iOptions.size(); ++k) {
    std::string theValue;
    if (iOptions[k] == iName && k + 1 < iOptions.size()) theValue = iOptions[k + 1];
    if (iOptions[k].rfind(iName + "=", 0) == 0) theValue = iOptions[k].substr(iName.size() + 1);
    if (theValue.empty()) continue;
    if (theValue.size() > 10 || theValue.find_first_not_of("0123456789") != std::string::npos) {
      throw UsageError(iName + ": '" + theValue + "' is not a number");
    }
    return std::stol(theValue);
  }
  return 0;
}

// The number of replicates among a command's options: the larger of
// --randomizations and --samplings (a piece's range cuts both); 0 when
// neither is there.
long ReplicatesOf(const std::vector<std::string>& iOptions) {
  return std::max(ValueOf(iOptions, "--randomizations"), ValueOf(iOptions, "--samplings"));
}

// The chromosomes of a SNP data file, in the order they first appear.
std::vector<std::string> ChromosomesOf(const std::string& iPath) {
  std::vector<std::string> theChroms;
  ReadVcf(iPath, [](const VcfSamples&) {}, [&](const VcfSite& iSite, std::span<const int>) {
    if (std::find(theChroms.begin(), theChroms.end(), iSite.mChrom) == theChroms.end()) {
      theChroms.push_back(iSite.mChrom);
    }
  });
  return theChroms;
}

}  // namespace

CliCommand AddPiecesCommand(CLI::App& ioTool) {
  struct Options {
    long mCount = 0;
    std::string mRegionsData;
    std::vector<std::string> mRunOptions;
  };
  auto theOptions = std::make_shared<Options>();
  CLI::App* theCommand = ioTool.add_subcommand(
      "pieces", "Print the --replicates ranges that cut a run into COUNT pieces, one a line");
  theCommand->add_option("COUNT", theOptions->mCount, "How many pieces")
      ->required()
      ->check(CLI::Range(1L, kMaxRandomizations).description(""))
      ->type_name("COUNT");
  theCommand->add_option("--regions", theOptions->mRegionsData,
                         "Also a line 'region CHROM' for each chromosome of this SNP data file (runs with --windows)")
      ->type_name("DATA");
  theCommand->add_option("OPTIONS", theOptions->mRunOptions, "The run's options after --, e.g. -- --randomizations 999")
      ->type_name("OPTIONS...");

  const auto theRun = [theOptions](const CliIo& iIo) {
    const long theNum = ReplicatesOf(theOptions->mRunOptions);
    const bool hasRegions = !theOptions->mRegionsData.empty();
    if (theNum == 0 && !hasRegions) {
      throw UsageError("the run's options hold no --randomizations or --samplings to cut into pieces");
    }
    const long theCount = std::min(theOptions->mCount, theNum);
    long theFirst = 1;
    for (long k = 0; k < theCount; ++k) {
      const long theSize = theNum / theCount + (k < theNum % theCount ? 1 : 0);
      iIo.mOut << theFirst << "-" << theFirst + theSize - 1 << "\n";
      theFirst += theSize;
    }
    if (hasRegions) {
      if (DataFileFormat(theOptions->mRegionsData) != DataFormat::kVcf) {
        throw UsageError("--regions: " + theOptions->mRegionsData + " is no VCF or BCF file");
      }
      for (const std::string& theChrom : ChromosomesOf(theOptions->mRegionsData)) iIo.mOut << "region " << theChrom << "\n";
    }
    return 0;
  };
  return {theCommand, theRun};
}
