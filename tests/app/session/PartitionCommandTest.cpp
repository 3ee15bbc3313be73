// The command "Test for partitions (haploids only)" driven through its
// dialogue, with the count of splits told before the search.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CommandSession.h"

namespace fs = std::filesystem;

namespace {

// Four isolates at one locus. Setting the two A apart from the two B leaves no allele in common,
// and this is counted once from each side, hence two partitions.
const char* const kAABB = "A\nA\nB\nB\n";

class PartitionCommandTest : public CommandSession {};

// The long searches are declined before they start, so there only the number of isolates matters
// and one allele will do.
std::string SameAllele(int iNumIsolates) {
  std::string theData;
  for (int i = 0; i < iNumIsolates; ++i) theData += "A\n";
  return theData;
}

}  // namespace

TEST_F(PartitionCommandTest, ObservedDataOnly) {
  RunCommand("pop.txt", kAABB, kCmd_FindParts, "n\n");
  // The splits counted are the subsets of 2 up to half of the isolates. With 4 isolates these are
  // the 4*3/2 = 6 pairs, too few for the command to ask before searching.
  EXPECT_EQ(mOut.str(), "\n" + Question("Find partitions for random datasets? [yn]") +
                            "The search tests 6 splits of the isolates.\n"
                            "Finished. 2 partitions found in dataset.\n"
                            "Results saved in pop.txt.part.\n");
  EXPECT_EQ(mErr.str(), "");
  EXPECT_EQ(ReadFile("pop.txt.part").rfind("Testing for Partitions, Observed Data:\n", 0), 0u);
}

TEST_F(PartitionCommandTest, WithRandomizations) {
  // Every arrangement of A, A, B, B has two partitions: 4 datasets give 8.
  RunCommand("pop.txt", kAABB, kCmd_FindParts, "y\n0\n4294967296\n3\n");
  // The 0 and 4294967296, which is 2^32, are refused with different messages, so the question
  // appears three times. The 3 random datasets and the observed one make 4, and 4 * 6 = 24 splits.
  EXPECT_EQ(mOut.str(), "\n" + Question("Find partitions for random datasets? [yn]") +
                            Question("Number of randomizations? [1+]") + Question("Number of randomizations? [1+]") +
                            Question("Number of randomizations? [1+]") +
                            "The search tests 6 splits of the isolates in each of 4 datasets, 24 in all.\n"
                            "Doing randomization 2 of 3 ...\n"
                            "Finished. 8 partitions found in dataset and randomizations.\n"
                            "Results saved in pop.txt.part.\n");
  EXPECT_EQ(mErr.str(), "Error: That's below the possible range!\nError: That's above the possible range!\n");
}

TEST_F(PartitionCommandTest, NoPartitionFound) {
  // The four isolates carry all combinations of A and B at two loci. A pair that differs from the
  // other pair at one locus still shares both alleles with it at the other, so none of the 6
  // splits is a partition. The result file is written all the same.
  RunCommand("pop.txt", "A\tA\nB\tA\nA\tB\nB\tB\n", kCmd_FindParts, "n\n");
  EXPECT_EQ(LastLine(), "Results saved in pop.txt.part.");
  EXPECT_NE(mOut.str().find("\nFinished. No partitions found. \n"), std::string::npos) << mOut.str();
}

TEST_F(PartitionCommandTest, FewerThanFourIsolatesIsRefused) {
  RunCommand("pop.txt", "A\nB\nC\n", kCmd_FindParts, "n\n");
  // The refusal comes before the first question, even before the blank line that opens the
  // dialogue, so the answer stays unread.
  EXPECT_EQ(mOut.str(), "");
  EXPECT_EQ(mErr.str(), "Error: There must be at least 4 isolates to test for partitions!\n");
  EXPECT_EQ(mRemainingInput, "n\n");
  EXPECT_FALSE(fs::exists("pop.txt.part"));
}

