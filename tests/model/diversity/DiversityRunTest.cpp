// The diversity and linkage disequilibrium run, model side: file layouts,
// replicate rows, P values and the restoring of the working data.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "ModelFixtures.h"
#include "data/TessarinModel.h"

namespace {

// Two loci in perfect association: (1,1) (1,1) (2,2) (2,2).
const char* const kLinkedPairs = "1\t1\n1\t1\n2\t2\n2\t2\n";

// Eight isolates, three loci, digits only, with some missing data.
const char* const kMixed =
    "1\t1\t3\n1\t1\t3\n1\t2\t3\n2\t2\t4\n2\t?\t4\n2\t2\t5\n1\t2\t4\n2\t1\t-\n";

// Blank lines are kept as empty strings, which the tests depend on when they address rows by
// index. The newline that ends the text adds no extra entry: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string> Lines(const std::string& iText) {
  std::vector<std::string> theLines;
  std::istringstream theIn(iText);
  std::string theLine;
  while (std::getline(theIn, theLine)) theLines.push_back(theLine);
  return theLines;
}

// A line with n tabs gives n + 1 fields, so a tab at the end leaves an empty last field:
// "Observed\t1.00000\t" gives three. An empty line gives one empty field, so taking field 0 is
// valid for every line.
std::vector<std::string> Fields(const std::string& iLine) {
  std::vector<std::string> theFields;
  std::string::size_type theStart = 0;
  while (true) {
    const auto theTab = iLine.find('\t', theStart);
    theFields.push_back(iLine.substr(theStart, theTab == std::string::npos ? std::string::npos : theTab - theStart));
    if (theTab == std::string::npos) return theFields;
    theStart = theTab + 1;
  }
}

struct RunOutput {
  std::string mStats;
  std::string mPairs;
  std::string mPaup;
  std::string mConsole;
};

// The seed is set just before the run, so a test can replay the same shuffles on a second model by
// seeding it alike.
RunOutput RunDiversity(TessarinModel& ioModel, bool iPairs, long iNumReps, long iSeed = 12345) {
  std::ostringstream theStats;
  std::ostringstream thePairs;
  std::ostringstream thePaup;
  std::ostringstream theConsole;
  ioModel.SetConsole(theConsole);
  ioModel.Rng().SetSeed(iSeed);
  ioModel.CalcDiversity(iPairs, iNumReps, false, theStats, thePairs, thePaup);
  return {theStats.str(), thePairs.str(), thePaup.str(), theConsole.str()};
}

// The rows after the column header of a statistics file.
std::vector<std::string> StatRows(const std::string& iStats) {
  const std::vector<std::string> theLines = Lines(iStats);
  std::vector<std::string> theRows;
  bool isBody = false;
  for (const std::string& theLine : theLines) {
    // Testing the flag before looking for the header keeps the header itself out of the rows. The
    // blank line under it becomes row 0, the observed values row 1, and replicate i row i + 1.
    if (isBody) theRows.push_back(theLine);
    if (theLine.rfind("Replicate\t", 0) == 0) isBody = true;
  }
  return theRows;
}

}  // namespace

TEST(DiversityRunTest, ObservedOnlyFileIsHeaderAndOneRow) {
  auto theModel = LoadModel(kLinkedPairs);
  const RunOutput theOut = RunDiversity(*theModel, false, 0);
  // Of the 6 pairs of isolates 4 differ, hence Diver 0.666667. Each locus has distance variance
  // 2/9, the sum over both loci 8/9, so IndAssoc is (8/9) / (4/9) - 1 = 1. With no replicates the
  // file ends at the observed row, without a line of P values.
  const std::string theExpected =
      "Diversity Stats from Data:\n"
      "--------------------------\n"
      "\n"
      "There are 2 linkage groups: 1 2 \n"
      "There is 1 population: 1-4 \n"
      "All datapoints included.\n"
      "\n"
      "Iso   Loci:    1   2\n"
      "\n"
      "  1       :    1   1\n"
      "  2       :    1   1\n"
      "  3       :    2   2\n"
      "  4       :    2   2\n"
      "\n"
      "---\n"
      "\n"
      "Replicate\tNumDiff\tMaxFreq\tDiver\tPrCompat\tIndAssoc\trBarD\trBarS\n"
      "\n"
      "Observed\t2\t2\t0.666667\t1.00000\t1.00000\t1.00000\t1.00000\n";
  EXPECT_EQ(theOut.mStats, theExpected);
  EXPECT_EQ(theOut.mConsole, "");
}

