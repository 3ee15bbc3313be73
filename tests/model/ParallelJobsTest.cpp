// The analyses spread over several jobs: for the same seed, the result files,
// the console lines, the progress reports and the generator's final state
// are the same to the byte for 1, 2, 3 and 8 jobs (haploid and diploid data,
// missing data fixed and free, populations and linkage groups of several
// sizes). Built also with ThreadSanitizer (`make test-tsan`).
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ModelFixtures.h"
#include "data/TessarinModel.h"

namespace {

// Records every progress report.
class ProgressLog : public yarl::ProgressObserver {
 public:
  void Update(long iDone, long iTotal) override { mText += std::to_string(iDone) + "/" + std::to_string(iTotal) + " "; }
  std::string mText;
};

// Everything an analysis leaves behind.
struct Outcome {
  std::string mFiles;
  std::string mConsole;
  std::string mProgress;
  long mFinalState = 0;
  bool operator==(const Outcome&) const = default;
};

struct Shape {
  const char* mName;
  bool mIsDiploid;
  int mNumRows;
  int mNumCols;
  int mNumAlleles;
  double mMissingRate;
  bool mHasLetters;  // alleles with letters: rBarS not computed
};

// A data file with clonal copies (ties) and, at the rate given, missing alleles.
std::string MakeData(const Shape& iShape, unsigned int iSeed) {
  std::mt19937 theRandom(iSeed);
  std::uniform_real_distribution<double> theUnit(0.0, 1.0);
  const auto theAllele = [&]() -> std::string {
    if (theUnit(theRandom) < iShape.mMissingRate) return theRandom() % 2 == 0 ? "?" : "-";
    const int a = static_cast<int>(theRandom() % static_cast<unsigned>(iShape.mNumAlleles));
    return iShape.mHasLetters ? std::string(1, static_cast<char>('a' + a)) : std::to_string(10 + a);
  };
  std::vector<std::string> theRows;
  for (int r = 0; r < iShape.mNumRows; ++r) {
    if (r > 0 && theUnit(theRandom) < 0.2) {
      theRows.push_back(theRows[theRandom() % theRows.size()]);
      continue;
    }
    std::string theRow;
    for (int k = 0; k < iShape.mNumCols; ++k) {
      if (k > 0) theRow += "\t";
      theRow += theAllele();
      if (iShape.mIsDiploid) theRow += "/" + theAllele();
    }
    theRows.push_back(theRow);
  }
  std::string theText;
  for (const std::string& theRow : theRows) theText += theRow + "\n";
  return theText;
}

using Analysis = std::function<void(TessarinModel&, std::ostream&)>;

Outcome RunWithJobs(const std::string& iData, missing_t iMissing, unsigned int iJobs, const Analysis& iAnalysis) {
  std::ostringstream theConsole;
  auto theModel = LoadModel(iData, theConsole);
  const int theRows = static_cast<int>(theModel->GetNumRows());
  const int theCols = static_cast<int>(theModel->GetNumCols());
  // Populations of uneven sizes, one of a single isolate; linkage groups of one and of several loci.
  theModel->mPops.SetParts({1, theRows / 3, theRows - 1 - theRows / 3});
  if (theCols >= 3) theModel->mLinkages.SetParts({1, 2, theCols - 3});
  theModel->mDoMissingShuffle = iMissing;
  theModel->SetNumJobs(iJobs);
  theModel->SetSeed(8080);
  ProgressLog theProgress;
  theModel->SetProgress(&theProgress);
  std::ostringstream theFiles;
  iAnalysis(*theModel, theFiles);
  return {theFiles.str(), theConsole.str(), theProgress.mText, theModel->Rng().GetState()};
}

// The analysis with 2, 3 and 8 jobs gives what it gives with one.
void ExpectSameForAnyJobs(const std::string& iData, missing_t iMissing, const Analysis& iAnalysis) {
  const Outcome theOne = RunWithJobs(iData, iMissing, 1, iAnalysis);
  EXPECT_FALSE(theOne.mProgress.empty());
  for (const unsigned int theJobs : {2u, 3u, 8u}) {
    const Outcome theMany = RunWithJobs(iData, iMissing, theJobs, iAnalysis);
    EXPECT_EQ(theMany.mFiles, theOne.mFiles) << theJobs << " jobs";
    EXPECT_EQ(theMany.mConsole, theOne.mConsole) << theJobs << " jobs";
    EXPECT_EQ(theMany.mProgress, theOne.mProgress) << theJobs << " jobs";
    EXPECT_EQ(theMany.mFinalState, theOne.mFinalState) << theJobs << " jobs";
  }
}

const Shape kShapes[] = {
    {"haploid", false, 70, 6, 3, 0.05, false},
    {"haploid heavy missing", false, 130, 5, 2, 0.3, false},
    {"haploid letters", false, 40, 4, 4, 0.1, true},
    {"diploid", true, 60, 5, 4, 0.05, false},
    {"diploid letters", true, 30, 4, 3, 0.1, true},
};

TEST(ParallelJobsTest, DiversityRunIsTheSameForAnyNumberOfJobs) {
  for (const Shape& theShape : kShapes) {
    for (const missing_t theMissing : {kMissing_Free, kMissing_Fixed}) {
      SCOPED_TRACE(std::string(theShape.mName) + (theMissing == kMissing_Free ? ", free" : ", fixed"));
      ExpectSameForAnyJobs(MakeData(theShape, 5), theMissing, [](TessarinModel& ioModel, std::ostream& ioFiles) {
        std::ostringstream theStats;
        std::ostringstream thePairs;
        std::ostringstream thePaup;
        ioModel.CalcDiversity(true, 23, true, theStats, thePairs, thePaup);
        ioFiles << theStats.str() << "\n=== pairs\n" << thePairs.str() << "\n=== paup\n" << thePaup.str();
      });
    }
  }
}

// Enough isolates for the grouping to index the rows instead of using bitsets.
TEST(ParallelJobsTest, DiversityRunOfManyIsolatesIsTheSameForAnyNumberOfJobs) {
  const std::string theData = MakeData({"many isolates", false, 2500, 8, 6, 0.05, false}, 9);
  for (const missing_t theMissing : {kMissing_Free, kMissing_Fixed}) {
    SCOPED_TRACE(theMissing == kMissing_Free ? "free" : "fixed");
    ExpectSameForAnyJobs(theData, theMissing, [](TessarinModel& ioModel, std::ostream& ioFiles) {
      std::ostringstream theStats;
      std::ostringstream thePairs;
      std::ostringstream thePaup;
      ioModel.CalcDiversity(true, 11, false, theStats, thePairs, thePaup);
      ioFiles << theStats.str() << "\n=== pairs\n" << thePairs.str();
    });
  }
}

TEST(ParallelJobsTest, PlotIsTheSameForAnyNumberOfJobs) {
  for (const Shape& theShape : kShapes) {
    SCOPED_TRACE(theShape.mName);
    ExpectSameForAnyJobs(MakeData(theShape, 6), kMissing_Free,
                         [](TessarinModel& ioModel, std::ostream& ioFiles) { ioModel.PlotDiv(15, ioFiles); });
  }
}

TEST(ParallelJobsTest, ThetaIsTheSameForAnyNumberOfJobs) {
  for (const Shape& theShape : kShapes) {
    for (const missing_t theMissing : {kMissing_Free, kMissing_Fixed}) {
      SCOPED_TRACE(std::string(theShape.mName) + (theMissing == kMissing_Free ? ", free" : ", fixed"));
      ExpectSameForAnyJobs(MakeData(theShape, 7), theMissing, [](TessarinModel& ioModel, std::ostream& ioFiles) {
        Combination thePops;
        for (unsigned int p = 0; p < 3; ++p) thePops.Add(p);
        ioModel.CalcThetaChoiceLoop(ioFiles, thePops, 31);
      });
    }
  }
}

// Small haploid data with few alleles, where many replicates have partitions.
TEST(ParallelJobsTest, PartitionsAreTheSameForAnyNumberOfJobs) {
  for (const missing_t theMissing : {kMissing_Free, kMissing_Fixed}) {
    for (unsigned int theSeed = 1; theSeed <= 3; ++theSeed) {
      const std::string theData = MakeData({"small", false, 9, 2, 2, 0.1, false}, theSeed);
      const Analysis theSearch = [](TessarinModel& ioModel, std::ostream& ioFiles) {
        ioModel.FindPartsLoop(ioFiles, 12);
      };
      ExpectSameForAnyJobs(theData, theMissing, theSearch);
      const Outcome theOutcome = RunWithJobs(theData, theMissing, 3, theSearch);
      EXPECT_NE(theOutcome.mFiles.find("*** Replicate"), std::string::npos) << theData;
    }
  }
}

}  // namespace
