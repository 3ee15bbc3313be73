// VCF and BCF files on the command line and in the session: a VCF and its
// tab-format twin are one dataset (the same result files byte for byte),
// --pop-map groups the named isolates of any foreign file, and faults leave
// no file behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "CommandSession.h"
#include "formats/VcfWriter.h"
#include "session/TessarinApp.h"

namespace fs = std::filesystem;

namespace {

// A diploid cell as two allele numbers, -1 for missing.
struct Cell {
  int mFirst;
  int mSecond;
};

// Generated genotypes: 12 samples, 8 sites on two chromosomes, some
// multi-allelic, with missing and half-missing calls.
std::vector<std::vector<Cell>> Genotypes() {
  std::vector<std::vector<Cell>> theSites;
  for (int j = 0; j < 8; ++j) {
    const int theAlleles = j % 3 == 0 ? 3 : 2;
    std::vector<Cell> theCells;
    for (int s = 0; s < 12; ++s) {
      const int theValue = (s * 7 + j * 5 + s * j) % 11;
      Cell theCell{theValue % theAlleles, (theValue / 3) % theAlleles};
      if (theValue == 4) theCell = {-1, -1};
      if (theValue == 9) theCell.mSecond = -1;
      theCells.push_back(theCell);
    }
    theSites.push_back(theCells);
  }
  return theSites;
}

std::string AlleleText(int iAllele) { return iAllele < 0 ? "." : std::to_string(iAllele); }

// The VCF writes the cells as they come, phased at odd sites; the missing half first at odd samples.
std::string GeneratedVcf() {
  const auto theSites = Genotypes();
  std::vector<std::string> theSamples;
  for (int s = 1; s <= 12; ++s) theSamples.push_back("i" + std::to_string(s));
  std::vector<TestVcfRecord> theRecords;
  for (std::size_t j = 0; j < theSites.size(); ++j) {
    TestVcfRecord theRecord{
        j < 5 ? "chrA" : "chrB", 100 + 10 * static_cast<long long>(j), j % 3 == 0 ? "C,G" : "C", {}};
    for (std::size_t s = 0; s < theSites[j].size(); ++s) {
      Cell theCell = theSites[j][s];
      if (theCell.mSecond == -1 && theCell.mFirst != -1 && s % 2 == 1) std::swap(theCell.mFirst, theCell.mSecond);
      theRecord.mCells.push_back(AlleleText(theCell.mFirst) + (j % 2 == 1 ? "|" : "/") + AlleleText(theCell.mSecond));
    }
    theRecords.push_back(theRecord);
  }
  return VcfText(theSamples, theRecords);
}

// The twin in the program's own format: smaller allele first, "?" last.
std::string GeneratedTwin() {
  const auto theSites = Genotypes();
  std::string theText;
  for (std::size_t s = 0; s < 12; ++s) {
    for (std::size_t j = 0; j < theSites.size(); ++j) {
      const Cell theCell = theSites[j][s];
      const int theLow = theCell.mSecond == -1 ? theCell.mFirst : std::min(theCell.mFirst, theCell.mSecond);
      const int theHigh = theCell.mSecond == -1 ? -1 : std::max(theCell.mFirst, theCell.mSecond);
      const auto theText1 = [](int a) { return a < 0 ? std::string("?") : std::to_string(a); };
      theText += (j > 0 ? "\t" : "") + theText1(theLow) + "/" + theText1(theHigh);
    }
    theText += "\n";
  }
  return theText;
}

class CliVcfTest : public CommandSession {
 protected:
  // The generated data as plain, bgzip and BCF files, each in its own folder.
  void WriteGeneratedKinds() {
    WriteFile("plain/x.vcf", GeneratedVcf());
    fs::create_directories("bgzip");
    fs::create_directories("bcf");
    CopyVcf("plain/x.vcf", "bgzip/x.vcf.gz", "wz");
    CopyVcf("plain/x.vcf", "bcf/x.bcf", "wb");
    WriteFile("twin/x.txt", GeneratedTwin());
  }
};

const char kMap[] = "# isolate\tpopulation\ni9\tWest\ni2 East\ni4\tWest\ni12 East\ni1 East\n";

}  // namespace

