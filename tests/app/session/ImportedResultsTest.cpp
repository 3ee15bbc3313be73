// Each fixture in a foreign format, opened in a session, gives result files
// identical to the byte with those of its tab-format twin whose populations
// were typed: the diversity run (with pairwise statistics) and theta between
// all populations.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "CommandSession.h"
#include "session/TessarinApp.h"

namespace fs = std::filesystem;

namespace {

class ImportedResultsTest : public CommandSession {
 protected:
  static std::string Fixture(const std::string& iName) {
    const char* theDir = std::getenv("TESSARIN_SOURCE_DIR");
    const fs::path theSource = theDir != nullptr ? fs::path(theDir) : fs::current_path();
    return ReadFile((theSource / "tests/fixtures/formats" / iName).string());
  }
};

struct TwinCase {
  const char* mFile;
  const char* mTwin;
  std::vector<int> mPopSizes;  // typed for the twin
};

const TwinCase kCases[] = {
    {"genalex-haploid.csv", "haploid.txt", {3, 3}},      {"genalex-diploid.txt", "diploid.txt", {2, 2, 1}},
    {"genalex-binary.csv", "binary.txt", {2, 2}},        {"genepop-diploid-2.gen", "diploid.txt", {2, 2, 1}},
    {"genepop-diploid-3.gen", "diploid.txt", {2, 2, 1}}, {"genepop-haploid.gen", "haploid.txt", {3, 3}},
    {"fstat-diploid.dat", "diploid.txt", {2, 2, 1}},     {"fstat-haploid.dat", "haploid.txt", {3, 3}},
};

}  // namespace

TEST_F(ImportedResultsTest, ForeignFilesGiveTheResultFilesOfTheirTwins) {
  const char* const kResults[] = {"pop.stats", "pop.pairs", "pop.txt.all.theta"};
  for (const TwinCase& theCase : kCases) {
    SCOPED_TRACE(theCase.mFile);
    const std::function<void(TessarinModel&)> theTypedPops = [&theCase](TessarinModel& ioModel) {
      ioModel.mPops.SetParts(theCase.mPopSizes);
    };
    const std::function<void(TessarinModel&)> theFilePops;
    for (const char* theFolder : {"file", "twin"}) {
      const std::string theData = std::string(theFolder) + "/pop.txt";
      const bool isTwin = theFolder == std::string("twin");
      const std::string theText = Fixture(isTwin ? theCase.mTwin : theCase.mFile);
      RunCommand(theData, theText, kCmd_CalcDiversity, "y\nn\nn\n", isTwin ? theTypedPops : theFilePops);
      EXPECT_EQ(mErr.str(), "");
      // With two populations the dialogue does not ask for all or a subset.
      const char* theThetaAnswers = theCase.mPopSizes.size() == 2 ? "n\n" : "a\nn\n";
      RunCommand(theData, theText, kCmd_CalcPopDiff, theThetaAnswers, isTwin ? theTypedPops : theFilePops);
      EXPECT_EQ(mErr.str(), "");
    }
    for (const char* theResult : kResults) {
      const std::string theFile = ReadFile(std::string("file/") + theResult);
      EXPECT_FALSE(theFile.empty()) << theResult;
      EXPECT_EQ(theFile, ReadFile(std::string("twin/") + theResult)) << theResult;
    }
    fs::remove_all("file");
    fs::remove_all("twin");
  }
}
