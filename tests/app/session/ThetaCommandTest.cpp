// The command "Population differentiation analysis" driven through its
// dialogue, and the naming of the theta file.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "CommandSession.h"
#include "runs/ThetaFileName.h"

namespace fs = std::filesystem;

namespace {

// Each test hands the command prepared answers and isolate data, then compares the dialogue, the
// error lines and the theta file with the expected text. The fixture adds nothing to its base; it
// only gives these tests their own suite name. The naming functions are first tested alone,
// without a session, from population sets built by the helpers below. Those sets count populations
// from 0, while dialogue, file names and file contents count from 1, so an expected text is always
// one higher than the index passed in.
class ThetaCommandTest : public CommandSession {};

Combination Pops(const std::vector<unsigned int>& iPops) {
  Combination theCombo;
  for (const unsigned int thePop : iPops) theCombo.Add(thePop);
  return theCombo;
}

// Both ends are included when the step reaches them: PopRange(0, 38, 2) adds 0, 2, ... 38, which
// is 20 populations named 1, 3, ... 39. iStep must be above 0, or the loop never ends.
Combination PopRange(unsigned int iFirst, unsigned int iLast, unsigned int iStep = 1) {
  Combination theCombo;
  for (unsigned int p = iFirst; p <= iLast; p += iStep) theCombo.Add(p);
  return theCombo;
}

// The set is taken by value, so the additions go into a copy and the caller's set stays as it was.
Combination WithPops(Combination iCombo, std::initializer_list<unsigned int> iMore) {
  for (const unsigned int thePop : iMore) iCombo.Add(thePop);
  return iCombo;
}

// Populations of two isolates each; population p (from 0) carries allele A
// when p is a multiple of 3, else B.
std::string PairedPops(int iNumPops) {
  std::string theData;
  // The conditional binds as a whole before the append, so each pass adds one complete pair of
  // rows. Three populations give A A, B B, B B.
  for (int p = 0; p < iNumPops; ++p) theData += p % 3 == 0 ? "A\nA\n" : "B\nB\n";
  return theData;
}

// The returned setup step holds its own copy of the count, so it can run after this function has
// returned. Every population has two isolates, so the data passed along needs 2 * iNumPops rows.
// The parentheses in the vector matter: braces would make a list of the two numbers instead of
// iNumPops twos.
auto PopsOfTwo(int iNumPops) {
  return [iNumPops](TessarinModel& ioModel) { ioModel.mPops.SetParts(std::vector<int>(iNumPops, 2)); };
}

}  // namespace

TEST(ThetaFileNameTest, PopulationLists) {
  // The second argument allows ranges. Without it even an unbroken run of twelve is written out.
  EXPECT_EQ(FormPopList(Pops({0, 2}), false), "1,3");
  EXPECT_EQ(FormPopList(PopRange(0, 11), false), "1,2,3,4,5,6,7,8,9,10,11,12");
  EXPECT_EQ(FormPopList(Pops({0, 1, 2, 3, 4, 6, 8, 9, 10, 11}), true), "1-5,7,9-12");
  // A run of only two stays a plain pair: 0 and 1 become "1,2" and not "1-2".
  EXPECT_EQ(FormPopList(Pops({0, 1, 3}), true), "1,2,4");
  EXPECT_EQ(FormPopList(Pops({4}), true), "5");
}