TEST_F(CliVcfTest, AVcfAndItsTwinWriteTheSameResults) {
  WriteGeneratedKinds();
  const std::vector<std::string> theOptions = {"diversity", "--pairwise", "--randomizations", "19",
                                               "--seed",    "11",         "--populations",    "5,7"};
  for (const char* theData : {"twin/x.txt", "plain/x.vcf", "bgzip/x.vcf.gz", "bcf/x.bcf"}) {
    std::vector<std::string> theArgs = theOptions;
    theArgs.push_back(theData);
    ASSERT_EQ(RunCommandLine(theArgs), 0) << theData << mCliErr;
  }
  const std::string theStats = ReadFile("twin/x.stats");
  ASSERT_NE(theStats.find("8 linkage groups"), std::string::npos) << theStats;
  for (const char* theFolder : {"plain", "bgzip", "bcf"}) {
    EXPECT_EQ(WithoutRecord(ReadFile(std::string(theFolder) + "/x.stats")), WithoutRecord(theStats)) << theFolder;
    EXPECT_EQ(WithoutRecord(ReadFile(std::string(theFolder) + "/x.pairs")), WithoutRecord(ReadFile("twin/x.pairs")))
        << theFolder;
  }
  // The converted VCF is the twin.
  ASSERT_EQ(RunCommandLine({"convert", "bgzip/x.vcf.gz", "out.txt"}), 0) << mCliErr;
  EXPECT_EQ(ReadFile("out.txt"), GeneratedTwin());
  std::string theIsolates;
  for (int s = 1; s <= 12; ++s) theIsolates += std::to_string(s) + "\ti" + std::to_string(s) + "\t1\t1\n";
  EXPECT_EQ(ReadFile("out.txt.isolates"), theIsolates);
}

// BCF and bgzip content is recognised whatever the file's name, on every
// path: the packed one of diversity and the table of --pairwise alike.
TEST_F(CliVcfTest, BinaryContentIsReadAsVcfWhateverTheName) {
  WriteGeneratedKinds();
  fs::copy_file("bcf/x.bcf", "bcf/y.gen");
  fs::copy_file("bgzip/x.vcf.gz", "bgzip/y.dat");
  ASSERT_EQ(RunCommandLine({"diversity", "--populations", "5,7", "twin/x.txt"}), 0) << mCliErr;
  ASSERT_EQ(RunCommandLine({"diversity", "--populations", "5,7", "--pairwise", "twin/x.txt", "--output", "twin/p"}), 0)
      << mCliErr;
  for (const char* theData : {"bcf/y.gen", "bgzip/y.dat"}) {
    ASSERT_EQ(RunCommandLine({"diversity", "--populations", "5,7", theData, "--output", "packed"}), 0)
        << theData << ": " << mCliErr;
    EXPECT_EQ(WithoutRecord(ReadFile("packed.stats")), WithoutRecord(ReadFile("twin/x.stats"))) << theData;
    ASSERT_EQ(RunCommandLine({"diversity", "--populations", "5,7", "--pairwise", theData, "--output", "table"}), 0)
        << theData << ": " << mCliErr;
    EXPECT_EQ(WithoutRecord(ReadFile("table.pairs")), WithoutRecord(ReadFile("twin/p.pairs"))) << theData;
  }
}

