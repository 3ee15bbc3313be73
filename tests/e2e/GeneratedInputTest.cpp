// Sessions of the real program whose data files or answers are generated
// (too big, too binary or too dependent on the file system to keep in a case
// folder), and sessions whose result files cannot be written. Each test runs
// the program (TESSARIN_PROGRAM, set by the build) in a scratch folder with a
// prepared standard input, then checks the error lines, that every command
// was followed by the menu again, and the farewell with exit status 0.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A question as printed: the prompt left-adjusted in 60 columns, then ": ".
std::string Question(const std::string& iPrompt) { return iPrompt + std::string(60 - iPrompt.size(), ' ') + ": "; }

const std::string kCommandQuestion = Question("What is your command?");
const std::string kFarewell = "\nGoodbye from Tessarin!\n";
const std::string kCannotLoad = "Error: The datafile cannot be loaded!\n";
const std::string kCannotOpen = kCannotLoad + "Error: could not open file for I/O!\n";
const std::string kLoaded = "Data loaded successfully (haploid, 4 loci, 6 isolates)\n";
const std::string kMegabyte(1 << 20, 'x');

// 6 isolates x 4 loci, polymorphic at every locus, with missing data.
const char* const kPopData = "1\t2\t1\t3\n1\t2\t2\t3\n2\t?\t1\t3\n2\t1\t1\t-\n1\t2\t1\t1\n2\t1\t2\t1\n";
const char* const kLoadPop = "o\npop.txt\n";

// The user id under which the sessions run that need file permissions to
// bite: a superuser reads and writes through any permission bits.
constexpr uid_t kUnprivilegedId = 65534;

struct Session {
  std::string mOut;
  std::string mErr;
  int mStatus = -1;
  bool mIsRun = false;  // false when the unprivileged user could not be taken on
};