TEST_F(PartitionCommandTest, LongSearchesAskFirst) {
  struct Case {
    int mNumIsolates;
    const char* mAnswers;
    std::string mDialogue;
  };
  // For 26 isolates the subsets of 2 to 13 number 38754705. For 25 those of 2 to 12 number 2^24 -
  // 26 = 16777190, doubled by the one random dataset. For 5000 the count is far too large to write
  // out, and both figures are given only as more than 10^18.
  const Case kCases[] = {
      {26, "n\nn\n",
       Question("Find partitions for random datasets? [yn]") + "The search tests 38754705 splits of the isolates.\n" +
           Question("Search anyway? [yn]")},
      {25, "y\n1\nn\n",
       Question("Find partitions for random datasets? [yn]") + Question("Number of randomizations? [1+]") +
           "The search tests 16777190 splits of the isolates in each of 2 datasets, 33554380 in all.\n" +
           Question("Search anyway? [yn]")},
      {5000, "y\n9\nn\n",
       Question("Find partitions for random datasets? [yn]") + Question("Number of randomizations? [1+]") +
           "The search tests more than 10^18 splits of the isolates in each of 10 datasets, more than 10^18 in "
           "all.\n" +
           Question("Search anyway? [yn]")},
  };
  for (const Case& theCase : kCases) {
    RunCommand("pop.txt", SameAllele(theCase.mNumIsolates), kCmd_FindParts, theCase.mAnswers);
    // The whole output is compared in each round, so it must start empty with each run. It ends at
    // the question because the last answer is no, and no result file may be left behind.
    EXPECT_EQ(mOut.str(), "\n" + theCase.mDialogue) << theCase.mNumIsolates;
    EXPECT_EQ(mErr.str(), "");
    EXPECT_FALSE(fs::exists("pop.txt.part")) << theCase.mNumIsolates;
  }
}

TEST_F(PartitionCommandTest, FileNameKeepsTheFolder) {
  // The ending .part is added to the full name, .txt included, and the dot in the folder must not
  // shorten it.
  const std::string theData = "deep.dir/" + std::string(40, 'a') + ".txt";
  RunCommand(theData, kAABB, kCmd_FindParts, "n\n");
  const std::string thePart = theData + ".part";  // whole, however long
  EXPECT_EQ(LastLine(), "Results saved in " + thePart + ".");
  EXPECT_TRUE(fs::exists(thePart));
}

TEST_F(PartitionCommandTest, QuickFastSearchGoesOnWithoutAsking) {
  // 30 isolates in two groups with no allele in common and varied within:
  // 2^30 subsets, but the fast search settles them in few placements, so it
  // starts without asking.
  std::string theData;
  // A fixed start value gives the same data on each run. The unsigned product wraps around by
  // definition, so overflow is harmless here.
  unsigned int theDraw = 7;
  for (int i = 0; i < 30; ++i) {
    for (int k = 0; k < 8; ++k) {
      theDraw = theDraw * 1103515245u + 12345u;
      // The first 15 isolates draw from A to D and the others from M to P. The shift by 16 takes
      // higher bits, because the lowest bits of such a generator repeat after a few steps.
      theData += std::string(k == 0 ? "" : "\t") + static_cast<char>((i < 15 ? 'A' : 'M') + (theDraw >> 16) % 4);
    }
    theData += "\n";
  }
  RunCommand("pop.txt", theData, kCmd_FindParts, "n\n");
  // Counted as in the test above, subsets of 2 to 15 out of 30 number 614429641, far more than the
  // 38754705 for which the command did ask. The size alone therefore does not decide whether the
  // question comes.
  EXPECT_EQ(mOut.str().find("Search anyway"), std::string::npos) << mOut.str();
  EXPECT_NE(mOut.str().find("partitions found in dataset."), std::string::npos) << mOut.str();
  EXPECT_EQ(LastLine(), "Results saved in pop.txt.part.");
}
