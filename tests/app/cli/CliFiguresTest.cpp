// --figures on the command line: the commands write their figures beside
// the result files, list them as "file" records, leave the text results as
// they are without the option, and give the same bytes for the same seed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <vector>

#include "CommandSession.h"
#include "SvgFigure.h"

namespace {

// Gives each test its own copy of the example data under a relative name, so the tests can find
// results by bare file name and count the folder's entries.
class CliFiguresTest : public CommandSession {
 protected:
  void SetUp() override {
    CommandSession::SetUp();
    const char* theSource = std::getenv("TESSARIN_SOURCE_DIR");
    // A fatal failure in SetUp keeps the test body from running, and a null pointer never reaches
    // the std::string below.
    ASSERT_NE(theSource, nullptr);
    std::filesystem::copy_file(std::string(theSource) + "/examples/haploid.txt", "haploid.txt");
  }

  // The records of standard output by record and name: "file figure-IndAssoc" -> its value.
  std::map<std::string, std::string> Records() const {
    // The key joins the first two tab-separated fields and the third is the value; further fields
    // are ignored. A line "file, figure-plot, a.svg" gives "file figure-plot" -> "a.svg". A
    // missing field stays empty, and a repeated key keeps its last value.
    std::map<std::string, std::string> theRecords;
    std::istringstream theLines(mCliOut);
    std::string theLine;
    while (std::getline(theLines, theLine)) {
      std::istringstream theFields(theLine);
      std::string theRecord, theName, theValue;
      std::getline(theFields, theRecord, '\t');
      std::getline(theFields, theName, '\t');
      std::getline(theFields, theValue, '\t');
      theRecords[theRecord + " " + theName] = theValue;
    }
    return theRecords;
  }
};

TEST_F(CliFiguresTest, DiversityWritesAFigureOfEachTestAndThePairsBesideTheResults) {
  ASSERT_EQ(RunCommandLine({"diversity", "--populations", "15,13,12", "--pairwise", "--randomizations", "19", "--seed", "5",
                 "--quiet", "haploid.txt"}),
            0)
      << mCliErr;
  // Read now, because the next run writes its results under the same names.
  const std::string theStats = ReadFile("haploid.stats");
  const std::string thePairs = ReadFile("haploid.pairs");
  EXPECT_FALSE(std::filesystem::exists("haploid.IndAssoc.svg"));

  ASSERT_EQ(RunCommandLine({"diversity", "--populations", "15,13,12", "--pairwise", "--randomizations", "19", "--seed", "5",
                 "--quiet", "--figures", "haploid.txt"}),
            0)
      << mCliErr;
  // The text results are those of the run without figures.
  EXPECT_EQ(ReadFile("haploid.stats"), theStats);
  EXPECT_EQ(ReadFile("haploid.pairs"), thePairs);

  const std::map<std::string, std::string> theRecords = Records();
  const std::map<std::string, std::string> theFigures = {{"file figure-IndAssoc", "haploid.IndAssoc.svg"},
                                                         {"file figure-rBarD", "haploid.rBarD.svg"},
                                                         {"file figure-rBarS", "haploid.rBarS.svg"},
                                                         {"file figure-pairs", "haploid.pairs.svg"}};
  for (const auto& [theRecord, theName] : theFigures) {
    // Fatal, since at() on the next line would throw for a missing record.
    ASSERT_EQ(theRecords.count(theRecord), 1u) << theRecord << " missing from\n" << mCliOut;
    EXPECT_EQ(theRecords.at(theRecord), theName);
    const std::string theCommand = "xmllint --noout " + theName;
    // Zero means that xmllint ran and found well-formed XML; a machine without xmllint fails here
    // too.
    EXPECT_EQ(std::system(theCommand.c_str()), 0);
  }

  // The observed IndAssoc of standard output is where its line stands.
  const SvgFigure theFigure = ParseSvg(ReadFile("haploid.IndAssoc.svg"));
  const AxisMap theX = ReadAxis(theFigure, true);
  const std::vector<SvgLine> theObserved = theFigure.LinesDrawnIn("#C81E1E");
  ASSERT_EQ(theObserved.size(), 1u);
  // The tolerance is 0.02 page units turned into a statistic's units by the slope: at 50 page
  // units per unit of IndAssoc it is 0.0004.
  EXPECT_NEAR(theX.ValueAt(theObserved[0].mPoints[0].first), std::stod(theRecords.at("statistic IndAssoc")),
              0.02 / std::fabs(theX.mSlope));
  // The sizes 15, 13 and 12 become ranges by running sums: 1-15, then 16-28, then 29-40.
  EXPECT_TRUE(
      theFigure.HasTextContaining("haploid.txt; 3 populations (1-15, 16-28, 29-40); 19 randomisations, seed 5"));

  // The same seed draws the same bytes; no temporary file is left.
  const std::string theBytes = ReadFile("haploid.pairs.svg");
  ASSERT_EQ(RunCommandLine({"diversity", "--populations", "15,13,12", "--pairwise", "--randomizations", "19", "--seed", "5",
                 "--quiet", "--figures", "haploid.txt"}),
            0);
  EXPECT_EQ(ReadFile("haploid.pairs.svg"), theBytes);
  // Seven entries: the data file, haploid.stats, haploid.pairs and the four figures. A new output
  // of this command changes the count.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 7);
}

TEST_F(CliFiguresTest, PlotAndThetaWriteTheirFigures) {
  ASSERT_EQ(RunCommandLine({"plot", "--samplings", "10", "--seed", "3", "--figures", "--quiet", "haploid.txt"}), 0) << mCliErr;
  // Records() reads the latest run only, so it is called afresh after each command. A missing
  // record reads as an empty string here and fails the comparison.
  EXPECT_EQ(Records()["file figure-plot"], "haploid.txt.plot.svg");
  EXPECT_TRUE(std::filesystem::exists("haploid.txt.plot.svg"));

  ASSERT_EQ(RunCommandLine({"theta", "--populations", "15,13,12", "--subset", "1,3", "--randomizations", "9", "--seed", "3",
                 "--figures", "--quiet", "haploid.txt"}),
            0)
      << mCliErr;
  // The subset is part of the name, and the data file's extension stays, unlike in the diversity
  // figures.
  EXPECT_EQ(Records()["file figure-theta"], "haploid.txt.1,3.theta.svg");
  EXPECT_TRUE(ParseSvg(ReadFile("haploid.txt.1,3.theta.svg"))
                  .HasTextContaining("populations 1, 3 compared; 9 randomisations, seed 3"));
}

TEST_F(CliFiguresTest, ARunWithoutRandomisationsDrawsNoHistogram) {
  // Without --randomizations the command still succeeds and writes its result; the absent figure
  // is only mentioned on standard error.
  ASSERT_EQ(RunCommandLine({"theta", "--populations", "15,13,12", "--figures", "haploid.txt"}), 0) << mCliErr;
  EXPECT_EQ(Records().count("file figure-theta"), 0u);
  EXPECT_NE(mCliErr.find("no figures"), std::string::npos) << mCliErr;
  ASSERT_EQ(RunCommandLine({"diversity", "--figures", "haploid.txt"}), 0) << mCliErr;
  // Three entries: the data file, the theta result and haploid.stats. Any figure from either run
  // would make it more.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 3);
}

}  // namespace