// Populations in map order, isolates in data order, the others left out and counted.
TEST_F(CliVcfTest, PopMapGroupsAndNamesTheIsolates) {
  WriteGeneratedKinds();
  WriteFile("map.txt", kMap);
  ASSERT_EQ(RunCommandLine({"convert", "--pop-map", "map.txt", "bcf/x.bcf", "out.txt"}), 0) << mCliErr;
  EXPECT_EQ(mCliErr, "--pop-map: 7 isolates of the data not in the map left out\n");
  EXPECT_NE(mCliOut.find("populations\tsizes\t2,3\t"), std::string::npos) << mCliOut;
  EXPECT_EQ(ReadFile("out.txt.isolates"),
            "1\ti4\t1\tWest\n2\ti9\t1\tWest\n3\ti1\t2\tEast\n4\ti2\t2\tEast\n5\ti12\t2\tEast\n");
  const std::string theTwin = GeneratedTwin();
  std::vector<std::string> theRows;
  std::istringstream theLines(theTwin);
  for (std::string theLine; std::getline(theLines, theLine);) theRows.push_back(theLine + "\n");
  EXPECT_EQ(ReadFile("out.txt"), theRows[3] + theRows[8] + theRows[0] + theRows[1] + theRows[11]);

  // The isolates of a GenAlEx sheet have names too.
  WriteFile("g.csv", "1,4,1,4\n,,,P\nInd,Pop,L1\nh1,P,1\nh2,P,2\nh3,P,3\nh4,P,4\n");
  WriteFile("gmap.txt", "h3 B\nh1 A\nh4 B\nh2 A\n");
  ASSERT_EQ(RunCommandLine({"convert", "--pop-map", "gmap.txt", "g.csv", "g.txt"}), 0) << mCliErr;
  EXPECT_EQ(mCliErr, "");
  EXPECT_EQ(ReadFile("g.txt"), "3\n4\n1\n2\n");
  EXPECT_EQ(ReadFile("g.txt.isolates"), "1\th3\t1\tB\n2\th4\t1\tB\n3\th1\t2\tA\n4\th2\t2\tA\n");
}

// The map's names are shown wherever a population is: the settings of the
// result files (packed and text paths alike), the summary's rows, the
// network's keys and legend.
TEST_F(CliVcfTest, PopulationNamesAreShownWherePopulationsAre) {
  WriteGeneratedKinds();
  WriteFile("map.txt", kMap);
  const std::string theLine = "Populations named: 1 West, 2 East.\n";
  ASSERT_EQ(RunCommandLine({"diversity", "--pop-map", "map.txt", "--seed", "3", "plain/x.vcf"}), 0) << mCliErr;
  const std::string thePacked = ReadFile("plain/x.stats");
  EXPECT_NE(thePacked.find("There are 2 populations: 1-2 3-5 \nAll datapoints included.\n" + theLine),
            std::string::npos)
      << thePacked;
  ASSERT_EQ(RunCommandLine({"diversity", "--pop-map", "map.txt", "--seed", "3", "--pairwise", "bcf/x.bcf"}), 0)
      << mCliErr;
  EXPECT_NE(ReadFile("bcf/x.stats").find(theLine), std::string::npos);

  ASSERT_EQ(RunCommandLine({"summary", "--pop-map", "map.txt", "plain/x.vcf"}), 0) << mCliErr;
  EXPECT_NE(mCliOut.find("\nWest "), std::string::npos) << mCliOut;
  EXPECT_NE(mCliOut.find("\nEast "), std::string::npos) << mCliOut;
  const std::string theSummary = ReadFile("plain/x.summary");
  EXPECT_NE(theSummary.find(theLine), std::string::npos);
  EXPECT_NE(theSummary.find("\nWest\t2\t"), std::string::npos) << theSummary;

  ASSERT_EQ(RunCommandLine({"msn", "--pop-map", "map.txt", "--method", "diss", "--seed", "2", "plain/x.vcf"}), 0)
      << mCliErr;
  const std::string theGraphml = ReadFile("plain/x.msn.graphml");
  EXPECT_NE(theGraphml.find("attr.name=\"population:West\""), std::string::npos) << theGraphml;
  const std::string theSvg = ReadFile("plain/x.msn.svg");
  for (const char* theText :
       {">Populations<", "> West ", "> East<", "Minimum spanning network of x.vcf; distance diss; seed 2"}) {
    EXPECT_NE(theSvg.find(theText), std::string::npos) << theText;
  }
  // Without names, populations go by number and the settings add no line.
  ASSERT_EQ(RunCommandLine({"diversity", "--populations", "5,7", "plain/x.vcf"}), 0) << mCliErr;
  EXPECT_EQ(ReadFile("plain/x.stats").find("Populations named"), std::string::npos);
}

