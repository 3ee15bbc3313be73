// Foreign data files on the command line: the populations come from the file
// unless --populations is given, --format forces a reader, and convert
// writes the tab-format twin of a file with the list of its isolates.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "CommandSession.h"

namespace fs = std::filesystem;

namespace {

class CliFormatsTest : public CommandSession {
 protected:
  // Copies a fixture of tests/fixtures/formats into the scratch folder.
  static void CopyFixture(const std::string& iName, const std::string& iAs = "") {
    const char* theDir = std::getenv("TESSARIN_SOURCE_DIR");
    const fs::path theSource = theDir != nullptr ? fs::path(theDir) : fs::current_path();
    WriteFile(iAs.empty() ? iName : iAs, ReadFile((theSource / "tests/fixtures/formats" / iName).string()));
  }

};

std::string ConvertReport(const std::string& iSizes, const std::string& iOut) {
  return "record\tname\tvalue\tP\npopulations\tsizes\t" + iSizes + "\t\nfile\tdata\t" + iOut + "\t\nfile\tisolates\t" +
         iOut + ".isolates\t\n";
}

struct ConvertCase {
  const char* mFile;
  const char* mTwin;
  const char* mSizes;
  const char* mIsolates;
};

const ConvertCase kConvertCases[] = {
    {"genalex-haploid.csv", "haploid.txt", "3,3",
     "1\th1\t1\tNorth\n2\th2\t1\tNorth\n3\th3, dry\t1\tNorth\n4\th4\t2\tSouth\n5\th5\t2\tSouth\n6\th6\t2\tSouth\n"},
    {"genalex-diploid.txt", "diploid.txt", "2,2,1",
     "1\td1\t1\tP1\n2\td2\t1\tP1\n3\td3\t2\tP2\n4\td4\t2\tP2\n5\td5\t3\tP3\n"},
    {"genalex-binary.csv", "binary.txt", "2,2", "1\ts1\t1\ta\n2\ts2\t1\ta\n3\ts3\t2\tb\n4\ts4\t2\tb\n"},
    {"genepop-diploid-2.gen", "diploid.txt", "2,2,1",
     "1\td1\t1\t1\n2\td2\t1\t1\n3\td3\t2\t2\n4\td4\t2\t2\n5\td5\t3\t3\n"},
    {"genepop-haploid.gen", "haploid.txt", "3,3",
     "1\th1\t1\t1\n2\th2\t1\t1\n3\th3\t1\t1\n4\th4\t2\t2\n5\th5\t2\t2\n6\th6\t2\t2\n"},
    // Rows 1 and 3 of the file form population 1, rows 2 and 4 population 2.
    {"fstat-diploid.dat", "diploid.txt", "2,2,1", "1\t1\t1\t1\n2\t3\t1\t1\n3\t2\t2\t2\n4\t4\t2\t2\n5\t5\t3\t3\n"},
    {"fstat-haploid.dat", "haploid.txt", "3,3",
     "1\t1\t1\t1\n2\t2\t1\t1\n3\t3\t1\t1\n4\t4\t2\t2\n5\t5\t2\t2\n6\t6\t2\t2\n"},
};

}  // namespace

TEST_F(CliFormatsTest, ConvertWritesTheTwinTheIsolatesAndThePopulationSizes) {
  for (const ConvertCase& theCase : kConvertCases) {
    SCOPED_TRACE(theCase.mFile);
    CopyFixture(theCase.mFile);
    CopyFixture(theCase.mTwin, "twin.txt");
    ASSERT_EQ(RunCommandLine({"convert", theCase.mFile, "out.txt"}), 0) << mCliErr;
    EXPECT_EQ(mCliOut, ConvertReport(theCase.mSizes, "out.txt"));
    EXPECT_EQ(mCliErr, "");
    EXPECT_EQ(ReadFile("out.txt"), ReadFile("twin.txt"));
    EXPECT_EQ(ReadFile("out.txt.isolates"), theCase.mIsolates);
  }
}

TEST_F(CliFormatsTest, ConvertOfTheProgramsOwnFormatNumbersIsolatesAndPopulations) {
  CopyFixture("haploid.txt");
  ASSERT_EQ(RunCommandLine({"convert", "--populations", "2,4", "haploid.txt", "copy.txt"}), 0) << mCliErr;
  EXPECT_EQ(mCliOut, ConvertReport("2,4", "copy.txt"));
  EXPECT_EQ(ReadFile("copy.txt"), ReadFile("haploid.txt"));
  EXPECT_EQ(ReadFile("copy.txt.isolates"), "1\t1\t1\t1\n2\t2\t1\t1\n3\t3\t2\t2\n4\t4\t2\t2\n5\t5\t2\t2\n6\t6\t2\t2\n");
}