TEST(DiversityRunTest, ReplicateRowsPValuesAndProgress) {
  auto theModel = LoadModel(kMixed);
  const RunOutput theOut = RunDiversity(*theModel, false, 25);
  const std::vector<std::string> theRows = StatRows(theOut.mStats);
  // Empty line, Observed, 25 replicates, empty line, P values.
  ASSERT_EQ(theRows.size(), 29u);
  EXPECT_EQ(theRows[0], "");
  EXPECT_EQ(Fields(theRows[1])[0], "Observed");
  for (int i = 1; i <= 25; ++i) {
    const std::vector<std::string> theFields = Fields(theRows[static_cast<std::size_t>(i + 1)]);
    ASSERT_EQ(theFields.size(), 8u);
    EXPECT_EQ(theFields[0], std::to_string(i));
  }
  EXPECT_EQ(theRows[27], "");
  EXPECT_EQ(Fields(theRows[28])[0], "P_Values");
  // Progress appears at each multiple of 10, so 25 replicates give two messages and none for the
  // last one.
  EXPECT_EQ(theOut.mConsole, "Doing randomization 10 of 25 ...\nDoing randomization 20 of 25 ...\n");

  // Recount the P values from the rows: at most / at least as in the test's table.
  const std::vector<std::string> theObserved = Fields(theRows[1]);
  const std::vector<std::string> thePValues = Fields(theRows[28]);
  // One entry for each of the first six statistics in column order. True counts replicates at or
  // below the observed value, as for NumDiff, Diver and PrCompat; false counts those at or above
  // it.
  const bool kAtMost[] = {true, false, true, false, false, false};
  for (int s = 0; s < 7; ++s) {
    // std::stod throws on "N/A", so this recount needs a dataset for which all seven statistics
    // are defined in every row.
    const double theObs = std::stod(theObserved[static_cast<std::size_t>(s + 1)]);
    int theCount = 0;
    for (int i = 1; i <= 25; ++i) {
      const double theRep = std::stod(Fields(theRows[static_cast<std::size_t>(i + 1)])[static_cast<std::size_t>(s + 1)]);
      // The seventh statistic, rBarS, has no fixed direction: a negative observed value counts
      // replicates at or below it, any other value those at or above. The s < 6 test also keeps
      // the index inside the six-entry table.
      const bool isAtMost = s < 6 ? kAtMost[s] : theObs < 0.0;
      // The printed values are rounded; rows equal to the observed value to six digits count.
      if (isAtMost ? theRep <= theObs : theRep >= theObs) ++theCount;
    }
    // As the direction for rBarS follows the sign of the observed value, its share is doubled: a
    // count of 3 gives 2 * 3 / 25 = 0.240000, against 0.120000 for the other statistics.
    const double theFactor = s == 6 ? 2.0 : 1.0;
    std::ostringstream theExpected;
    // Keeps trailing zeros up to six significant digits, so 5 / 25 is compared as "0.200000" and
    // not "0.2".
    theExpected.setf(std::ios::showpoint);
    // A count of zero is written as a bound and not as 0: "< 0.0400000" for 25 replicates, or "<
    // 0.0800000" for rBarS.
    if (theCount == 0) {
      theExpected << "< " << theFactor / 25.0;
    } else {
      theExpected << theFactor * theCount / 25.0;
    }
    EXPECT_EQ(thePValues[static_cast<std::size_t>(s + 1)], theExpected.str()) << "statistic " << s;
  }
}

TEST(DiversityRunTest, EveryReplicateIsAFreshShuffleOfTheObservedData) {
  auto theModel = LoadModel(kMixed);
  const RunOutput theOut = RunDiversity(*theModel, false, 5, 777);
  const std::vector<std::string> theRows = StatRows(theOut.mStats);

  // Replay: same seed, each replicate shuffles a fresh copy of the data.
  auto theReplay = LoadModel(kMixed);
  theReplay->Rng().SetSeed(777);
  theReplay->CalcVarDistances();
  theReplay->PrepRBarSCalc();
  // The backup has to precede the first shuffle, since each restore in the loop returns to it.
  theReplay->BackupWorkingData();
  for (int i = 1; i <= 5; ++i) {
    theReplay->ShuffleDataset();
    double theDiver = 0;
    int theNumDiff = 0;
    int theMaxFreq = 0;
    theReplay->CalcNumDiff(theDiver, theNumDiff, theMaxFreq);
    const std::vector<std::string> theFields = Fields(theRows[static_cast<std::size_t>(i + 1)]);
    // Only the two whole-number columns are compared, so the replay needs no rule for formatting
    // decimals.
    EXPECT_EQ(theFields[1], std::to_string(theNumDiff)) << "replicate " << i;
    EXPECT_EQ(theFields[2], std::to_string(theMaxFreq)) << "replicate " << i;
    // Without this, replicate 2 would shuffle the already shuffled rows of replicate 1. The
    // generator is not seeded again, so each replicate continues its sequence.
    theReplay->RestoreWorkingData();
  }
}