// Notes on unusual records go to standard error once, and the run goes on.
TEST_F(CliVcfTest, UnusualRecordsAreNotedOnStandardError) {
  WriteFile("odd.vcf", VcfText({"a", "b", "c"}, {{"1", 50, "<DEL>", {"0/1", "1/1", "0/0"}},
                                                 {"1", 40, "C,*", {"2/1", "0/1", "1/1"}},
                                                 {"1", 40, "C", {"0/1", "0/0", "1/1"}}}));
  const std::string theNotes =
      "Note: VCF file: 1 record with a symbolic ALT allele such as <DEL>: each such allele is read as an allele of "
      "its site\n"
      "Note: VCF file: 1 record with the ALT allele *, <*> or <NON_REF>: calls of it name no state of the site and "
      "are read as missing\n"
      "Note: VCF file: 1 record out of position order (sort the file to have loci in genome order): read in file "
      "order\n"
      "Note: VCF file: 1 record at the position of the record before: each is read as a locus of its own\n";
  for (const char* theCommand : {"diversity", "summary"}) {
    ASSERT_EQ(RunCommandLine({theCommand, "odd.vcf"}), 0) << mCliErr;
    EXPECT_EQ(mCliErr, theNotes) << theCommand;
  }
}

// Mistakes of the map are mistakes of the option (status 2), as those of
// --populations are; faults of the data file are errors (status 1). Either
// way nothing is written.
TEST_F(CliVcfTest, MistakesAndFaultsWriteNothing) {
  WriteGeneratedKinds();
  WriteFile("unknown.txt", "i1 A\nzz B\n");
  WriteFile("twice.txt", "i1 A\ni2 B\ni1 B\n");
  struct Case {
    std::vector<std::string> mArgs;
    int mStatus;
    const char* mMessage;
  };
  const Case kCases[] = {
      {{"--pop-map", "unknown.txt", "plain/x.vcf"}, 2, "--pop-map: population map: sample \"zz\" is not in the data"},
      {{"--pop-map", "twice.txt", "plain/x.vcf"},
       2,
       "--pop-map: population map, line 3: sample \"i1\" is listed already on line 1"},
      {{"--pop-map", "absent.txt", "plain/x.vcf"}, 2, "--pop-map: cannot open absent.txt"},
      {{"--pop-map", "plain", "plain/x.vcf"}, 2, "--pop-map: cannot open plain"},
      {{"--pop-map", "twice.txt", "twin/x.txt"},
       2,
       "--pop-map: the isolates of a file in the program's own format have no names"},
      {{"--pop-map", "twice.txt", "--populations", "5,7", "plain/x.vcf"},
       2,
       "--pop-map: give either --populations or --pop-map"},
      {{"--format", "vcf", "twin/x.txt"}, 1, "VCF file: the file is no VCF or BCF file"},
  };
  for (const Case& theCase : kCases) {
    std::vector<std::string> theArgs = {"convert"};
    theArgs.insert(theArgs.end(), theCase.mArgs.begin(), theCase.mArgs.end());
    theArgs.push_back("out.txt");
    EXPECT_EQ(RunCommandLine(theArgs), theCase.mStatus) << theCase.mMessage;
    EXPECT_NE(mCliErr.find(theCase.mMessage), std::string::npos) << mCliErr;
    EXPECT_FALSE(fs::exists("out.txt"));
  }
  // A record short of samples at the end of the file.
  WriteFile("short.vcf", GeneratedVcf() + "chrB\t900\t.\tA\tC\t.\t.\t.\tGT\t0/1\n");
  EXPECT_EQ(RunCommandLine({"diversity", "short.vcf"}), 1);
  EXPECT_EQ(mCliErr,
            "Error: The datafile cannot be loaded!\nError: VCF file, chromosome chrB, position 900: the line "
            "has 10 columns where the header's 12 samples need 21!\n");
  EXPECT_FALSE(fs::exists("short.stats"));
}

TEST_F(CliVcfTest, SessionOpensAVcfAsAForeignFormat) {
  WriteGeneratedKinds();
  std::istringstream theIn("bgzip/x.vcf.gz\n");
  std::ostringstream theOut;
  std::ostringstream theErr;
  TessarinApp theApp(theIn, theOut, theErr);
  theApp.LoadMenu();
  theApp.ObeyCmd(kCmd_Open);
  EXPECT_NE(theOut.str().find("Data loaded successfully (diploid, 8 loci, 12 isolates)\nRead as VCF: 1 population\n"),
            std::string::npos)
      << theOut.str();
  EXPECT_EQ(theErr.str(), "");
}
