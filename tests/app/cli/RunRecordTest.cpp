// What the command line adds to its result files: a record of how each was
// made (version, command, seed), the short line of a grouping of many single
// loci, and --table-only, which leaves the table alone.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "CommandSession.h"

namespace {

using RunRecordTest = CommandSession;

// Haploid, 8 isolates of 2 loci.
const char* const kData = "1\t1\n1\t2\n1\t2\n1\t2\n1\t1\n1\t2\n2\t1\n2\t2\n";

// The lines of iText that start with iPrefix.
std::vector<std::string> LinesStarting(const std::string& iText, const std::string& iPrefix) {
  std::vector<std::string> theLines;
  std::istringstream theStream(iText);
  for (std::string theLine; std::getline(theStream, theLine);) {
    if (theLine.rfind(iPrefix, 0) == 0) theLines.push_back(theLine);
  }
  return theLines;
}

// iNumLoci haploid loci of 4 isolates, alleles 1 and 2.
std::string ManyLoci(int iNumLoci) {
  std::string theText;
  for (int i = 0; i < 4; ++i) {
    for (int k = 0; k < iNumLoci; ++k) theText += (k > 0 ? "\t" : "") + std::to_string(1 + (i * k + k) % 2);
    theText += "\n";
  }
  return theText;
}

}  // namespace

TEST_F(RunRecordTest, FilesRecordVersionCommandAndSeed) {
  WriteFile("my data.txt", kData);
  // No seed given: the one drawn is told on standard error and recorded.
  ASSERT_EQ(RunCommandLine({"summary", "my data.txt", "--randomizations", "5", "--jobs", "2", "--quiet", "--output",
                            "drawn", "--populations", "4,4"}),
            0)
      << mCliErr;
  const std::vector<std::string> theTold = LinesStarting(mCliErr, "Seed: ");
  ASSERT_EQ(theTold.size(), 1u) << mCliErr;
  const std::string theSeed = theTold[0].substr(6, theTold[0].find(' ', 6) - 6);
  const std::string theFile = ReadFile("drawn.summary");
  // Options in the command's order, quoted for a shell where needed; --jobs,
  // --quiet and --output change no byte of the results and are left out.
  EXPECT_EQ(LinesStarting(theFile, "Program: "), std::vector<std::string>{"Program: tessarin 1.0"});
  EXPECT_EQ(LinesStarting(theFile, "Command: "),
            std::vector<std::string>{"Command: tessarin summary 'my data.txt' --populations 4,4 --randomizations 5"});
  EXPECT_EQ(LinesStarting(theFile, "Seed: "),
            std::vector<std::string>{"Seed: " + theSeed + " (drawn; --seed " + theSeed + " repeats the run)"});

  // The seed given is recorded as given; a run without randomness has none.
  ASSERT_EQ(RunCommandLine({"theta", "my data.txt", "--populations", "4,4", "--randomizations", "5", "--seed", "12",
                            "--quiet"}),
            0)
      << mCliErr;
  EXPECT_EQ(LinesStarting(ReadFile("my data.txt.all.theta"), "Seed: "), std::vector<std::string>{"Seed: 12"});
  ASSERT_EQ(RunCommandLine({"diversity", "my data.txt", "--pairwise"}), 0) << mCliErr;
  for (const char* theName : {"my data.stats", "my data.pairs"}) {
    const std::string theStats = ReadFile(theName);
    EXPECT_EQ(LinesStarting(theStats, "Seed: "),
              std::vector<std::string>{"Seed: none (the run draws no random numbers)"});
    EXPECT_EQ(LinesStarting(theStats, "Command: "),
              std::vector<std::string>{"Command: tessarin diversity 'my data.txt' --pairwise"});
  }
  EXPECT_EQ(mCliErr, "");
}

