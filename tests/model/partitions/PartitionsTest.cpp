// Partition test: the split test, the order of the search, the partition
// file and the count of splits.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "ModelFixtures.h"
#include "data/TessarinModel.h"
#include "partitions/PartitionsTally.h"

namespace {

// Splits at each newline and drops it, so a last line reads the same with or without its newline
// and "\n" gives one empty line. A test that cares about the final newline has to look at the text
// itself.
std::vector<std::string> Lines(const std::string& iText) {
  std::vector<std::string> theLines;
  std::istringstream theStream(iText);
  std::string theLine;
  while (std::getline(theStream, theLine)) theLines.push_back(theLine);
  return theLines;
}

// The search resumes one character after the last hit, so overlapping occurrences count too.
std::size_t CountOf(const std::string& iText, const std::string& iPiece) {
  std::size_t theCount = 0;
  for (std::size_t thePos = iText.find(iPiece); thePos != std::string::npos; thePos = iText.find(iPiece, thePos + 1)) {
    ++theCount;
  }
  return theCount;
}

}  // namespace

// TestPart accepts a split when, at every locus, the two groups have at most one allele in common.
// With A A B B, {0, 2} puts A and B in both groups, two shared alleles, and is rejected; {0, 1}
// shares none.
TEST(TestPartTest, AtMostOneSharedAllelePerLocus) {
  struct Case {
    const char* mName;
    const char* mData;
    // Zero-based isolates of the first group; the file written by FindParts numbers them from 1.
    std::vector<int> mPart1;
    bool mIsPartition;
  };
  // The last two cases need the second locus. In "rejected at the second locus", locus 1 gives {A}
  // against {B} and passes, but locus 2 gives {A, B} on both sides. In "every locus passes", locus
  // 2 gives {A} against {A, B}, where the one shared allele is still allowed.
  const std::vector<Case> kCases = {
      {"no allele shared", "A\nA\nB\nB\n", {0, 1}, true},
      {"two alleles shared", "A\nA\nB\nB\n", {0, 2}, false},
      {"one allele shared", "A\nB\nB\nC\n", {0, 1}, true},
      {"missing never shared", "?\n-\n?\n-\n", {0, 1}, true},
      {"only missing on one side", "?\n?\nA\nB\n", {0, 1}, true},
      {"missing beside shared alleles", "A\nB\n?\nA\nB\n", {0, 1}, false},
      {"rejected at the second locus", "A\tA\nA\tB\nB\tA\nB\tB\n", {0, 1}, false},
      {"every locus passes", "A\tA\nA\tA\nB\tA\nB\tB\n", {0, 1}, true},
  };
  for (const Case& theCase : kCases) {
    auto theModel = LoadModel(theCase.mData);
    EXPECT_EQ(theModel->TestPart(theCase.mPart1, {}), theCase.mIsPartition) << theCase.mName;
  }
}

TEST(TestPartTest, TheSecondGroupIsEveryOtherIsolate) {
  // The second list is not read: isolates 2 and 3 share A and B with the first group.
  auto theModel = LoadModel("A\nB\nA\nB\n");
  EXPECT_FALSE(theModel->TestPart({0, 1}, {}));
  // The list {0} even overlaps the first group, and the answer is the same as with an empty list.
  EXPECT_FALSE(theModel->TestPart({0, 1}, {0}));
  EXPECT_TRUE(theModel->TestPart({0, 2}, {}));
}

