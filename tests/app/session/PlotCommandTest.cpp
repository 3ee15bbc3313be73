// The command "Plot genotypic diversity vs number of loci" driven through
// its dialogue.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>

#include "CommandSession.h"

namespace fs = std::filesystem;

namespace {

// Four isolates; each locus alone splits them in two, any two loci tell all apart.
const char* const kData = "A\tA\tA\nA\tB\tB\nB\tA\tB\nB\tB\tA\n";

// Adds nothing to the base class. It gives these tests a suite name of their own.
class PlotCommandTest : public CommandSession {};

}  // namespace

TEST_F(PlotCommandTest, DialogueAndFile) {
  // 9 and 1001 lie just outside the range on either side and 10 is its lowest value. Both refusals
  // share one message, and each brings the question back.
  RunCommand("pop.txt", kData, kCmd_PlotDiv, "9\n1001\n10\n");
  EXPECT_EQ(mOut.str(), "\n" + Question("Number of samplings? [10-1000]") + Question("Number of samplings? [10-1000]") +
                            Question("Number of samplings? [10-1000]") +
                            "Initialising output files ...\n"
                            "Sampling diversity ...\n"
                            "Finished. Results saved in pop.txt.plot.\n");
  EXPECT_EQ(mErr.str(), "Error: That's outside the possible range!\nError: That's outside the possible range!\n");
  const std::string theFile = ReadFile("pop.txt.plot");
  EXPECT_EQ(theFile.rfind("Diversity vs. Number of Loci Sampled\n", 0), 0u);
  const std::string kColumns = "#Loci_Sampled\tMean_#Genotypes\tStd_Error\tMean_Diversity\tStd_Error\n\n";
  const std::string kLastRows =
      "2\t4.00000\t0.00000\t1.00000\t0.00000\n"
      "3\t4.00000\t0.00000\t1.00000\t0.00000\n";
  // The rows start after the blank line that follows the column titles, one row for each number of
  // loci.
  const std::size_t theStart = theFile.find(kColumns);
  ASSERT_NE(theStart, std::string::npos) << theFile;
  const std::string theRows = theFile.substr(theStart + kColumns.size());
  // One locus gives two genotypes of frequency 1/2, so the diversity is 4/3 * (1 - 1/2) =
  // 0.666667. Two or three loci give four genotypes and 4/3 * (1 - 1/4) = 1. The comparison stops
  // at the tab, so the last error of this row is left open.
  EXPECT_EQ(theRows.rfind("1\t2.00000\t0.00000\t0.666667\t", 0), 0u) << theRows;
  EXPECT_TRUE(theRows.ends_with(kLastRows)) << theRows;
  EXPECT_EQ(std::count(theRows.begin(), theRows.end(), '\n'), 3);
}

TEST_F(PlotCommandTest, FewerThanTwoLociIsRefused) {
  RunCommand("pop.txt", "A\nB\nA\n", kCmd_PlotDiv, "10\n");
  // Unlike the refusal for too few isolates in the partition test, this one comes after the
  // opening blank line, though still before the question.
  EXPECT_EQ(mOut.str(), "\n");
  EXPECT_EQ(mErr.str(), "Error: Diversity plotting requires 2 or more loci!\n");
  EXPECT_EQ(mRemainingInput, "10\n") << "nothing is asked";
  EXPECT_FALSE(fs::exists("pop.txt.plot"));
}

TEST_F(PlotCommandTest, LastRowIsNumDiffAndDiverOfTheWholeData) {
  const char* const kMixed = "1\t2\t3\t1\n1\t?\t3\t2\n2\t2\t3\t2\n1\t2\t4\t1\n1\t2\t3\t1\n2\t-\t4\t2\n";
  int theNumDiff = 0;
  double theDiver = 0.0;
  // The callback takes the expected values from the session's own model, so the plot is compared
  // with CalcNumDiff and not with figures worked out by hand.
  RunCommand("pop.txt", kMixed, kCmd_PlotDiv, "10\n", [&](TessarinModel& ioModel) {
    int theMaxFreq = 0;
    ioModel.CalcNumDiff(theDiver, theNumDiff, theMaxFreq);
  });
  const std::string theFile = ReadFile("pop.txt.plot");
  // The final line break is dropped first. Otherwise the search for the last one would find the
  // end of the file and leave an empty row.
  std::string theLastRow = theFile.substr(0, theFile.size() - 1);
  theLastRow = theLastRow.substr(theLastRow.rfind('\n') + 1);
  std::istringstream theFields(theLastRow);
  int theNumLoci = 0;
  double theGtypes = 0, theGtypesError = -1, theDiversity = 0, theDiversityError = -1;
  theFields >> theNumLoci >> theGtypes >> theGtypesError >> theDiversity >> theDiversityError;
  ASSERT_TRUE(theFields) << theLastRow;
  EXPECT_EQ(theNumLoci, 4);
  EXPECT_EQ(theGtypes, theNumDiff);
  // A sample of all four loci can be drawn in only one way, so every sampling gives the same
  // result and the errors are exactly zero.
  EXPECT_EQ(theGtypesError, 0.0);
  // The file holds rounded figures. The tolerance is half a unit in the sixth decimal place.
  EXPECT_NEAR(theDiversity, theDiver, 5e-7);
  EXPECT_EQ(theDiversityError, 0.0);
}

TEST_F(PlotCommandTest, FileNames) {
  struct Case {
    std::string mDataName;
    std::string mPlotName;
  };
  // The plot file's name is the full data name with .plot added, so .txt stays in it, whereas the
  // diversity command replaces that ending.
  const Case kCases[] = {
      {"d.x/pop.txt", "d.x/pop.txt.plot"},
      // Names are whole, however long.
      {"deep.dir/" + std::string(40, 'a') + ".txt", "deep.dir/" + std::string(40, 'a') + ".txt.plot"},
  };
  for (const Case& theCase : kCases) {
    RunCommand(theCase.mDataName, kData, kCmd_PlotDiv, "10\n");
    EXPECT_EQ(LastLine(), "Finished. Results saved in " + theCase.mPlotName + ".") << mErr.str();
    EXPECT_TRUE(fs::exists(theCase.mPlotName));
  }
}

TEST_F(PlotCommandTest, TheDataFileIsNeverReplaced) {
  // A data file named like a plot file: the plot file's name is whole, so it
  // is another file.
  const std::string theName = "abcdefghijklmnopqrstuvwxyz.plot";
  RunCommand(theName, kData, kCmd_PlotDiv, "10\n");
  EXPECT_EQ(ReadFile(theName), kData);
  // The name now ends in .plot.plot. The last dot is the full stop of the sentence.
  EXPECT_EQ(LastLine(), "Finished. Results saved in " + theName + ".plot.") << mErr.str();
}

TEST_F(PlotCommandTest, AFileThatCannotBeOpenedIsReported) {
  // A folder that already has the plot file's name makes opening it for writing fail. The missing
  // progress line shows that the command stops before any sampling.
  fs::create_directories("pop.txt.plot");
  RunCommand("pop.txt", kData, kCmd_PlotDiv, "10\n");
  EXPECT_EQ(mErr.str(), "Error: pop.txt.plot (Is a directory)!\n");
  EXPECT_EQ(mOut.str().find("Sampling diversity"), std::string::npos);
}