TEST_F(RunRecordTest, ManySingleLociInOneShortLine) {
  WriteFile("many.txt", ManyLoci(30));
  WriteFile("few.txt", ManyLoci(20));
  ASSERT_EQ(RunCommandLine({"diversity", "many.txt"}), 0) << mCliErr;
  ASSERT_EQ(RunCommandLine({"diversity", "few.txt"}), 0) << mCliErr;
  // 30 loci would make a line of 110 characters; 20 loci one of 80, which stays.
  EXPECT_EQ(LinesStarting(ReadFile("many.stats"), "There are 30 linkage groups"),
            std::vector<std::string>{"There are 30 linkage groups of one locus each"});
  EXPECT_EQ(LinesStarting(ReadFile("few.stats"), "There are 20 linkage groups"),
            std::vector<std::string>{"There are 20 linkage groups: 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 "});
  // Groups of more than one locus are listed as they are.
  ASSERT_EQ(RunCommandLine({"diversity", "many.txt", "--linkage-groups", "2,28", "--output", "two"}), 0) << mCliErr;
  EXPECT_EQ(LinesStarting(ReadFile("two.stats"), "There are 2 linkage groups"),
            std::vector<std::string>{"There are 2 linkage groups: 1-2 3-30 "});
  // The session's files keep the full list.
  std::istringstream theIn("o\nmany.txt\ng\nn\nn\nn\nq\n");
  std::ostringstream theOut;
  TessarinApp theApp(theIn, theOut, theOut);
  theApp.Run();
  const std::string theSession = ReadFile("many.stats");
  EXPECT_EQ(LinesStarting(theSession, "There are 30 linkage groups: 1 2 3 ").size(), 1u) << theSession;
  EXPECT_TRUE(LinesStarting(theSession, "Command: ").empty());
}

TEST_F(RunRecordTest, TableOnlyWritesTheTableAlone) {
  WriteFile("pop.txt", kData);
  ASSERT_EQ(RunCommandLine({"summary", "pop.txt", "--populations", "1,3,4", "--rarefy-to", "3", "--table-only"}), 0)
      << mCliErr;
  EXPECT_EQ(ReadFile("pop.summary"),
            "Pop\tN\tMLG\teMLG\tSE\tH\tG\tlambda\tE.5\tHexp\tIa\tp.Ia\trbarD\tp.rD\n"
            "1\t1\t1\t1.00000\tN/A\t0.00000\t1.00000\t0.00000\tN/A\tN/A\tN/A\t\tN/A\t\n"
            "2\t3\t1\t1.00000\t0.00000\t0.00000\t1.00000\t0.00000\tN/A\t0.00000\tN/A\t\tN/A\t\n"
            "3\t4\t4\t3.00000\t0.00000\t1.38629\t4.00000\t0.750000\t1.00000\t0.666667\t-0.500000\t\t-0.500000\t\n"
            "Total\t8\t4\t2.32143\t0.600807\t1.21301\t2.90909\t0.656250\t0.807710\t0.482143\t-0.0620155\t\t-0.0620174\t\n");
  // The statistics: the column heads, the observed row, one row a
  // randomisation, the P values; the NEXUS file stays whole.
  ASSERT_EQ(RunCommandLine({"diversity", "pop.txt", "--randomizations", "3", "--seed", "2", "--paup", "--table-only"}),
            0)
      << mCliErr;
  std::vector<std::string> theFirstCells;
  std::istringstream theStats(ReadFile("pop.stats"));
  for (std::string theLine; std::getline(theStats, theLine);) theFirstCells.push_back(theLine.substr(0, theLine.find('\t')));
  EXPECT_EQ(theFirstCells, (std::vector<std::string>{"Replicate", "Observed", "1", "2", "3", "P_Values"}));
  EXPECT_EQ(ReadFile("pop.paup").rfind("#NEXUS\n", 0), 0u);
  // A piece is no table: --table-only goes to the merge.
  EXPECT_EQ(RunCommandLine({"summary", "pop.txt", "--randomizations", "3", "--seed", "2", "--replicates", "1-2",
                            "--table-only"}),
            2);
  EXPECT_NE(mCliErr.find("--table-only goes to 'tessarin merge'"), std::string::npos) << mCliErr;
}
