#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Error.h"
#include "runs/OutputFiles.h"

namespace fs = std::filesystem;

class OutputFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mDir = fs::temp_directory_path() /
           ("tessarin-out-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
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

// The description begins with the file name and gives the system's reason.
TEST_F(OutputFilesTest, UnopenableFileThrowsWithTheFileNameAndTheReason) {
  fs::create_directory(mDir / "pop.stats");
  const struct {
    std::string mName;
    const char* mReason;
  } kCases[] = {
      {Path("no-such-folder/pop.stats"), " (No such file or directory)"},
      {Path("pop.stats"), " (Is a directory)"},
  };
  for (const auto& theCase : kCases) {
    std::ofstream theFile;
    try {
      OpenOutputFile(theFile, theCase.mName, Path("pop.txt"));
      ADD_FAILURE() << "no error for " << theCase.mName;
    } catch (const yarl::FileOpenError& theError) {
      EXPECT_EQ(std::string(theError.what()), theCase.mName + theCase.mReason);
    }
  }
}

TEST_F(OutputFilesTest, RefusesToReplaceTheDataFile) {
  { std::ofstream(Path("pop.stats")) << "data\n"; }
  std::ofstream theFile;
  // The same file spelled two ways is still the data file.
  const std::string theOtherSpelling = (mDir / "." / "pop.stats").string();
  EXPECT_THROW(OpenOutputFile(theFile, Path("pop.stats"), theOtherSpelling), yarl::FileOpenError);
  EXPECT_THROW(RefuseDataFile(Path("pop.stats"), Path("pop.stats")), yarl::FileOpenError);
  std::ifstream theIn(Path("pop.stats"));
  std::string theLine;
  std::getline(theIn, theLine);
  EXPECT_EQ(theLine, "data");
}

TEST_F(OutputFilesTest, AFullDiskIsReportedAtCloseWithItsReason) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  fs::create_symlink("/dev/full", mDir / "pop.stats");
  std::ofstream theFile;
  OpenOutputFile(theFile, Path("pop.stats"), Path("pop.txt"));
  theFile << std::string(100000, 'x');
  try {
    CloseOutputFile(theFile, Path("pop.stats"));
    FAIL() << "no error";
  } catch (const yarl::FileIOError& theError) {
    EXPECT_EQ(std::string(theError.what()),
              "could not write all results to " + Path("pop.stats") + " (No space left on device)");
  }
}

// A command writes several files line by line and closes them in turn: the
// reason of a write that failed early survives the closing of a good file.
TEST_F(OutputFilesTest, AnEarlyWriteFailureKeepsItsReasonUntilItsFileIsClosed) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  fs::create_symlink("/dev/full", mDir / "pop.stats");
  std::ofstream theStats;
  std::ofstream thePairs;
  OpenOutputFile(theStats, Path("pop.stats"), Path("pop.txt"));
  OpenOutputFile(thePairs, Path("pop.pairs"), Path("pop.txt"));
  theStats << "Diversity Stats from Data:" << std::endl;
  thePairs << "Pairs from Data:" << std::endl;
  theStats << "more" << std::endl;
  CloseOutputFile(thePairs, Path("pop.pairs"));
  try {
    CloseOutputFile(theStats, Path("pop.stats"));
    FAIL() << "no error";
  } catch (const yarl::FileIOError& theError) {
    EXPECT_NE(std::string(theError.what()).find("(No space left on device)"), std::string::npos) << theError.what();
  }
}

namespace {

std::string ReadWhole(const std::string& iPath) {
  std::ifstream theIn(iPath);
  std::stringstream theText;
  theText << theIn.rdbuf();
  return theText.str();
}

}  // namespace

// Staged files appear under their names only when the run commits; until
// then an earlier file of the name stays as it was.
TEST_F(OutputFilesTest, StagedFilesAppearOnCommit) {
  std::ofstream(Path("pop.stats")) << "earlier\n";
  {
    ResultFiles theFiles(Path("pop.txt"), true);
    theFiles.Open(Path("pop.stats")) << "new\n";
    theFiles.Open(Path("pop.pairs")) << "pairs\n";
    theFiles.Close(Path("pop.pairs"));
    EXPECT_EQ(ReadWhole(Path("pop.stats")), "earlier\n");
    EXPECT_FALSE(fs::exists(Path("pop.pairs")));
    theFiles.Commit();
  }
  EXPECT_EQ(ReadWhole(Path("pop.stats")), "new\n");
  EXPECT_EQ(ReadWhole(Path("pop.pairs")), "pairs\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(mDir), fs::directory_iterator{}), 2);
}

// A run that fails before its commit leaves nothing of its own behind.
TEST_F(OutputFilesTest, UncommittedStagedFilesAreRemoved) {
  std::ofstream(Path("pop.stats")) << "earlier\n";
  {
    ResultFiles theFiles(Path("pop.txt"), true);
    theFiles.Open(Path("pop.stats")) << "half";
    theFiles.Open(Path("pop.paup")) << "half";
  }
  EXPECT_EQ(ReadWhole(Path("pop.stats")), "earlier\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(mDir), fs::directory_iterator{}), 1);
}

// Direct files (the interactive session) are written in place at once, and
// both kinds refuse to replace the data file.
TEST_F(OutputFilesTest, DirectFilesAreWrittenInPlaceAndTheDataFileIsRefused) {
  ResultFiles theFiles(Path("pop.txt"), false);
  theFiles.Open(Path("pop.stats")) << "x\n";
  theFiles.Close(Path("pop.stats"));
  EXPECT_EQ(ReadWhole(Path("pop.stats")), "x\n");
  EXPECT_THROW(theFiles.Open(Path("pop.txt")), yarl::FileOpenError);
  ResultFiles theStaged(Path("pop.txt"), true);
  EXPECT_THROW(theStaged.Open(Path("pop.txt")), yarl::FileOpenError);
}
