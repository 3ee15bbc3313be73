// Fuzz target of the whole dialogue: any bytes as the standard input of the
// program, given after two answers that load a small haploid dataset. The
// program runs over string streams in a folder of its own that holds that
// dataset and others of edge shapes. Whatever the input, the session must
// end with the farewell, never assert and never crash; the data files stay
// as they were; every file the session wrote is a result file that begins
// with its title line and ends with a complete line (an empty one only after
// an error report). Every session runs twice, with the fast computation of
// the analyses and with the plain one: both must print the same and write
// the same files (the samples of the diversity plot aside, which come from a
// random source seeded from the clock).
//
// An input that holds the line "===" is two parts: the bytes before that
// line are written to the data file "fuzz.txt" of the folder (which the
// answers may then open), the bytes after it are the answers. So the
// analyses also meet datasets of the fuzzer's making.
//
// Inputs are skipped before the run when their answers hold a number above
// kMaxNumber (a typed count of randomisations or samplings would make single
// runs arbitrarily slow) or a "/" (so that every name typed stays inside the
// fuzzing folder), or when their dataset has more than kMaxDataLines lines
// (the partition test doubles its work with every isolate).
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <system_error>

#include "Assert.h"
#include "session/TessarinApp.h"

namespace fs = std::filesystem;

namespace {

struct DataFile {
  const char* mName;
  const char* mText;
};

// The datasets of the fuzzing folder; the session starts by loading the first.
const DataFile kDataFiles[] = {
    // 6 isolates x 4 loci, digits only (rankable), with missing data.
    {"pop.txt", "1\t2\t1\t3\n1\t2\t2\t3\n2\t?\t1\t3\n2\t1\t1\t-\n1\t2\t1\t3\n2\t1\t2\t1\n"},
    // 5 isolates x 3 loci, diploid, with letters and missing data.
    {"dip.txt", "a/b\t1/1\t?/?\na/a\t1/2\t3/4\nb/b\t2/2\t3/3\na/b\t1/-\t4/4\nb/a\t2/1\t3/4\n"},
    // Shapes at the edges: one cell; one isolate; one locus; nothing but
    // missing data; no polymorphic locus; empty alleles.
    {"one.txt", "A\n"},
    {"row.txt", "1\t2\t3\t4\n"},
    {"col.txt", "1\n2\n1\n?\n2\n"},
    {"miss.txt", "?\t-\n?\t?\n-\t?\n?\t?\n"},
    {"dmono.txt", "1/1\t2/2\n1/1\t2/2\n1/1\t2/2\n1/1\t2/2\n"},
    {"mono.txt", "1\t2\n1\t2\n1\t2\n1\t2\n1\t2\n"},
    {"blank.txt", "\t1\n \t2\n\t1\n \t2\n"},
};
const char* const kLoadFirstDataset = "o\npop.txt\n";

// The largest number the answers may hold.
constexpr unsigned long kMaxNumber = 100;

// The dataset of the fuzzer's making: its name, the line that ends it, and
// the most lines it may have.
const char* const kFuzzDataName = "fuzz.txt";
const std::string kFuzzDataEnd = "\n===\n";
constexpr long kMaxDataLines = 12;

// The title line that opens each kind of result file, by the end of its name.
struct ResultFile {
  const char* mSuffix;
  const char* mTitle;
};
const char* const kPlotSuffix = ".plot";
const ResultFile kResultFiles[] = {
    {".stats", "Diversity Stats from Data:"},
    {".pairs", "Pairs from Data:"},
    {".paup", "#NEXUS"},
    {kPlotSuffix, "Diversity vs. Number of Loci Sampled"},
    {".theta", "Calculation Theta bar, Observed Data:"},
    {".part", "Testing for Partitions, Observed Data:"},
};

// The application with a fixed seed after every load, so that a run can be
// repeated exactly, and with the fast or the plain computation.
class FuzzApp : public TessarinApp {
 public:
  FuzzApp(std::istream& iIn, std::ostream& iOut, std::ostream& iErr, bool iUseReference)
      : TessarinApp(iIn, iOut, iErr), mUseReference(iUseReference) {}
  void ObeyCmd(int iCmdId) override {
    TessarinApp::ObeyCmd(iCmdId);
    if (iCmdId == kCmd_Open && GetModel() != nullptr) {
      GetModel()->Rng().SetSeed(12345);
      GetModel()->UseReferenceComputation(mUseReference);
    }
  }