// Of the six splits tested, only {1, 2} and {3, 4} pass. They are the same division seen from
// either side, and both are counted, hence 2. With 0 replicates the file holds the observed data
// alone.
TEST(FindPartsTest, TheAABBFile) {
  auto theModel = LoadModel("A\nA\nB\nB\n");
  std::ostringstream theFile;
  EXPECT_EQ(theModel->FindPartsLoop(theFile, 0), 2);
  const std::vector<std::string> kExpected = {
      "Testing for Partitions, Observed Data:",
      "--------------------------------------",
      "",
      "There is 1 linkage group: 1 ",
      "There is 1 population: 1-4 ",
      "All datapoints included.",
      "Iso   Loci:    1",
      "",
      "  1       :    A",
      "  2       :    A",
      "  3       :    B",
      "  4       :    B",
      "",
      "----",
      "",
      "* Partition of size 2 and 2 found:",
      "Isolate   1 :    A",
      "Isolate   2 :    A",
      "",
      "* Partition of size 2 and 2 found:",
      "Isolate   3 :    B",
      "Isolate   4 :    B",
      "",
      "",
      "Partition_Size\tFrequency",
      "2\t2",
      "",
  };
  EXPECT_EQ(Lines(theFile.str()), kExpected);
  // Lines cannot tell whether the last newline is there, so it is checked separately.
  EXPECT_EQ(theFile.str().back(), '\n');
}

TEST(FindPartsTest, SplitsInBaseTwoOrderWithHalvesTwice) {
  // Every isolate has an allele of its own: every split is a partition.
  struct Case {
    const char* mData;
    // Splits of size two up to half the isolates: 10 for five; 15 of size two plus 20 of size
    // three for six.
    int mNumFound;
    std::vector<std::string> mFirstGroups;  // the first isolates listed, group by group
    std::vector<std::string> mSizeTable;
  };
  // Isolate i stands for the bit worth 2^(i-1), and groups come by rising sum: "1 2" is 3, "1 3"
  // is 5, "2 3" is 6. The sum 7, "1 2 3", is skipped for five isolates because three is more than
  // half, but listed for six.
  const std::vector<Case> kCases = {
      {"A\nB\nC\nD\nE\n", 10, {"1 2", "1 3", "2 3", "1 4", "2 4", "3 4", "1 5"}, {"2\t10"}},
      {"A\nB\nC\nD\nE\nF\n", 35, {"1 2", "1 3", "2 3", "1 2 3", "1 4", "2 4", "1 2 4", "3 4"}, {"2\t15", "3\t20"}},
  };
  for (const Case& theCase : kCases) {
    auto theModel = LoadModel(theCase.mData);
    std::ostringstream theFile;
    EXPECT_EQ(theModel->FindParts(theFile, 0), theCase.mNumFound);

    std::vector<std::string> theGroups;
    for (const std::string& theLine : Lines(theFile.str())) {
      // A partition's header line opens a new group, which the isolate lines below it then fill
      // through back().
      if (theLine.rfind("* Partition", 0) == 0) theGroups.emplace_back();
      if (theLine.rfind("Isolate ", 0) == 0) {
        std::string& theGroup = theGroups.back();
        // "Isolate " takes eight characters and the number the next three, padded on the left;
        // stoi skips the padding and to_string gives it back without.
        theGroup += (theGroup.empty() ? "" : " ") + std::to_string(std::stoi(theLine.substr(8, 3)));
      }
    }
    // Checked before the resize below, which would otherwise cut or pad the list and hide a wrong
    // number of groups.
    ASSERT_EQ(theGroups.size(), static_cast<std::size_t>(theCase.mNumFound));
    theGroups.resize(theCase.mFirstGroups.size());
    EXPECT_EQ(theGroups, theCase.mFirstGroups);

    const std::vector<std::string> theLines = Lines(theFile.str());
    // The size table stands at the end, before one closing empty line, so it is taken by counting
    // back from there. The cast keeps the subtraction signed.
    std::vector<std::string> theTable(theLines.end() - 1 - static_cast<long>(theCase.mSizeTable.size()),
                                      theLines.end() - 1);
    EXPECT_EQ(theTable, theCase.mSizeTable);
  }
}