TEST(DiversityRunTest, WorkingDataAreTheObservedDataAfterTheRun) {
  auto theModel = LoadModel(kMixed);
  // Held by value, because a reference would compare the table with itself after the run.
  const HaploTable theBefore = *theModel->HaploData();
  RunDiversity(*theModel, true, 7);
  EXPECT_EQ(*theModel->HaploData(), theBefore);
}

TEST(DiversityRunTest, NonRankableDataGiveNAForRBarS) {
  auto theModel = LoadModel("A\tB\nA\tB\nB\tA\nB\tB\n");
  const std::vector<std::string> theRows = StatRows(RunDiversity(*theModel, false, 3).mStats);
  for (const std::string& theRow : theRows) {
    // Blank separator rows have no statistics; their single field is empty and would fail the
    // check.
    if (theRow.empty()) continue;
    EXPECT_EQ(Fields(theRow).back(), "N/A") << theRow;
  }
}

TEST(DiversityRunTest, UndefinedStatisticsAreNAWithNAPValues) {
  // A single locus: no pairs of loci, so PrCompat, rBarD and rBarS are undefined
  // (IndAssoc is V_O / V_E - 1, which is defined).
  auto theModel = LoadModel("1\n2\n1\n3\n");
  const std::vector<std::string> theRows = StatRows(RunDiversity(*theModel, false, 4).mStats);
  const std::vector<std::string> theObserved = Fields(theRows[1]);
  const std::vector<std::string> thePValues = Fields(theRows.back());
  // Field 0 is the row label, so 4, 6 and 7 are PrCompat, rBarD and rBarS.
  for (std::size_t s : {4u, 6u, 7u}) {
    EXPECT_EQ(theObserved[s], "N/A") << s;
    EXPECT_EQ(thePValues[s], "N/A") << s;
  }
  EXPECT_EQ(theObserved[3], "0.833333");  // Diver is defined: 5 of 6 pairs differ
}

TEST(DiversityRunTest, PairwiseFileLayout) {
  auto theModel = LoadModel(kLinkedPairs);
  const std::string thePairs = RunDiversity(*theModel, true, 0).mPairs;
  const std::vector<std::string> theLines = Lines(thePairs);
  ASSERT_GE(theLines.size(), 6u);
  const std::size_t n = theLines.size();
  // Lines are addressed from the end, which leaves the text above the column header unchecked. The
  // size assertion above keeps the unsigned n - 6 from wrapping around.
  EXPECT_EQ(theLines[n - 6], "Replicate\t1&2\t");
  EXPECT_EQ(theLines[n - 5], "");
  EXPECT_EQ(theLines[n - 4], "Observed\t1.00000\t");
  EXPECT_EQ(theLines[n - 3], "");
  EXPECT_EQ(theLines[n - 2], "");
  // Zero replicates give nothing to count, so the P value is "N/A" even though the observed value
  // is defined.
  EXPECT_EQ(theLines[n - 1], "P Values\tN/A\t");
}

TEST(DiversityRunTest, PairwisePValuesCarryTheLessThanSign) {
  auto theModel = LoadModel(kMixed);
  const std::vector<std::string> theLines = Lines(RunDiversity(*theModel, true, 4).mPairs);
  const std::vector<std::string> thePValues = Fields(theLines.back());
  ASSERT_EQ(thePValues.size(), 5u);  // label, three pairs, the empty field after the last tab
  EXPECT_EQ(thePValues[0], "P Values");
  // Only the "< " prefix is checked, not the number after it.
  for (std::size_t p = 1; p <= 3; ++p) EXPECT_EQ(thePValues[p].rfind("< ", 0), 0u) << thePValues[p];
  EXPECT_EQ(thePValues[4], "");
}