// Excluded isolates leave their populations smaller, or gone.
TEST_F(CliFormatsTest, PopulationsOfTheFileCountTheIsolatesThatRemain) {
  CopyFixture("genalex-haploid.csv");
  ASSERT_EQ(RunCommandLine({"convert", "--exclude-isolates-with-missing", "genalex-haploid.csv", "out.txt"}), 0) << mCliErr;
  EXPECT_EQ(mCliOut, ConvertReport("1,2", "out.txt"));
  EXPECT_EQ(ReadFile("out.txt"), "124\t88\t140\n132\t92\t144\n132\t92\t146\n");
  EXPECT_EQ(ReadFile("out.txt.isolates"), "1\th2\t1\tNorth\n2\th4\t2\tSouth\n3\th5\t2\tSouth\n");

  WriteFile("gone.gen", "title\nL1\npop\na, 00\npop\nb, 01\nc, 02\n");
  ASSERT_EQ(RunCommandLine({"convert", "--exclude-isolates-with-missing", "gone.gen", "gone.txt"}), 0) << mCliErr;
  EXPECT_EQ(mCliOut, ConvertReport("2", "gone.txt"));
  EXPECT_EQ(ReadFile("gone.txt.isolates"), "1\tb\t1\t2\n2\tc\t1\t2\n");
}

TEST_F(CliFormatsTest, PopulationsOptionReplacesThoseOfTheFile) {
  CopyFixture("fstat-diploid.dat");
  ASSERT_EQ(RunCommandLine({"print", "fstat-diploid.dat"}), 0) << mCliErr;
  EXPECT_NE(mCliOut.find("There are 3 populations: 1-2 3-4 5 \n"), std::string::npos) << mCliOut;
  ASSERT_EQ(RunCommandLine({"print", "--populations", "1,4", "fstat-diploid.dat"}), 0) << mCliErr;
  EXPECT_NE(mCliOut.find("There are 2 populations: 1 2-5 \n"), std::string::npos) << mCliOut;
  ASSERT_EQ(RunCommandLine({"convert", "--populations", "1,4", "fstat-diploid.dat", "out.txt"}), 0) << mCliErr;
  EXPECT_EQ(ReadFile("out.txt.isolates"), "1\t1\t1\t1\n2\t3\t2\t2\n3\t2\t2\t2\n4\t4\t2\t2\n5\t5\t2\t2\n");
}

// The analyses of a foreign file, with its populations, write the files of
// its tab-format twin given the same populations, with the file's names of
// the populations added to the settings.
TEST_F(CliFormatsTest, AnalysesOfAForeignFileWriteTheFilesOfItsTwin) {
  CopyFixture("genalex-haploid.csv", "file/pop.txt");
  CopyFixture("haploid.txt", "twin/pop.txt");
  const std::vector<std::vector<std::string>> kCommands = {{"diversity", "--pairwise"}, {"theta"}};
  for (const auto& theCommand : kCommands) {
    std::vector<std::string> theFileArgs = theCommand;
    theFileArgs.push_back("file/pop.txt");
    ASSERT_EQ(RunCommandLine(theFileArgs), 0) << mCliErr;
    const std::string theFileReport = mCliOut;
    std::vector<std::string> theTwinArgs = theCommand;
    theTwinArgs.insert(theTwinArgs.end(), {"--populations", "3,3", "twin/pop.txt"});
    ASSERT_EQ(RunCommandLine(theTwinArgs), 0) << mCliErr;
    // The same statistics; only the names of the files differ.
    const std::string theTwinReport = mCliOut;
    EXPECT_EQ(theFileReport.substr(0, theFileReport.find("file\t")),
              theTwinReport.substr(0, theTwinReport.find("file\t")));
  }
  const std::string theIncluded = "All datapoints included.\n";
  for (const char* theResult : {"pop.stats", "pop.pairs", "pop.txt.all.theta"}) {
    std::string theTwin = WithoutRecord(ReadFile(std::string("twin/") + theResult));
    ASSERT_NE(theTwin.find(theIncluded), std::string::npos) << theResult;
    theTwin.insert(theTwin.find(theIncluded) + theIncluded.size(), "Populations named: 1 North, 2 South.\n");
    EXPECT_EQ(WithoutRecord(ReadFile(std::string("file/") + theResult)), theTwin) << theResult;
  }
}