 private:
  bool mUseReference;
};

// What a session printed and the result files it wrote, by name.
struct Session {
  std::string mOut;
  std::string mErr;
  std::map<std::string, std::string> mFiles;
  bool operator==(const Session&) const = default;
};

bool HasNumberAbove(const std::string& iText, unsigned long iMax) {
  unsigned long theValue = 0;
  for (const char theChar : iText) {
    if (theChar < '0' || theChar > '9') {
      theValue = 0;
      continue;
    }
    theValue = theValue * 10 + static_cast<unsigned long>(theChar - '0');
    if (theValue > iMax) return true;
  }
  return false;
}

std::string ReadFile(const fs::path& iPath) {
  std::ifstream theFile(iPath, std::ios::binary);
  return {std::istreambuf_iterator<char>(theFile), std::istreambuf_iterator<char>()};
}

bool EndsWith(const std::string& iText, const std::string& iEnd) {
  return iText.size() >= iEnd.size() && iText.compare(iText.size() - iEnd.size(), iEnd.size(), iEnd) == 0;
}

const ResultFile* FindResultKind(const std::string& iName) {
  for (const ResultFile& theKind : kResultFiles) {
    if (EndsWith(iName, theKind.mSuffix)) return &theKind;
  }
  return nullptr;
}

bool IsDataFile(const std::string& iName) {
  return iName == kFuzzDataName || std::any_of(std::begin(kDataFiles), std::end(kDataFiles),
                                               [&iName](const DataFile& iData) { return iName == iData.mName; });
}

// The part of a result file that is the same in every run of a session: all
// of it, but for a plot file only the number of loci of the rows drawn at
// random (every row but the last, which uses all loci).
std::string RepeatablePart(const std::string& iName, const std::string& iText) {
  if (!EndsWith(iName, kPlotSuffix)) return iText;
  std::istringstream theLines(iText);
  std::string theRepeatable;
  std::string theLine;
  while (std::getline(theLines, theLine)) {
    const bool isSampledRow = !theLine.empty() && std::isdigit(static_cast<unsigned char>(theLine[0])) != 0 &&
                              theLines.peek() != std::char_traits<char>::eof();
    theRepeatable += (isSampledRow ? theLine.substr(0, theLine.find('\t')) : theLine) + "\n";
  }
  return theRepeatable;
}

// Checks the data files and the result files of the current folder, and
// moves the result files into ioSession.
void CollectResultFiles(const std::string& iFuzzData, Session& ioSession) {
  for (const DataFile& theData : kDataFiles) YARL_ASSERT(ReadFile(theData.mName) == theData.mText);
  YARL_ASSERT(ReadFile(kFuzzDataName) == iFuzzData);
  for (const fs::directory_entry& theEntry : fs::directory_iterator(".")) {
    const std::string theName = theEntry.path().filename().string();
    if (IsDataFile(theName)) continue;
    const ResultFile* theKind = FindResultKind(theName);
    YARL_ASSERT(theKind != nullptr && theEntry.is_regular_file());
    const std::string theText = ReadFile(theEntry.path());
    if (theText.empty()) {
      YARL_ASSERT(!ioSession.mErr.empty());
    } else {
      YARL_ASSERT(theText.rfind(std::string(theKind->mTitle) + "\n", 0) == 0);
      YARL_ASSERT(theText.back() == '\n');
    }
    ioSession.mFiles[theName] = RepeatablePart(theName, theText);
    fs::remove(theEntry.path());
  }
}

Session RunSession(const std::string& iFuzzData, const std::string& iAnswers, bool iUseReference) {
  std::istringstream theIn(kLoadFirstDataset + iAnswers);
  std::ostringstream theOut;
  std::ostringstream theErr;
  {
    FuzzApp theApp(theIn, theOut, theErr, iUseReference);
    theApp.Startup();
    theApp.Run();
    theApp.Quit();
  }
  Session theSession{theOut.str(), theErr.str(), {}};
  YARL_ASSERT(theSession.mOut.find("Data loaded successfully (haploid, 4 loci, 6 isolates)") != std::string::npos);
  YARL_ASSERT(EndsWith(theSession.mOut, "\nGoodbye from Tessarin!\n"));
  CollectResultFiles(iFuzzData, theSession);
  return theSession;
}

// The fuzzing folder, and the folder to return to after each session so that
// the fuzzer's own relative paths (corpus, artifacts) keep their meaning.
fs::path gFuzzFolder;
fs::path gStartFolder;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gStartFolder = fs::current_path();
  gFuzzFolder = fs::temp_directory_path() / ("tessarin-dialogue-fuzz-" + std::to_string(getpid()));
  fs::create_directories(gFuzzFolder);
  for (const DataFile& theData : kDataFiles) {
    std::ofstream(gFuzzFolder / theData.mName, std::ios::binary) << theData.mText;
  }
  std::atexit([] {
    std::error_code theIgnored;
    fs::remove_all(gFuzzFolder, theIgnored);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* iData, std::size_t iSize) {
  const std::string theInput(reinterpret_cast<const char*>(iData), iSize);
  const std::string::size_type theDataEnd = theInput.find(kFuzzDataEnd);
  const bool hasData = theDataEnd != std::string::npos;
  const std::string theData = hasData ? theInput.substr(0, theDataEnd) : "";
  const std::string theAnswers = hasData ? theInput.substr(theDataEnd + kFuzzDataEnd.size()) : theInput;
  if (HasNumberAbove(theAnswers, kMaxNumber) || theAnswers.find('/') != std::string::npos ||
      std::count(theData.begin(), theData.end(), '\n') + std::count(theData.begin(), theData.end(), '\r') >
          kMaxDataLines) {
    return -1;
  }

  fs::current_path(gFuzzFolder);
  std::ofstream(kFuzzDataName, std::ios::binary) << theData;
  const Session theFast = RunSession(theData, theAnswers, false);
  YARL_ASSERT(RunSession(theData, theAnswers, true) == theFast);
  fs::current_path(gStartFolder);
  return 0;
}
