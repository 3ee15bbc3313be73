// The --jobs option of the commands: results that do not depend on it, and
// refusals of values out of range.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "CommandSession.h"

namespace {

using JobsOptionTest = CommandSession;

// Haploid, 12 isolates in two populations, with ties and missing alleles.
const char* const kData =
    "1\t1\t2\t3\n1\t2\t2\t3\n2\t2\t1\t?\n2\t1\t1\t1\n1\t1\t1\t2\n1\t1\t2\t3\n"
    "3\t2\t1\t1\n2\t?\t1\t2\n3\t3\t3\t1\n1\t2\t2\t3\n2\t2\t3\t1\n3\t1\t1\t2\n";

}  // namespace

// Runs each command with 1, 2, 3 and 8 jobs under one fixed seed. The files and the output of the
// first run become the reference that the three later runs must equal byte for byte.
TEST_F(JobsOptionTest, ResultFilesDoNotDependOnTheNumberOfJobs) {
  WriteFile("pop.txt", kData);
  const std::vector<std::string> theCommon = {"--populations", "6,6", "--seed", "77", "--quiet"};
  struct Case {
    std::vector<std::string> mCommand;
    std::size_t mNumFiles;
  };
  // The number is how many result files the report must name: diversity has three, its statistics
  // and one each for --pairwise and --paup.
  const Case kCases[] = {
      {{"diversity", "--pairwise", "--paup", "--randomizations", "40"}, 3},
      {{"plot", "--samplings", "10"}, 1},
      {{"theta", "--randomizations", "40"}, 1},
      {{"partitions", "--randomizations", "5"}, 1},
  };
  for (const Case& theCase : kCases) {
    std::vector<std::string> theReference;
    std::string theReferenceOut;
    for (const char* theJobs : {"1", "2", "3", "8"}) {
      std::vector<std::string> theArgs = theCase.mCommand;
      theArgs.insert(theArgs.end(), theCommon.begin(), theCommon.end());
      // Every run writes the same names (the NEXUS file holds its own), removed after reading.
      const std::string theBase = "run";
      theArgs.insert(theArgs.end(), {"--jobs", theJobs, "--output", theBase, "pop.txt"});
      ASSERT_EQ(RunCommandLine(theArgs), 0) << theCase.mCommand[0] << ": " << mCliErr;
      const std::string theOut = mCliOut;
      // The files the report names ("file<TAB>kind<TAB>name<TAB>").
      std::vector<std::string> theFiles;
      std::istringstream theLines(theOut);
      for (std::string theLine; std::getline(theLines, theLine);) {
        if (theLine.rfind("file\t", 0) != 0) continue;
        // The search starts at 5 to pass the tab that ends "file". In "file<TAB>abc<TAB>name<TAB>"
        // it finds the tab at 8, so the name starts at 9 and ends before the next tab.
        const std::size_t theStart = theLine.find('\t', 5) + 1;
        const std::string theName = theLine.substr(theStart, theLine.find('\t', theStart) - theStart);
        theFiles.push_back(ReadFile(theName));
        // A file left behind could stand in for one that the next run failed to write.
        std::filesystem::remove(theName);
      }
      // This must stop the test on a mismatch, since front() below needs at least one file.
      ASSERT_EQ(theFiles.size(), theCase.mNumFiles) << theOut;
      if (theReference.empty()) {
        theReference = theFiles;
        theReferenceOut = theOut;
        EXPECT_FALSE(theFiles.front().empty()) << theCase.mCommand[0];
      } else {
        EXPECT_EQ(theFiles, theReference) << theCase.mCommand[0] << ", " << theJobs << " jobs";
        EXPECT_EQ(theOut, theReferenceOut) << theCase.mCommand[0] << ", " << theJobs << " jobs";
      }
    }
  }
}

// Values outside the range and words alike end with status 2 and a message naming the option.
TEST_F(JobsOptionTest, RefusesJobsOutOfRange) {
  WriteFile("pop.txt", kData);
  for (const char* theJobs : {"0", "-1", "1025", "two"}) {
    EXPECT_EQ(RunCommandLine({"diversity", "--jobs", theJobs, "pop.txt"}), 2) << theJobs;
    EXPECT_NE(mCliErr.find("--jobs"), std::string::npos) << mCliErr;
  }
}