// "longer" has six characters, so every allele is set right-aligned in six, also those of the
// first locus. The split {1, 2} comes first and passes, as locus 1 gives {A} against {B} and locus
// 2 shares nothing.
TEST(FindPartsTest, AllelesAreListedInTheWidthOfTheLongest) {
  auto theModel = LoadModel("A\tlonger\nA\t1\nB\t2\nB\t?\n");
  std::ostringstream theFile;
  theModel->FindParts(theFile, 0);
  const std::vector<std::string> theLines = Lines(theFile.str());
  ASSERT_GE(theLines.size(), 3u);
  // FindParts begins directly with the first partition; the title and the data table come from
  // FindPartsLoop.
  EXPECT_EQ(theLines[0], "* Partition of size 2 and 2 found:");
  EXPECT_EQ(theLines[1], "Isolate   1 :       A longer");
  EXPECT_EQ(theLines[2], "Isolate   2 :       A      1");
}

TEST(FindPartsTest, NoPartitionWritesOnlyTheEmptyLine) {
  // Locus 1 rejects every split but {1,3} | {2,4}, locus 2 rejects that one.
  auto theModel = LoadModel("A\tA\nB\tA\nA\tB\nB\tB\n");
  std::ostringstream theFile;
  EXPECT_EQ(theModel->FindParts(theFile, 0), 0);
  EXPECT_EQ(theFile.str(), "\n");
}

TEST(FindPartsLoopTest, PartitionsOnlyInReplicates) {
  // No partition in the data; a shuffle that lines the two loci up makes one.
  std::ostringstream theConsole;
  // The console stream is declared before the model, so it outlives the model that reports its
  // progress there.
  auto theModel = LoadModel("A\tA\nB\tA\nA\tB\nB\tB\n", theConsole);
  // A fixed seed makes the shuffles repeatable; the check below that some replicate has a
  // partition depends on it.
  theModel->Rng().SetSeed(31);
  // A copy of the table, not a pointer to it, so the comparison after the shuffles is one of
  // contents.
  const HaploTable theBefore = *theModel->HaploData();
  std::ostringstream theFile;
  const int theTotal = theModel->FindPartsLoop(theFile, 9);
  EXPECT_EQ(*theModel->HaploData(), theBefore) << "the working data are restored";

  const std::string theText = theFile.str();
  const std::string theObserved = theText.substr(0, theText.find("\n----\n\n", theText.find("----\n\n") + 1));
  EXPECT_EQ(CountOf(theObserved, "* Partition"), 0u);
  EXPECT_GT(theTotal, 0);
  // In a replicate the line ends in "found." and no isolates follow, while in the observed data it
  // ends in "found:". Four isolates can only split into 2 and 2, so counting this one line gives
  // the total.
  EXPECT_EQ(CountOf(theText, "* Partition of size 2 and 2 found.\n"), static_cast<std::size_t>(theTotal));
  for (unsigned int i = 1; i <= 9; ++i) {
    const std::string theHeader = "----\n\n*** Replicate " + std::to_string(i) + "\nIso   Loci:";
    // A replicate without partitions has no header, so zero is allowed here; two would mean the
    // header was repeated for each partition. The newline after the number keeps it from matching
    // a longer one.
    EXPECT_LE(CountOf(theText, theHeader), 1u) << "replicate " << i;
  }
  // The closing line counts the replicates as well, so partitions found only there are enough to
  // suppress it.
  EXPECT_EQ(CountOf(theText, "No partitions found"), 0u);
  EXPECT_EQ(theConsole.str(),
            "Doing randomization 2 of 9 ...\nDoing randomization 4 of 9 ...\n"
            "Doing randomization 6 of 9 ...\nDoing randomization 8 of 9 ...\n");
}

TEST(FindPartsLoopTest, NoPartitionAnywhere) {
  // Every isolate a population of its own: the shuffles change nothing.
  auto theModel = LoadModel("A\tA\nB\tA\nA\tB\nB\tB\n");
  // Alleles are shuffled within populations, and a population of one has nothing to exchange.
  theModel->mPops.SplitAll();
  std::ostringstream theFile;
  EXPECT_EQ(theModel->FindPartsLoop(theFile, 3), 0);
  const std::vector<std::string> theLines = Lines(theFile.str());
  EXPECT_EQ(theLines.back(), "No partitions found");
  EXPECT_EQ(CountOf(theFile.str(), "*** Replicate"), 0u);
}

