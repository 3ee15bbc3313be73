/*
 * Checks how result files are opened and closed: a normal write, a path that cannot be opened, an
 * output that is the data file itself, and a full disk. Each test works in a temporary folder
 * named after it, which the fixture makes before the test and deletes afterwards. Failures are
 * expected as exceptions, yarl::FileOpenError at opening and yarl::FileIOError at closing.
 */
#include "OutputFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Error.h"

namespace fs = std::filesystem;

class OutputFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mDir = fs::temp_directory_path() / ("tessarin-out-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                        "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The folder name can repeat between runs, so leftovers of an interrupted run go first; an old
    // link would make create_symlink throw.
    fs::remove_all(mDir);
    fs::create_directories(mDir);
  }
  void TearDown() override { fs::remove_all(mDir); }
  std::string Path(const std::string& iName) const { return (mDir / iName).string(); }

  fs::path mDir;
};

TEST_F(OutputFilesTest, WritesAndClosesAFile) {
  std::ofstream theFile;
  OpenOutputFile(theFile, Path("pop.stats"), Path("pop.txt"));
  theFile << "x\n";
  CloseOutputFile(theFile, Path("pop.stats"));
  std::ifstream theIn(Path("pop.stats"));
  std::stringstream theText;
  theText << theIn.rdbuf();
  EXPECT_EQ(theText.str(), "x\n");
}

TEST_F(OutputFilesTest, UnopenableFileThrowsWithTheFileName) {
  std::ofstream theFile;
  const std::string theName = Path("no-such-folder/pop.stats");
  try {
    OpenOutputFile(theFile, theName, Path("pop.txt"));
    FAIL() << "no error";
  } catch (const yarl::FileOpenError& theError) {
    EXPECT_EQ(std::string(theError.what()), theName);
  }
}

TEST_F(OutputFilesTest, RefusesToReplaceTheDataFile) {
  { std::ofstream(Path("pop.stats")) << "data\n"; }
  std::ofstream theFile;
  // The same file spelled two ways is still the data file.
  const std::string theOtherSpelling = (mDir / "." / "pop.stats").string();
  EXPECT_THROW(OpenOutputFile(theFile, Path("pop.stats"), theOtherSpelling), yarl::FileOpenError);
  EXPECT_THROW(RefuseDataFile(Path("pop.stats"), Path("pop.stats")), yarl::FileOpenError);
  // Opening for output would have emptied the file, so reading "data" back shows that the refusal
  // came first.
  std::ifstream theIn(Path("pop.stats"));
  std::string theLine;
  std::getline(theIn, theLine);
  EXPECT_EQ(theLine, "data");
}

TEST_F(OutputFilesTest, AFullDiskIsReportedAtClose) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  fs::create_symlink("/dev/full", mDir / "pop.stats");
  std::ofstream theFile;
  OpenOutputFile(theFile, Path("pop.stats"), Path("pop.txt"));
  // Writes to /dev/full fail for lack of space; whether the stream notices here or when closing
  // flushes it, CloseOutputFile must throw.
  theFile << std::string(100000, 'x');
  EXPECT_THROW(CloseOutputFile(theFile, Path("pop.stats")), yarl::FileIOError);
}