TEST_F(CliFormatsTest, FormatOptionForcesTheReader) {
  CopyFixture("fstat-haploid.dat");
  ASSERT_EQ(RunCommandLine({"print", "--format", "fstat", "fstat-haploid.dat"}), 0) << mCliErr;
  EXPECT_EQ(RunCommandLine({"print", "--format", "genepop", "fstat-haploid.dat"}), 1);
  EXPECT_EQ(mCliErr,
            "Error: The datafile cannot be loaded!\n"
            "Error: Genepop file, line 11: expected a line Pop before the first individual!\n");
  EXPECT_EQ(mCliOut, "");
  // Read as the program's own format, the first line's four numbers in one cell are no allele.
  EXPECT_EQ(RunCommandLine({"print", "--format", "tessarin", "fstat-haploid.dat"}), 1);
  EXPECT_EQ(mCliErr, "Error: The datafile cannot be loaded!\nError: illegal allele!\n");
  EXPECT_EQ(RunCommandLine({"print", "--format", "excel", "fstat-haploid.dat"}), 2);
  EXPECT_NE(mCliErr.find("--format"), std::string::npos) << mCliErr;
}

// A name whose extension names a format is read in that format even where
// the content looks like another one, and fails with that format's error;
// other names are judged by their content, and --format overrides both.
TEST_F(CliFormatsTest, ExtensionDecidesTheFormat) {
  const std::string kGenepopWithoutIndividual = "Title\nLocA\nLocB\nPop\n";
  const std::string kTable = "1\t2\n1\t1\n2\t2\n";
  struct Case {
    const char* mName;
    std::string mText;
    const char* mError;  // nullptr: loads
  } const kCases[] = {
      {"x.gen", kGenepopWithoutIndividual,
       "Error: Genepop file, line 5: expected an individual after the Pop of line 4!\n"},
      {"x.txt", kGenepopWithoutIndividual, nullptr},
      {"x", kTable, nullptr},
      {"x.CSV", kTable, "Error: GenAlEx file, line 4: expected one row per sample after the three header lines!\n"},
      {"x.dat", kTable,
       "Error: FSTAT file, line 1: expected four whole numbers: the number of populations, the number of loci, the "
       "highest allele number (all from 1) and the digits per allele!\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mName);
    WriteFile(c.mName, c.mText);
    const int theStatus = RunCommandLine({"print", c.mName});
    if (c.mError == nullptr) {
      EXPECT_EQ(theStatus, 0) << mCliErr;
    } else {
      EXPECT_EQ(theStatus, 1);
      EXPECT_EQ(mCliErr, std::string("Error: The datafile cannot be loaded!\n") + c.mError);
      EXPECT_EQ(mCliOut, "");
    }
  }
  EXPECT_EQ(RunCommandLine({"print", "--format", "tessarin", "x.gen"}), 0) << mCliErr;
  EXPECT_EQ(RunCommandLine({"print", "--format", "tessarin", "x.dat"}), 0) << mCliErr;
}

TEST_F(CliFormatsTest, ConvertWritesNothingWhenItCannotWriteEverything) {
  CopyFixture("genepop-haploid.gen");
  // The data file itself is never overwritten.
  EXPECT_EQ(RunCommandLine({"convert", "genepop-haploid.gen", "genepop-haploid.gen"}), 1);
  EXPECT_NE(mCliErr.find("Error: "), std::string::npos);
  EXPECT_EQ(ReadFile("genepop-haploid.gen").substr(0, 15), "Haploid example");
  EXPECT_FALSE(fs::exists("genepop-haploid.gen.isolates"));

  // A folder in the way of the converted file: the isolates file is not left behind.
  fs::create_directory("out.txt");
  EXPECT_EQ(RunCommandLine({"convert", "genepop-haploid.gen", "out.txt"}), 1);
  EXPECT_FALSE(fs::exists("out.txt.isolates"));
  EXPECT_EQ(mCliOut, "");
  EXPECT_NE(mCliErr.find("Error: "), std::string::npos);

  EXPECT_EQ(RunCommandLine({"convert", "--output", "x", "genepop-haploid.gen", "out2.txt"}), 2);
  EXPECT_FALSE(fs::exists("out2.txt"));
}