TEST(FindPartsLoopTest, ReplicateHeaderOnceBeforeItsPartitions) {
  // One locus with an allele per isolate: every split of every replicate is a partition.
  auto theModel = LoadModel("A\nB\nC\nD\nE\n");
  theModel->Rng().SetSeed(3);
  std::ostringstream theFile;
  // Ten splits of five isolates, in the observed data and in each of two replicates: 10 + 2 * 10 =
  // 30.
  EXPECT_EQ(theModel->FindPartsLoop(theFile, 2), 30);
  const std::string theText = theFile.str();
  const std::size_t theSecond = theText.find("*** Replicate 2\n");
  // Has to stop the test on failure, since substr would throw if given npos as its start.
  ASSERT_NE(theSecond, std::string::npos);
  EXPECT_EQ(CountOf(theText, "*** Replicate 1\n"), 1u);
  // The ten partitions of the observed data end in a colon and are not counted here, which leaves
  // those of replicate 1.
  EXPECT_EQ(CountOf(theText.substr(0, theSecond), "* Partition of size 2 and 3 found.\n"), 10u);
  EXPECT_EQ(CountOf(theText.substr(theSecond), "* Partition of size 2 and 3 found.\n"), 10u);
  EXPECT_NE(theText.find("*** Replicate 2\nIso   Loci:"), std::string::npos);
}

// Counts the subsets of size two to half of n. For three isolates half is one, so there are none;
// for odd n it is 2^(n-1) - n - 1, such as 16777216 - 26 = 16777190 for 25. For even n the halves
// count twice: 15 + 20 = 35 for six. Above 60 isolates CountSplits returns false.
TEST(CountSplitsTest, SubsetsOfTwoToHalfTheIsolates) {
  struct Case {
    unsigned int mNumIsolates;
    bool mIsCounted;
    std::uint64_t mNumSplits;
  };
  const std::vector<Case> kCases = {
      {3, true, 0},       {4, true, 6},         {5, true, 10},        {6, true, 35},
      {20, true, 616645}, {25, true, 16777190}, {26, true, 38754705}, {60, true, 635593043085854139ULL},
      {61, false, 0},     {62, false, 0},       {5000, false, 0},
  };
  for (const Case& theCase : kCases) {
    std::uint64_t theNumSplits = 0;
    EXPECT_EQ(TessarinModel::CountSplits(theCase.mNumIsolates, theNumSplits), theCase.mIsCounted)
        << theCase.mNumIsolates;
    // When CountSplits returns false, the test makes no demand on the number.
    if (theCase.mIsCounted) {
      EXPECT_EQ(theNumSplits, theCase.mNumSplits) << theCase.mNumIsolates;
    }
  }
}