TEST(ThetaFileNameTest, NamesBesideTheDataFile) {
  struct Case {
    const char* mName;
    std::string mDataPath;
    Combination mPops;
    // When true, the name carries "all" in place of the list, so populations 1 and 2 give ".all."
    // and not ".1,2.".
    bool mIsAll;
    std::string mFileName;
  };
  // The last row is the counterpart to the ranges: 61 odd numbers from 1 to 121 take 128 digits
  // and 60 commas, 188 characters, which still fit. Its expected name is built with FormPopList,
  // so it relies on the list test above.
  const std::vector<Case> kCases = {
      {"all", "pop.txt", PopRange(0, 1), true, "pop.txt.all.theta"},
      {"some", "pop.txt", Pops({0, 2}), false, "pop.txt.1,3.theta"},
      // Names are whole: neither the data file's name nor the list is cut.
      {"whole name", "d.x/pop.txt", PopRange(0, 9), false, "d.x/pop.txt.1,2,3,4,5,6,7,8,9,10.theta"},
      {"whole list", "d.x/pop.txt", PopRange(0, 38, 2), false,
       "d.x/pop.txt.1,3,5,7,9,11,13,15,17,19,21,23,25,27,29,31,33,35,37,39.theta"},
      // Ranges only where the plain list would pass the longest file name:
      // 1 to 100 is 291 characters plain, "1-100" as ranges.
      {"ranges", "pop.txt", PopRange(0, 99), false, "pop.txt.1-100.theta"},
      {"ranges and singles", "pop.txt", WithPops(PopRange(0, 99), {101, 103}), false, "pop.txt.1-100,102,104.theta"},
      {"long list whole", "pop.txt", PopRange(0, 120, 2), false,
       "pop.txt." + FormPopList(PopRange(0, 120, 2), false) + ".theta"},
  };
  for (const Case& theCase : kCases) {
    EXPECT_EQ(FormThetaFileName(theCase.mDataPath, theCase.mPops, theCase.mIsAll), theCase.mFileName) << theCase.mName;
  }
}

TEST_F(ThetaCommandTest, TwoPopulationsAreAnalysedWithoutAsking) {
  // The single answer is for the randomization question. With two populations there is no smaller
  // valid subset, so the command does not ask for one. Each population holds just its own allele,
  // which gives the theta of 1.
  RunCommand("pop.txt", "A\nA\nB\nB\n", kCmd_CalcPopDiff, "n\n", PopsOfTwo(2));
  EXPECT_EQ(mOut.str(),
            "\n"
            "Analysing all populations ...\n" +
                Question("Calculate theta for random datasets? [yn]") +
                "Finished. Original data has a theta of 1.\n"
                "Results saved in pop.txt.all.theta.\n");
  EXPECT_EQ(mErr.str(), "");
  const std::string theFile = ReadFile("pop.txt.all.theta");
  // Searching backwards from position 0 can match only at the very start, so this checks that the
  // file begins with the heading.
  EXPECT_EQ(theFile.rfind("Calculation Theta bar, Observed Data:\n", 0), 0u);
  // The comparison runs to the end of the file, so any extra line after the theta fails too. Were
  // the text absent, substr would throw and the test would still fail.
  EXPECT_EQ(theFile.substr(theFile.find("Populations selected")),
            "Populations selected for analysis: 1 2\n\n---\n\nTheta:\t1.00000\n");
}

TEST_F(ThetaCommandTest, ChoosingASubset) {
  // Populations 1 (A A), 2 (C D) and 3 (B B).
  RunCommand("pop.txt", "A\nA\nC\nD\nB\nB\n", kCmd_CalcPopDiff, "x\ns\n3\n3\n0\n4\n1\n0\nn\n", PopsOfTwo(3));
  const std::string kWhich = Question("Which population (0 to stop selecting)? [0-3]");
  // The population question appears six times, once for each of 3, 3, 0, 4, 1 and 0, because a
  // refused answer repeats it. The chosen populations are listed in ascending order although 3 was
  // picked first.
  EXPECT_EQ(mOut.str(), "\n" + Question("Analyse all or a subset of populations? [as]") +
                            Question("Analyse all or a subset of populations? [as]") + kWhich + kWhich + kWhich +
                            kWhich + kWhich + kWhich + "Analysing populations: 1 3\n" +
                            Question("Calculate theta for random datasets? [yn]") +
                            "Finished. Original data has a theta of 1.\n"
                            "Results saved in pop.txt.1,3.theta.\n");
  EXPECT_EQ(mErr.str(),
            "Error: The answer must be one of 'as'!\n"
            "Error: That population has already been selected!\n"
            "Error: Differentiation analysis requires 2 or more populations!\n"
            "Error: That's outside the possible range!\n");
  const std::string theFile = ReadFile("pop.txt.1,3.theta");
  EXPECT_NE(theFile.find("Populations selected for analysis: 1 3\n"), std::string::npos);
}

TEST_F(ThetaCommandTest, AllOfSeveralPopulations) {
  // Three populations do bring up the question of all or a subset, so an extra answer is needed
  // before the one about randomizations.
  RunCommand("pop.txt", PairedPops(3), kCmd_CalcPopDiff, "a\nn\n", PopsOfTwo(3));
  EXPECT_NE(mOut.str().find("Analysing all populations ...\n"), std::string::npos);
  EXPECT_EQ(LastLine(), "Results saved in pop.txt.all.theta.");
}

