#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "LdDatasets.h"
#include "LdReference.h"
#include "ModelFixtures.h"
#include "data/TessarinModel.h"

namespace {

// A model with its distance variances prepared, and the two vectors the
// run keeps across datasets.
struct PairwiseRun {
  explicit PairwiseRun(const std::string& iData) : model(LoadModel(iData)) {
    model->CalcVarDistances();
    rValues.assign(model->GetNumPairsSites(), 0.0);
    counts.assign(model->GetNumPairsSites(), 0.0);
  }

  // One row as the pairwise file gets it after the label, with the number
  // format that the file's header leaves on the stream.
  std::string Row(bool iIsOriginalData) {
    std::ostringstream theOut;
    theOut << std::showpoint;
    model->CalcPairwiseStats(theOut, rValues, counts, iIsOriginalData);
    return theOut.str();
  }

  std::unique_ptr<TessarinModel> model;
  std::vector<double> rValues;
  std::vector<double> counts;
};

TEST(PairwiseTest, RowsOfSmallDatasets) {
  struct Case {
    const char* name;
    const char* data;
    const char* row;
  };
  const Case kCases[] = {
      {"perfect association", kTwoClones, "1.00000\t\n"},
      {"all combinations", kAllCombos, "-0.500000\t\n"},
      {"single locus has no pair", "1\n2\n1\n", "\n"},
      // Locus 1 holds one allele besides missing data: no variation.
      {"monomorphic locus", "1\t5\t1\n1\t?\t1\n2\t5\t2\n2\t5\t2\n", "N/A\t1.00000\tN/A\t\n"},
      {"one isolate", "1\t2\n", "N/A\t\n"},
      // Locus distances 1,2,1,1,0,1 and 2,1,1,1,1,0: Var = 2/3, V_k = 1/3.
      {"diploid", kDiploid, "0.00000\t\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PairwiseRun theRun(c.data);
    EXPECT_EQ(theRun.Row(true), c.row);
  }
}

TEST(PairwiseTest, ObservedRowKeepsValuesAndCountsNothing) {
  PairwiseRun theRun("1\t5\t1\n1\t?\t1\n2\t5\t2\n2\t5\t2\n");
  theRun.rValues = {7.0, 7.0, 7.0};
  theRun.Row(true);
  EXPECT_EQ(theRun.rValues, (std::vector<double>{7.0, 1.0, 7.0}));  // "N/A" pairs untouched
  EXPECT_EQ(theRun.counts, (std::vector<double>{0.0, 0.0, 0.0}));
}

// A replicate counts a pair when its value is at least the observed one,
// equality included; a not-a-number observed value is never reached.
TEST(PairwiseTest, ReplicateCountsPairsReachingObservedValue) {
  PairwiseRun theRun(kAllCombos);  // r = -0.5
  theRun.Row(true);
  const double theObserved = theRun.rValues[0];
  EXPECT_EQ(theRun.Row(false), "-0.500000\t\n");
  EXPECT_EQ(theRun.counts[0], 1.0);
  EXPECT_EQ(theRun.rValues[0], theObserved);

  const double kObserved[] = {-0.6, theObserved, -0.4, std::numeric_limits<double>::quiet_NaN()};
  const double kCounted[] = {1.0, 1.0, 0.0, 0.0};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(kObserved[i]);
    theRun.rValues = {kObserved[i]};
    theRun.counts = {2.0};
    theRun.Row(false);
    EXPECT_EQ(theRun.counts[0], 2.0 + kCounted[i]);
  }
}

TEST(PairwiseTest, PairsInOrderOfFirstThenSecondLocus) {
  // Loci 0, 2 and 3 split the isolates alike (locus 3 with the alleles
  // swapped); locus 1 crosses that split.
  PairwiseRun theRun("1\t1\t1\t2\n1\t2\t1\t2\n2\t1\t2\t1\n2\t2\t2\t1\n");
  theRun.Row(true);
  ASSERT_EQ(theRun.rValues.size(), 6u);
  const double kExpected[] = {-0.5, 1.0, 1.0, -0.5, -0.5, 1.0};  // (0,1) (0,2) (0,3) (1,2) (1,3) (2,3)
  for (std::size_t p = 0; p < 6; ++p) EXPECT_NEAR(theRun.rValues[p], kExpected[p], 1e-12) << "pair " << p;
}

// The pairwise statistic is the correlation of the two loci's distances.
TEST(PairwiseTest, AgreesWithReferenceOnRandomDatasets) {
  std::mt19937 theRng(977);
  for (const bool isDiploid : {false, true}) {
    for (int theRound = 0; theRound < 3; ++theRound) {
      ld_reference::Table theTable;
      ld_reference::Statistics theExpected;
      do {
        theTable = ld_reference::Generate(theRng, isDiploid);
        theExpected = ld_reference::Compute(theTable);
      } while (!ld_reference::IsInformative(theExpected));
      const std::string theData = ld_reference::ToDataText(theTable);
      SCOPED_TRACE(theData);
      PairwiseRun theRun(theData);
      theRun.Row(true);
      ASSERT_EQ(theRun.rValues.size(), theExpected.pairwiseR.size());
      for (std::size_t p = 0; p < theExpected.pairwiseR.size(); ++p) {
        EXPECT_NEAR(theRun.rValues[p], theExpected.pairwiseR[p], 1e-9) << "pair " << p;
      }
    }
  }
}

}  // namespace