// A run cut into pieces: each piece's text after the head, joined in order
// after the first piece's head, with the closing line of the summed tallies,
// is the whole run's file, on either computation.
TEST(FindPartsLoopTest, PiecesJoinIntoTheWholeRun) {
  struct Case {
    const char* mName;
    const char* mData;
    bool mIsEachIsolateAPopulation;
    // First and last replicate of each piece, both included; together the pieces cover 1 to 9
    // without gap or overlap.
    std::vector<std::pair<long, long>> mCuts;
  };
  const std::vector<Case> kCases = {
      {"partitions in replicates only", "A\tA\nB\tA\nA\tB\nB\tB\n", false, {{1, 4}, {5, 9}}},
      {"one replicate a piece", "A\tA\nB\tA\nA\tB\nB\tB\nA\tA\n", false, {{1, 1}, {2, 2}, {3, 3}, {4, 9}}},
      {"every split a partition", "A\nB\nC\nD\nE\n", false, {{1, 8}, {9, 9}}},
      {"no partition anywhere", "A\tA\nB\tA\nA\tB\nB\tB\n", true, {{1, 2}, {3, 9}}},
  };
  // Every run gets a fresh model with the same seed. A piece that starts at replicate 5 must
  // therefore produce the shuffle which the whole run has at its fifth replicate.
  const auto theLoad = [](const Case& iCase, bool iUseReference) {
    auto theModel = LoadModel(iCase.mData);
    if (iCase.mIsEachIsolateAPopulation) theModel->mPops.SplitAll();
    theModel->UseReferenceComputation(iUseReference);
    theModel->Rng().SetSeed(31);
    return theModel;
  };
  for (const Case& theCase : kCases) {
    for (const bool isReference : {false, true}) {
      std::ostringstream theWhole;
      const int theTotal = theLoad(theCase, isReference)->FindPartsLoop(theWhole, 9);
      std::string theJoined;
      PartitionsTally theSum;
      for (const auto& [theFirst, theLast] : theCase.mCuts) {
        std::ostringstream theText;
        PartitionsPiece thePiece;
        thePiece.mFirst = theFirst;
        thePiece.mLast = theLast;
        // The number of replicates stays 9 for each piece; only thePiece narrows the range. The
        // call also fills in its head size and tally, which are read below.
        theLoad(theCase, isReference)->FindPartsLoop(theText, 9, nullptr, &thePiece);
        const auto theHead = static_cast<std::size_t>(thePiece.mHeadSize);
        // The first piece keeps its head, later ones lose theirs, so the observed data appear
        // once.
        theJoined += theJoined.empty() ? theText.str() : theText.str().substr(theHead);
        if (theFirst == 1) {
          theSum = thePiece.mTally;
        } else {
          // Add sums only the partitions in replicates. The observed ones are found again by every
          // piece and must agree, or Add refuses.
          ASSERT_TRUE(theSum.Add(thePiece.mTally)) << theCase.mName;
        }
      }
      // A piece leaves out the closing part, as it cannot know what the others found; it is
      // written from the sum.
      std::ostringstream theClosing;
      WritePartitionsClosing(theSum, theClosing);
      EXPECT_EQ(theJoined + theClosing.str(), theWhole.str()) << theCase.mName << (isReference ? ", reference" : "");
      // In "every split a partition" this is 10 observed plus 9 * 10 in replicates, 100 in all.
      EXPECT_EQ(theSum.mNumObserved + theSum.mNumInReplicates, theTotal) << theCase.mName;
    }
  }
}

TEST(PartitionsTallyTest, ReadsWhatItWritesAndRefusesOtherRuns) {
  // Randomisations, partitions in the observed data, partitions in replicates.
  const PartitionsTally theTally{9, 2, 7};
  std::stringstream theText;
  theTally.Write(theText);
  PartitionsTally theRead;
  ASSERT_TRUE(PartitionsTally::Read(theText, theRead));
  EXPECT_EQ(theRead.mNumInReplicates, 7);
  EXPECT_FALSE(theRead.Add({9, 3, 1})) << "other observed data";
  EXPECT_FALSE(theRead.Add({8, 2, 1})) << "another number of randomisations";
  EXPECT_TRUE(theRead.Add({9, 2, 1}));
  // 7 + 1: the two refused additions have left the sum as it was.
  EXPECT_EQ(theRead.mNumInReplicates, 8);
  // In turn: nothing at all, zero randomisations, a surplus line after a complete tally, and a
  // tally lacking two of its lines.
  for (const char* theBad : {"", "randomizations 0\nobserved 1\nin-replicates 0\n",
                             "randomizations 3\nobserved 1\nin-replicates 0\nmore\n", "observed 1\n"}) {
    std::istringstream theStream(theBad);
    EXPECT_FALSE(PartitionsTally::Read(theStream, theRead)) << theBad;
  }
}