TEST_F(ThetaCommandTest, WithRandomizations) {
  // Both ends of the range are tried before 10 is accepted: 0 is too low, and 4294967296 is 2^32,
  // one more than a 32-bit unsigned number can hold.
  RunCommand("pop.txt", "A\nB\nA\nB\n", kCmd_CalcPopDiff, "y\n0\n4294967296\n10\n", PopsOfTwo(2));
  EXPECT_EQ(mErr.str(), "Error: That's below the possible range!\nError: That's above the possible range!\n");
  // The progress line must follow the last question directly, so this also proves that no line is
  // printed for randomizations 1 to 9.
  EXPECT_NE(
      mOut.str().find(Question("Number of randomizations? [1+]") + "Doing randomization 10 of 10 ...\n"
                                                                   "Finished. Original data has a theta of -1.\n"),
      std::string::npos)
      << mOut.str();
  const std::string theFile = ReadFile("pop.txt.all.theta");
  EXPECT_NE(theFile.find("Randomization #10:\t"), std::string::npos);
  // The result does not hang on the random draws. Two A and two B split into pairs either as A B
  // and A B, with the observed theta of -1, or as A A and B B, with a theta of 1, so no split
  // falls below the observed value.
  EXPECT_TRUE(theFile.ends_with("\nP value:\t1.00000\n")) << theFile;
}

TEST_F(ThetaCommandTest, FewerThanTwoPopulationsIsRefused) {
  // No setup step is passed, so the data is not divided into populations here. The refusal must
  // come before any question: the answer is left unread, nothing is printed and no file is
  // created.
  RunCommand("pop.txt", "A\nA\nB\nB\n", kCmd_CalcPopDiff, "n\n");
  EXPECT_EQ(mOut.str(), "");
  EXPECT_EQ(mErr.str(), "Error: Differentiation analysis requires 2 or more populations!\n");
  EXPECT_EQ(mRemainingInput, "n\n");
  EXPECT_FALSE(fs::exists("pop.txt.all.theta"));
}

TEST_F(ThetaCommandTest, NoPolymorphicLocusIsReported) {
  RunCommand("pop.txt", "A\nA\nA\nA\n", kCmd_CalcPopDiff, "n\n", PopsOfTwo(2));
  EXPECT_EQ(mErr.str(), "Error: Need to be able to sample at least 1 polymorphic locus!\n");
  EXPECT_EQ(mOut.str().find("Finished."), std::string::npos);
  // The file is still created, but it ends after the separator with no theta line.
  const std::string theFile = ReadFile("pop.txt.all.theta");
  EXPECT_EQ(theFile.substr(theFile.find("Populations selected")), "Populations selected for analysis: 1 2\n\n---\n\n");
}

TEST_F(ThetaCommandTest, ManyPopulationsNameTheFileInTheDataFolder) {
  struct Case {
    std::string mAnswers;
    std::string mFileName;
  };
  // Populations are typed one per line, counted from 1. The 0 that ends the selection and the n
  // that declines randomizations are added in the table below.
  std::string theFirstTwelve = "s\n";
  for (int p = 1; p <= 12; ++p) theFirstTwelve += std::to_string(p) + "\n";
  std::string theOdd = "s\n";
  for (int p = 1; p <= 19; p += 2) theOdd += std::to_string(p) + "\n";
  const Case kCases[] = {
      // Names are whole: the list of populations is not cut.
      {theFirstTwelve + "0\nn\n", "d.x/p.txt.1,2,3,4,5,6,7,8,9,10,11,12.theta"},
      {theOdd + "0\nn\n", "d.x/p.txt.1,3,5,7,9,11,13,15,17,19.theta"},
  };
  for (const Case& theCase : kCases) {
    RunCommand("d.x/p.txt", PairedPops(20), kCmd_CalcPopDiff, theCase.mAnswers, PopsOfTwo(20));
    EXPECT_EQ(LastLine(), "Results saved in " + theCase.mFileName + ".") << mErr.str();
    // The name is relative to the current folder, so the file must lie in d.x beside the data
    // file, not merely be reported there.
    EXPECT_TRUE(fs::exists(theCase.mFileName));
  }
}