std::string ReadFile(const fs::path& iPath) {
  std::ifstream theFile(iPath, std::ios::binary);
  return {std::istreambuf_iterator<char>(theFile), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& iPath, const std::string& iText) { std::ofstream(iPath, std::ios::binary) << iText; }

std::size_t CountOf(const std::string& iText, const std::string& iPart) {
  std::size_t theCount = 0;
  for (auto thePos = iText.find(iPart); thePos != std::string::npos; thePos = iText.find(iPart, thePos + 1)) {
    ++theCount;
  }
  return theCount;
}

// Every file of a folder with its contents.
std::map<std::string, std::string> FolderContents(const fs::path& iFolder) {
  std::map<std::string, std::string> theContents;
  for (const fs::directory_entry& theEntry : fs::directory_iterator(iFolder)) {
    if (theEntry.is_regular_file()) theContents[theEntry.path().filename().string()] = ReadFile(theEntry.path());
  }
  return theContents;
}

class GeneratedInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string theTemplate = (fs::temp_directory_path() / "tessarin-e2e-XXXXXX").string();
    ASSERT_NE(mkdtemp(theTemplate.data()), nullptr);
    mScratch = theTemplate;
    mWork = mScratch / "work";
    fs::create_directory(mWork);
    // An unprivileged session must reach its working folder and write in it.
    fs::permissions(mScratch, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::permissions(mWork, fs::perms::all);
  }

  void TearDown() override {
    std::error_code theIgnored;
    fs::permissions(mWork, fs::perms::all, theIgnored);
    fs::remove_all(mScratch, theIgnored);
  }

  // Runs the program in the working folder with iInput as its standard
  // input; as an unprivileged user when asked and the test runs as root.
  Session Run(const std::string& iInput, bool iUnprivileged = false) {
    const fs::path theIn = mScratch / "stdin";
    const fs::path theOut = mScratch / "stdout";
    const fs::path theErr = mScratch / "stderr";
    WriteFile(theIn, iInput);
    const bool isDroppingRoot = iUnprivileged && geteuid() == 0;
    const pid_t theChild = fork();
    if (theChild == 0) {
      const int theInFd = open(theIn.c_str(), O_RDONLY);
      const int theOutFd = open(theOut.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int theErrFd = open(theErr.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (theInFd < 0 || theOutFd < 0 || theErrFd < 0 || dup2(theInFd, 0) < 0 || dup2(theOutFd, 1) < 0 ||
          dup2(theErrFd, 2) < 0 || chdir(mWork.c_str()) != 0) {
        _exit(125);
      }
      if (isDroppingRoot &&
          (setgroups(0, nullptr) != 0 || setgid(kUnprivilegedId) != 0 || setuid(kUnprivilegedId) != 0)) {
        _exit(126);
      }
      execl(TESSARIN_PROGRAM, TESSARIN_PROGRAM, static_cast<char*>(nullptr));
      // The unprivileged user may be unable to reach the program (a build
      // inside the superuser's home folder, for instance).
      _exit(isDroppingRoot ? 126 : 127);
    }
    Session theSession;
    int theWaitStatus = 0;
    if (theChild < 0 || waitpid(theChild, &theWaitStatus, 0) != theChild) return theSession;
    theSession.mStatus = WIFEXITED(theWaitStatus) ? WEXITSTATUS(theWaitStatus) : 128 + WTERMSIG(theWaitStatus);
    theSession.mIsRun = !(isDroppingRoot && theSession.mStatus == 126);
    theSession.mOut = ReadFile(theOut);
    theSession.mErr = ReadFile(theErr);
    return theSession;
  }

  fs::path mScratch;  // holds the working folder and the standard streams
  fs::path mWork;     // the program's current folder
};

// The session ended normally, iNumMenus menus were listed after the first
// (one after each command of the main menu, one for each visit of a
// sub-menu), and the last menu was left by its quit command.
void ExpectBackAtMenu(const Session& iSession, std::size_t iNumMenus) {
  EXPECT_EQ(iSession.mStatus, 0);
  EXPECT_EQ(CountOf(iSession.mOut, "\nCommand Menu:\n"), iNumMenus + 1);
  const std::string theEnd = kCommandQuestion + kFarewell;
  EXPECT_TRUE(iSession.mOut.size() >= theEnd.size() &&
              iSession.mOut.compare(iSession.mOut.size() - theEnd.size(), theEnd.size(), theEnd) == 0)
      << iSession.mOut.substr(iSession.mOut.size() > 500 ? iSession.mOut.size() - 500 : 0);
}

// Data files the program cannot read: two error lines, no dataset, and the
// next file loads as usual.
TEST_F(GeneratedInputTest, DataFilesThatCannotBeRead) {
  WriteFile(mWork / "pop.txt", kPopData);
  struct Case {
    const char* mName;
    std::string mErrors;
  };
  const Case kCases[] = {
      // The file opens, but reading the program's own memory from its start fails.
      {"/proc/self/mem", kCannotLoad + "Error: could not read the data file (Input/output error)!\n"},
      // Longer than any file name the system accepts.
      {nullptr, kCannotOpen},
  };
  for (const Case& theCase : kCases) {
    const std::string theName = theCase.mName != nullptr ? theCase.mName : std::string(kMegabyte);
    SCOPED_TRACE(theName.substr(0, 20));
    const Session theSession = Run("o\n" + theName + "\n" + kLoadPop + "q\n");
    EXPECT_EQ(theSession.mErr, theCase.mErrors);
    EXPECT_NE(theSession.mOut.find(kLoaded), std::string::npos);
    ExpectBackAtMenu(theSession, 2);
  }
}

TEST_F(GeneratedInputTest, UnreadableDataFile) {
  WriteFile(mWork / "pop.txt", kPopData);
  WriteFile(mWork / "secret.txt", kPopData);
  fs::permissions(mWork / "secret.txt", fs::perms::none);
  const Session theSession = Run("o\nsecret.txt\n" + std::string(kLoadPop) + "q\n", true);
  if (!theSession.mIsRun) GTEST_SKIP() << "cannot run as an unprivileged user here";
  EXPECT_EQ(theSession.mErr, kCannotOpen);
  EXPECT_NE(theSession.mOut.find(kLoaded), std::string::npos);
  ExpectBackAtMenu(theSession, 2);
}

// A fixed stream of pseudo-random bytes: the same "binary file" every run.
std::string PseudoRandomBytes(std::size_t iSize) {
  std::string theBytes(iSize, '\0');
  unsigned long theState = 20261215;
  for (char& theByte : theBytes) {
    theState = (theState * 1103515245 + 12345) % 2147483648UL;
    theByte = static_cast<char>(theState >> 16);
  }
  return theBytes;
}

// n loci of the same allele on each of the given rows.
std::string Columns(std::size_t iNumCols, const std::vector<std::string>& iRowAlleles) {
  std::string theText;
  for (const std::string& theAllele : iRowAlleles) {
    for (std::size_t j = 0; j < iNumCols; ++j) theText += theAllele + (j + 1 < iNumCols ? "\t" : "\n");
  }
  return theText;
}

std::string Repeat(const std::string& iText, std::size_t iTimes) {
  std::string theText;
  theText.reserve(iText.size() * iTimes);
  for (std::size_t i = 0; i < iTimes; ++i) theText += iText;
  return theText;
}

// Data files that are too large or too binary for a case folder. Each is
// opened, its commands are run if it loads, then the small dataset is opened.
TEST_F(GeneratedInputTest, GeneratedDataFiles) {
  WriteFile(mWork / "pop.txt", kPopData);
  const std::string kLongAllele(100000, 'A');
  struct Case {
    const char* mLabel;
    std::string mText;
    std::string mErrors;            // the error lines when the file does not load
    std::string mLoadMessage = "";  // the message when it loads
    std::string mCommands = "";     // then run
    std::size_t mNumCommands = 0;
    std::size_t mNumAnalyses = 0;  // commands that end with "Finished. Results saved in "
  };
  const Case kCases[] = {
      {"a one-megabyte line of words", Repeat("word ", 209716) + "\n", kCannotLoad + "Error: illegal allele!\n"},
      {"a one-megabyte line that is one allele", std::string(1 << 20, 'a') + "\n", "",
       "Data loaded successfully (haploid, 1 loci, 1 isolates)\n", "g\ny\ny\n2\ny\n", 1, 1},
      {"100,000 columns", Columns(100000, {"1", "2", "1"}), "",
       "Data loaded successfully (haploid, 100000 loci, 3 isolates)\n", "1\n100000\n2\n3\np\n", 3, 0},
      {"100,000 columns and a short last row", Columns(100000, {"1", "2"}) + Columns(99999, {"3"}),
       kCannotLoad + "Error: missing column delimiter!\n"},
      {"very long alleles",
       kLongAllele + "\t1\t" + kLongAllele + "\nB\t2\t" + kLongAllele + "\n" + kLongAllele + "\t2\tC\n", "",
       "Data loaded successfully (haploid, 3 loci, 3 isolates)\n", "g\ny\ny\n3\ny\nl\n10\np\n", 3, 2},
      {"pseudo-random bytes", PseudoRandomBytes(1 << 16), kCannotLoad + "Error: illegal allele!\n"},
  };
  for (const Case& theCase : kCases) {
    SCOPED_TRACE(theCase.mLabel);
    WriteFile(mWork / "big.txt", theCase.mText);
    const Session theSession = Run("o\nbig.txt\n" + theCase.mCommands + kLoadPop + "q\n");
    EXPECT_EQ(theSession.mErr, theCase.mErrors);
    if (!theCase.mLoadMessage.empty()) {
      EXPECT_NE(theSession.mOut.find(theCase.mLoadMessage), std::string::npos);
    }
    EXPECT_EQ(CountOf(theSession.mOut, "Finished. Results saved in "), theCase.mNumAnalyses);
    EXPECT_NE(theSession.mOut.find(kLoaded), std::string::npos);
    ExpectBackAtMenu(theSession, 2 + theCase.mNumCommands);
  }
}

// A megabyte-long answer to each kind of question is refused like any other
// wrong answer (a file of that name cannot exist), and the dialogue goes on.
TEST_F(GeneratedInputTest, MegabyteAnswers) {
  WriteFile(mWork / "pop.txt", kPopData);
  const std::string kNines(1 << 20, '9');
  struct Case {
    const char* mLabel;
    std::string mBefore;  // answers that lead to the question
    std::string mAnswer;
    std::string mAfter;  // a good answer and what follows, up to the last menu
    std::string mErrors;
    std::size_t mNumMenus;  // listed after the first
  };
  const Case kCases[] = {
      {"main menu", kLoadPop, kMegabyte, "p\n", "Error: That's not a valid command!\n", 2},
      {"file name", "o\n", kMegabyte, kLoadPop, kCannotOpen, 2},
      {"number within bounds", std::string(kLoadPop) + "1\n", kNines, "2\n1\n",
       "Error: That's outside the possible range!\n", 2},
      {"number with a minimum", std::string(kLoadPop) + "g\nn\ny\n", kNines, "2\nn\n",
       "Error: That's below the possible range!\n", 2},
      {"yes or no", std::string(kLoadPop) + "g\n", std::string(1 << 20, 'y'), "n\nn\nn\n",
       "Error: The answer must be 'y' or 'n'!\n", 2},
      {"one of several letters", std::string(kLoadPop) + "2\n3\n2\n2\nd\n", std::string(1 << 20, 'a'), "a\nn\n",
       "Error: The answer must be one of 'as'!\n", 3},
      // The sub-menu is listed once more, under the same heading.
      {"sub-menu", std::string(kLoadPop) + "3\n", std::string(1 << 20, 'f'), "r\n",
       "Error: That's not a valid command!\n", 3},
  };
  for (const Case& theCase : kCases) {
    SCOPED_TRACE(theCase.mLabel);
    const Session theSession = Run(theCase.mBefore + theCase.mAnswer + "\n" + theCase.mAfter + "q\n");
    EXPECT_EQ(theSession.mErr, theCase.mErrors);
    EXPECT_NE(theSession.mOut.find(kLoaded), std::string::npos);
    ExpectBackAtMenu(theSession, theCase.mNumMenus);
  }
}

// Result files that cannot be written completely: a full disk (a name that
// links to /dev/full), a missing folder (a link into one), a folder without
// write permission. The command reports the file and the reason, claims no
// result, and leaves every other file as it was.
TEST_F(GeneratedInputTest, ResultFilesThatCannotBeWritten) {
  struct Command {
    const char* mAnswers;      // the command and its answers
    std::size_t mNumCommands;  // of the main menu, loading included
    const char* mFileName;     // the file made unwritable
    const char* mFirstName;    // the first file the command opens
  };
  const Command kCommands[] = {
      {"g\nn\nn\nn\n", 2, "pop.stats", "pop.stats"},
      {"g\ny\nn\nn\n", 2, "pop.pairs", "pop.stats"},
      {"g\nn\nn\ny\n", 2, "pop.paup", "pop.stats"},
      {"l\n10\n", 2, "pop.txt.plot", "pop.txt.plot"},
      {"2\n2\n3\nd\nn\n", 3, "pop.txt.all.theta", "pop.txt.all.theta"},
      {"r\nn\n", 2, "pop.txt.part", "pop.txt.part"},
  };
  enum Obstacle { kFullDisk, kMissingFolder, kReadOnlyFolder };
  const struct {
    Obstacle mObstacle;
    const char* mReason;
  } kObstacles[] = {
      {kFullDisk, "No space left on device"},
      {kMissingFolder, "No such file or directory"},
      {kReadOnlyFolder, "Permission denied"},
  };
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  for (const auto& theObstacle : kObstacles) {
    for (const Command& theCommand : kCommands) {
      const std::string theName = theCommand.mFileName;
      SCOPED_TRACE(theName + ": " + theObstacle.mReason);
      fs::permissions(mWork, fs::perms::all);
      for (const fs::directory_entry& theEntry : fs::directory_iterator(mWork)) fs::remove(theEntry.path());
      WriteFile(mWork / "pop.txt", kPopData);
      WriteFile(mWork / "notes.txt", "not to be touched\n");
      std::string theError;
      if (theObstacle.mObstacle == kFullDisk) {
        fs::create_symlink("/dev/full", mWork / theName);
        theError = "Error: could not write all results to " + theName + " (" + theObstacle.mReason + ")!\n";
      } else if (theObstacle.mObstacle == kMissingFolder) {
        fs::create_symlink("no-such-folder/" + theName, mWork / theName);
        theError = "Error: " + theName + " (" + theObstacle.mReason + ")!\n";
      } else {
        fs::permissions(mWork,
                        fs::perms::all & ~(fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write));
        theError = "Error: " + std::string(theCommand.mFirstName) + " (" + theObstacle.mReason + ")!\n";
      }
      const auto theFilesBefore = FolderContents(mWork);

      const bool isUnprivileged = theObstacle.mObstacle == kReadOnlyFolder;
      const Session theSession = Run(std::string(kLoadPop) + theCommand.mAnswers + "q\n", isUnprivileged);
      if (!theSession.mIsRun) continue;  // the superuser's rights cannot be dropped here
      EXPECT_EQ(theSession.mErr, theError);
      EXPECT_EQ(theSession.mOut.find("Finished."), std::string::npos);
      EXPECT_EQ(theSession.mOut.find("Results saved in"), std::string::npos);
      ExpectBackAtMenu(theSession, theCommand.mNumCommands);
      auto theFilesAfter = FolderContents(mWork);
      // A command that writes several files may write those it could open.
      for (const char* theWritten : {"pop.stats", "pop.pairs", "pop.paup"}) {
        if (theFilesBefore.count(theWritten) == 0) theFilesAfter.erase(theWritten);
      }
      EXPECT_EQ(theFilesAfter, theFilesBefore);
    }
  }
}

// A data file whose results file would have its own name is refused, and
// stays as it was.
TEST_F(GeneratedInputTest, TheDataFileIsNeverReplaced) {
  WriteFile(mWork / "pop.stats", kPopData);
  const Session theSession = Run("o\npop.stats\ng\nn\nn\nn\nq\n");
  EXPECT_EQ(theSession.mErr, "Error: the results file pop.stats would replace the data file!\n");
  EXPECT_EQ(theSession.mOut.find("Finished."), std::string::npos);
  EXPECT_EQ(ReadFile(mWork / "pop.stats"), kPopData);
  EXPECT_EQ(FolderContents(mWork).size(), 1u);
  ExpectBackAtMenu(theSession, 2);
}

}  // namespace
