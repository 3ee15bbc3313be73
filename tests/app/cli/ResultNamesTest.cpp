// Result names on the command line: built whole from the data file or
// --output, so that runs on files whose names differ only at their end keep
// their own results; a name the file system refuses is an error naming it,
// and no file is written in its place.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "CommandSession.h"

namespace {

using ResultNamesTest = CommandSession;

// Haploid, 6 isolates of 3 loci.
const char* const kData = "1\t1\t2\n1\t2\t2\n2\t2\t1\n2\t1\t1\n1\t1\t1\n3\t2\t1\n";

// The files of the working folder, sorted.
std::vector<std::string> FolderFiles() {
  std::vector<std::string> theNames;
  for (const auto& theEntry : std::filesystem::recursive_directory_iterator(".")) {
    if (theEntry.is_regular_file()) theNames.push_back(theEntry.path().lexically_relative(".").string());
  }
  std::sort(theNames.begin(), theNames.end());
  return theNames;
}

}  // namespace

TEST_F(ResultNamesTest, LongNamesAreKeptWhole) {
  const std::string theStem = "wheat_rust_field_survey_2024_plateA_chr";
  WriteFile(theStem + "1.txt", kData);
  WriteFile(theStem + "2.txt", kData);
  for (const char* theChrom : {"1", "2"}) {
    ASSERT_EQ(RunCommandLine({"diversity", "--quiet", theStem + theChrom + ".txt"}), 0) << mCliErr;
  }
  ASSERT_EQ(RunCommandLine({"plot", "--seed", "3", "--quiet", "--samplings", "10", "--output",
                            "results_wheat_rust_field_survey_chr1", theStem + "1.txt"}),
            0)
      << mCliErr;
  const std::vector<std::string> theExpected = {"results_wheat_rust_field_survey_chr1.plot", theStem + "1.stats",
                                                theStem + "1.txt", theStem + "2.stats", theStem + "2.txt"};
  EXPECT_EQ(FolderFiles(), theExpected);
}

TEST_F(ResultNamesTest, ANameTheFileSystemRefusesIsAnErrorNamingIt) {
  WriteFile("pop.txt", kData);
  // 300 characters: more than any common file system takes in one name.
  const std::string theLong(300, 'n');
  EXPECT_EQ(RunCommandLine({"diversity", "--quiet", "--pairwise", "--output", theLong, "pop.txt"}), 1);
  EXPECT_NE(mCliErr.find(theLong + ".stats"), std::string::npos) << mCliErr;
  EXPECT_EQ(FolderFiles(), std::vector<std::string>{"pop.txt"});
  // 240 characters fit, though with a temporary suffix they would not.
  const std::string theFitting(240, 'f');
  EXPECT_EQ(RunCommandLine({"diversity", "--quiet", "--output", theFitting, "pop.txt"}), 0) << mCliErr;
  EXPECT_EQ(FolderFiles(), (std::vector<std::string>{theFitting + ".stats", "pop.txt"}));
}
