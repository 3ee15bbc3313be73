// Diversity versus number of loci: the rows of the plot file.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "ModelFixtures.h"
#include "data/TessarinModel.h"

namespace {

struct PlotRow {
  int mNumLoci = 0;
  double mGtypes = 0, mGtypesError = 0, mDiversity = 0, mDiversityError = 0;
  std::string mText;  // the row as written
};

// Runs PlotDiv and returns the rows after the column header and its empty line.
std::vector<PlotRow> PlotRows(TessarinModel& ioModel, int iNumSamples) {
  std::ostringstream theFile;
  ioModel.PlotDiv(iNumSamples, theFile);
  const std::string kColumns = "#Loci_Sampled\tMean_#Genotypes\tStd_Error\tMean_Diversity\tStd_Error\n\n";
  const std::string theText = theFile.str();
  const std::size_t theStart = theText.find(kColumns);
  EXPECT_NE(theStart, std::string::npos) << theText;
  std::istringstream theBody(theText.substr(theStart + kColumns.size()));
  std::vector<PlotRow> theRows;
  std::string theLine;
  while (std::getline(theBody, theLine)) {
    PlotRow theRow;
    theRow.mText = theLine;
    std::istringstream theFields(theLine);
    theFields >> theRow.mNumLoci >> theRow.mGtypes >> theRow.mGtypesError >> theRow.mDiversity >>
        theRow.mDiversityError;
    EXPECT_TRUE(theFields) << theLine;
    theRows.push_back(theRow);
  }
  return theRows;
}

}  // namespace

TEST(PlotTest, EverySetOfKLociGivesTheSameValues) {
  // Four isolates; each locus alone splits them in two, any two loci tell all apart:
  //   locus 1: A A B B   locus 2: A B A B   locus 3: A B B A
  auto theModel = LoadModel("A\tA\tA\nA\tB\tB\nB\tA\tB\nB\tB\tA\n");
  const std::vector<PlotRow> theRows = PlotRows(*theModel, 10);
  ASSERT_EQ(theRows.size(), 3u);
  // Ten equal diversities of 2/3 have no spread, although their rounded
  // floating-point mean differs from 2/3.
  EXPECT_EQ(theRows[0].mText, "1\t2.00000\t0.00000\t0.666667\t0.00000");
  EXPECT_EQ(theRows[1].mText, "2\t4.00000\t0.00000\t1.00000\t0.00000");
  EXPECT_EQ(theRows[2].mText, "3\t4.00000\t0.00000\t1.00000\t0.00000");
}

TEST(PlotTest, RowsBelowAllLociUseExactlyTheAskedNumberOfSamples) {
  // Locus 1 is the same everywhere (1 genotype), locus 2 splits the isolates
  // (2 genotypes, diversity 2/3). With S samples of one locus of which m fall
  // on locus 2, the mean is 1 + m/S and the standard error that of m ones
  // among S values.
  for (const int theNumSamples : {10, 13, 1000}) {
    auto theModel = LoadModel("A\tA\nA\tA\nA\tB\nA\tB\n");
    const std::vector<PlotRow> theRows = PlotRows(*theModel, theNumSamples);
    ASSERT_EQ(theRows.size(), 2u);
    const double S = theNumSamples;
    const double m = std::round((theRows[0].mGtypes - 1.0) * S);
    EXPECT_NEAR(theRows[0].mGtypes, 1.0 + m / S, 1e-5) << theRows[0].mText;
    const double theError = std::sqrt(m * (S - m) / (S * (S - 1.0)) / S);
    EXPECT_NEAR(theRows[0].mGtypesError, theError, 1e-5) << theRows[0].mText;
    EXPECT_NEAR(theRows[0].mDiversity, 2.0 / 3.0 * m / S, 1e-5) << theRows[0].mText;
    EXPECT_NEAR(theRows[0].mDiversityError, 2.0 / 3.0 * theError, 1e-5) << theRows[0].mText;
    EXPECT_EQ(theRows[1].mText, "2\t2.00000\t0.00000\t0.666667\t0.00000");
  }
}

TEST(PlotTest, LastRowIsTheWholeDataUnderTheRelaxedDistance) {
  // Isolates 1 and 2 differ only where isolate 2 is missing: one genotype.
  // Isolate 3 differs from both. Loci 1 and 3 are the same everywhere.
  auto theModel = LoadModel("A\t1\tx\t5\nA\t?\tx\t5\nA\t2\tx\t6\n");
  std::vector<int> theDist;
  theModel->CalcIsoDistArray(theDist, kDistance_Relaxed);
  ASSERT_EQ(theModel->CountGtypesFromDist(theDist), 2u);
  const std::vector<PlotRow> theRows = PlotRows(*theModel, 10);
  ASSERT_EQ(theRows.size(), 4u);
  EXPECT_EQ(theRows[3].mText, "4\t2.00000\t0.00000\t0.666667\t0.00000");
  for (const PlotRow& theRow : theRows) {
    EXPECT_GE(theRow.mGtypes, 1.0);
    EXPECT_LE(theRow.mGtypes, 2.0);
  }
}

TEST(PlotTest, MonomorphicLociGiveOneGenotypeAndNoDiversity) {
  auto theModel = LoadModel("A/B\tC/C\nA/B\tC/C\nB/A\tC/C\n?/B\tC/-\n");
  for (const PlotRow& theRow : PlotRows(*theModel, 10)) {
    EXPECT_EQ(theRow.mText, std::to_string(theRow.mNumLoci) + "\t1.00000\t0.00000\t0.00000\t0.00000");
  }
}
