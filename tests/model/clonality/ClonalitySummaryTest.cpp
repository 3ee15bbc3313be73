#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "clonality/ClonalitySummary.h"
#include "DiversityReference.h"
#include "LdReference.h"
#include "ModelFixtures.h"
#include "Progress.h"
#include "clonality/SummaryTable.h"
#include "data/TessarinModel.h"

namespace {

namespace ref = diversity_reference;

const double kNaN = std::nan("");

// Three populations at two loci:
//   pop 1, one isolate:      1 1
//   pop 2, three identical:  1 2 / 1 2 / 1 2
//   pop 3, all distinct:     1 1 / 1 2 / 2 1 / 2 2
// Total: genotypes (1,1) x2, (1,2) x4, (2,1), (2,2): counts {2, 4, 1, 1}.
const char* const kThreePops = "1\t1\n1\t2\n1\t2\n1\t2\n1\t1\n1\t2\n2\t1\n2\t2\n";
const std::vector<int> kThreePopSizes = {1, 3, 4};

// The model's rows as the reference's table.
ld_reference::Table TableOf(const char* iData) {
  ld_reference::Table theTable;
  std::istringstream theLines(iData);
  std::string theLine;
  while (std::getline(theLines, theLine)) {
    std::vector<ld_reference::Cell> theRow;
    std::istringstream theCells(theLine);
    std::string theCell;
    while (std::getline(theCells, theCell, '\t')) {
      const auto theSlash = theCell.find('/');
      if (theSlash == std::string::npos) {
        theRow.push_back({theCell});
      } else {
        theRow.push_back({theCell.substr(0, theSlash), theCell.substr(theSlash + 1)});
      }
    }
    theTable.push_back(theRow);
  }
  return theTable;
}

// The multilocus genotypes as clone correction groups them: a row's cells
// identical, a diploid cell up to the order of its alleles, a cell with a
// missing allele equal to any such cell only. Sizes in order of first rows.
std::vector<int> IdenticalGenotypeCounts(const ld_reference::Table& iTable) {
  std::vector<std::vector<ld_reference::Cell>> theKeys;
  std::vector<int> theCounts;
  for (const std::vector<ld_reference::Cell>& theRow : iTable) {
    std::vector<ld_reference::Cell> theKey;
    for (ld_reference::Cell theCell : theRow) {
      const bool isMissing = std::any_of(theCell.begin(), theCell.end(), ld_reference::IsMissingAllele);
      if (isMissing) theCell = {"?"};
      std::sort(theCell.begin(), theCell.end());
      theKey.push_back(theCell);
    }
    const auto theFound = std::find(theKeys.begin(), theKeys.end(), theKey);
    if (theFound == theKeys.end()) {
      theKeys.push_back(theKey);
      theCounts.push_back(1);
    } else {
      ++theCounts[static_cast<std::size_t>(theFound - theKeys.begin())];
    }
  }
  return theCounts;
}

void ExpectValue(const char* iName, double iActual, double iExpected, double iTolerance = 1e-9) {
  SCOPED_TRACE(iName);
  if (std::isnan(iExpected)) {
    EXPECT_TRUE(std::isnan(iActual)) << iActual;
  } else {
    EXPECT_NEAR(iActual, iExpected, iTolerance);
  }
}

// The index of association and rBarD are texts of six significant digits,
// "N/A" when undefined.
void ExpectStatistic(const char* iName, const std::string& iText, double iExpected) {
  const double theValue = iText == "N/A" ? kNaN : std::stod(iText);
  ExpectValue(iName, theValue, iExpected, 1e-5 * std::max(1.0, std::fabs(iExpected)));
}

struct ExpectedRow {
  const char* name;
  unsigned int n;
  int mlg;
  double eMlg, se, h, g, lambda, e5, hexp, ia, rbarD;
};

void ExpectRow(const SummaryRow& iRow, const ExpectedRow& iExpected) {
  SCOPED_TRACE(iExpected.name);
  EXPECT_EQ(iRow.mName, iExpected.name);
  EXPECT_EQ(iRow.mNumIsolates, iExpected.n);
  EXPECT_EQ(iRow.mNumGenotypes, iExpected.mlg);
  ExpectValue("eMLG", iRow.mExpectedGenotypes, iExpected.eMlg);
  ExpectValue("SE", iRow.mExpectedStdError, iExpected.se);
  ExpectValue("H", iRow.mShannon, iExpected.h);
  ExpectValue("G", iRow.mStoddartTaylor, iExpected.g);
  ExpectValue("lambda", iRow.mSimpson, iExpected.lambda);
  ExpectValue("E.5", iRow.mEvenness, iExpected.e5);
  ExpectValue("Hexp", iRow.mGeneDiversity, iExpected.hexp);
  ExpectStatistic("Ia", iRow.mIndexAssoc.mObserved, iExpected.ia);
  ExpectStatistic("rbarD", iRow.mRBarD.mObserved, iExpected.rbarD);
}

// Every population is smaller than the default g of 10, so each shows its
// own MLG count and no SE.
//   pop 1: one isolate; no locus has two alleles typed (Hexp undefined), no
//          pair of isolates (Ia undefined), one genotype (E.5 undefined).
//   pop 2: one genotype; both loci monomorphic: Hexp 0, and Ia = 0/0.
//   pop 3: four genotypes of one isolate: H = ln 4, G = 4, lambda = 0.75,
//          E.5 = 3/3; each locus 2 + 2 alleles: Hexp = 4/3 (1 - 0.5) = 2/3;
//          every combination of alleles: Ia = rbarD = -0.5.
//   Total: p = 0.25, 0.5, 0.125, 0.125: sum p^2 = 0.34375,
//          H = 0.25 ln 4 + 0.5 ln 2 + 0.25 ln 8 = 1.75 ln 2 = 1.213008;
//          E.5 = (1/0.34375 - 1) / (e^H - 1);
//          locus 1 is 1 x6, 2 x2: 8/7 (1 - 40/64) = 24/56;
//          locus 2 is 1 x3, 2 x5: 8/7 (1 - 34/64) = 30/56; Hexp = 27/56 = 0.482143.
TEST(ClonalitySummaryTest, EveryColumnOnKnownPopulations) {
  const auto theModel = LoadModel(kThreePops);
  theModel->mPops.SetParts(kThreePopSizes);
  const ClonalitySummary theSummary = SummarizeClonality(*theModel, SummarySettings{});
  EXPECT_EQ(theSummary.mRarefyTo, 10);
  ASSERT_EQ(theSummary.mRows.size(), 4u);
  const double theTotalH = -(0.25 * std::log(0.25) + 0.5 * std::log(0.5) + 0.25 * std::log(0.125));
  const ld_reference::Statistics theTotalLd = ld_reference::Compute(TableOf(kThreePops));
  const ExpectedRow kExpected[] = {
      {"1", 1, 1, 1.0, kNaN, 0.0, 1.0, 0.0, kNaN, kNaN, kNaN, kNaN},
      {"2", 3, 1, 1.0, kNaN, 0.0, 1.0, 0.0, kNaN, 0.0, kNaN, kNaN},
      {"3", 4, 4, 4.0, kNaN, std::log(4.0), 4.0, 0.75, 1.0, 2.0 / 3.0, -0.5, -0.5},
      {"Total", 8, 4, 4.0, kNaN, theTotalH, 1 / 0.34375, 0.65625, (1 / 0.34375 - 1) / std::expm1(theTotalH),
       27.0 / 56.0, theTotalLd.indexAssoc, theTotalLd.rBarD},
  };
  EXPECT_NEAR(theTotalH, 1.213008, 1e-6);
  for (std::size_t r = 0; r < 4; ++r) ExpectRow(theSummary.mRows[r], kExpected[r]);
  for (const SummaryRow& theRow : theSummary.mRows) {
    EXPECT_EQ(theRow.mIndexAssoc.mPValue, "");
    EXPECT_EQ(theRow.mRBarD.mPValue, "");
  }
}

// Rarefied to g = 3: pop 1 is smaller than g; pop 2 always shows its one
// genotype and pop 3 three of its four, without variation. Total: C(8, 3) = 56
// samples, a genotype of 2 missed by C(6, 3) = 20, of 4 by C(4, 3) = 4, of 1
// by C(7, 3) = 35: E = 36/56 + 52/56 + 2 * 21/56 = 130/56.
TEST(ClonalitySummaryTest, RarefiedToAChosenSize) {
  const auto theModel = LoadModel(kThreePops);
  theModel->mPops.SetParts(kThreePopSizes);
  SummarySettings theSettings;
  theSettings.mRarefyTo = 3;
  const ClonalitySummary theSummary = SummarizeClonality(*theModel, theSettings);
  EXPECT_EQ(theSummary.mRarefyTo, 3);
  const double kExpected[][2] = {{1.0, kNaN}, {1.0, 0.0}, {3.0, 0.0}, {130.0 / 56.0, 0.0}};
  for (std::size_t r = 0; r < 4; ++r) {
    SCOPED_TRACE(r);
    ExpectValue("eMLG", theSummary.mRows[r].mExpectedGenotypes, kExpected[r][0]);
    if (r < 3) ExpectValue("SE", theSummary.mRows[r].mExpectedStdError, kExpected[r][1]);
  }
  const ref::Rarefied theListed = ref::RarefyByEnumeration({2, 4, 1, 1}, 3);
  EXPECT_NEAR(theSummary.mRows[3].mExpectedStdError, theListed.se, 1e-12);
}

// The default g is the smallest population, but at least 10.
TEST(ClonalitySummaryTest, DefaultRarefactionSize) {
  SummarySettings theDefault;
  EXPECT_EQ(RarefactionSize({12, 30, 15}, theDefault), 12);
  EXPECT_EQ(RarefactionSize({40, 3}, theDefault), 10);
  SummarySettings theChosen;
  theChosen.mRarefyTo = 4;
  EXPECT_EQ(RarefactionSize({40, 3}, theChosen), 4);
}

// Random datasets with clones and missing data, haploid and diploid, split
// into populations: every row against the reference, by the fast and by the
// plain computation.
TEST(ClonalitySummaryTest, AgreesWithReferenceOnGeneratedData) {
  std::mt19937 theRng(1412);
  int theNumChecked = 0;
  for (int t = 0; t < 40; ++t) {
    const bool isDiploid = t % 2 == 1;
    ld_reference::Table theTable = ld_reference::Generate(theRng, isDiploid);
    // Exact clones as well as near ones.
    for (int c = 0; c < 4; ++c) {
      const auto theSource = std::uniform_int_distribution<std::size_t>(0, theTable.size() - 1)(theRng);
      theTable.insert(theTable.begin() + static_cast<std::ptrdiff_t>(theSource), theTable[theSource]);
    }
    const int theNumRows = static_cast<int>(theTable.size());
    const int theFirstSize = std::uniform_int_distribution<int>(1, theNumRows - 1)(theRng);
    const std::vector<int> theSizes = {theFirstSize, theNumRows - theFirstSize};
    const int g = std::uniform_int_distribution<int>(0, 8)(theRng);
    SCOPED_TRACE(testing::Message() << "case " << t << ", sizes " << theSizes[0] << "+" << theSizes[1] << ", g " << g);
    const std::string theText = ld_reference::ToDataText(theTable);

    for (const bool isReference : {false, true}) {
      auto theModel = std::make_unique<TessarinModel>();
      theModel->UseReferenceComputation(isReference);
      std::istringstream theInput(theText);
      theModel->ParseInput(theInput, "generated.txt");
      theModel->mPops.SetParts(theSizes);
      SummarySettings theSettings;
      theSettings.mRarefyTo = g;
      const ClonalitySummary theSummary = SummarizeClonality(*theModel, theSettings);
      const int theG = theSummary.mRarefyTo;
      ASSERT_EQ(theSummary.mRows.size(), 3u);

      std::size_t theFirst = 0;
      for (std::size_t r = 0; r < 3; ++r) {
        const std::size_t theSize = r < 2 ? static_cast<std::size_t>(theSizes[r]) : theTable.size();
        if (r == 2) theFirst = 0;
        const ld_reference::Table thePart(theTable.begin() + static_cast<std::ptrdiff_t>(theFirst),
                                          theTable.begin() + static_cast<std::ptrdiff_t>(theFirst + theSize));
        theFirst += theSize;
        const std::vector<int> theCounts = IdenticalGenotypeCounts(thePart);
        const SummaryRow& theRow = theSummary.mRows[r];
        SCOPED_TRACE(theRow.mName);
        EXPECT_EQ(theRow.mNumIsolates, theSize);
        EXPECT_EQ(theRow.mNumGenotypes, static_cast<int>(theCounts.size()));
        if (static_cast<int>(theSize) < theG) {
          EXPECT_EQ(theRow.mExpectedGenotypes, static_cast<double>(theCounts.size()));
          EXPECT_TRUE(std::isnan(theRow.mExpectedStdError));
        } else {
          const ref::Rarefied theRarefied = ref::RarefyByFormula(theCounts, theG);
          EXPECT_NEAR(theRow.mExpectedGenotypes, theRarefied.mean, 1e-9);
          EXPECT_NEAR(theRow.mExpectedStdError, theRarefied.se, 1e-6);
        }
        EXPECT_NEAR(theRow.mShannon, ref::Shannon(theCounts), 1e-12);
        EXPECT_NEAR(theRow.mStoddartTaylor, ref::StoddartTaylor(theCounts), 1e-12);
        EXPECT_NEAR(theRow.mSimpson, ref::Simpson(theCounts), 1e-12);
        ExpectValue("E.5", theRow.mEvenness, theCounts.size() > 1 ? ref::EvennessE5(theCounts) : kNaN, 1e-12);
        ExpectValue("Hexp", theRow.mGeneDiversity, ref::MeanGeneDiversity(thePart), 1e-12);
        if (theSize > 2) {
          const ld_reference::Statistics theLd = ld_reference::Compute(thePart);
          if (ld_reference::IsInformative(theLd)) {
            ExpectStatistic("Ia", theRow.mIndexAssoc.mObserved, theLd.indexAssoc);
            ExpectStatistic("rbarD", theRow.mRBarD.mObserved, theLd.rBarD);
            ++theNumChecked;
          }
        }
      }
    }
  }
  EXPECT_GT(theNumChecked, 40);
}

// With randomisations each row's P values are those of a diversity run on
// that row's isolates alone, seeded with the model's random state; undefined
// statistics get "N/A". A single population's row is the Total row, and both
// repeat the whole model's own run.
TEST(ClonalitySummaryTest, PValuesAsTheStatsFileWritesThem) {
  const char* const kData = "1\t1\t3\n1\t1\t3\n1\t2\t3\n2\t2\t4\n2\t?\t4\n2\t2\t5\n1\t2\t4\n2\t1\t-\n1\t1\t3\n";
  const auto theModel = LoadModel(kData);
  theModel->Rng().SetSeed(777);
  SummarySettings theSettings;
  theSettings.mNumRandomizations = 50;
  const ClonalitySummary theSummary = SummarizeClonality(*theModel, theSettings);
  EXPECT_EQ(theModel->Rng().GetState(), 777);
  ASSERT_EQ(theSummary.mRows.size(), 2u);
  const SummaryRow& thePop = theSummary.mRows[0];
  const SummaryRow& theTotal = theSummary.mRows[1];
  EXPECT_EQ(SummaryCells(theSummary)[1].size(), SummaryCells(theSummary)[2].size());
  for (std::size_t c = 1; c < SummaryCells(theSummary)[1].size(); ++c) {
    EXPECT_EQ(SummaryCells(theSummary)[1][c], SummaryCells(theSummary)[2][c]) << "column " << c;
  }

  std::ostringstream theStats;
  std::ostream theDiscard(nullptr);
  theModel->SetConsole(theDiscard);
  theModel->CalcDiversity(false, 50, false, theStats, theDiscard, theDiscard);
  const std::string theText = theStats.str();
  const auto thePLine = theText.substr(theText.find("P_Values\t"));
  // P_Values, NumDiff, MaxFreq, Diver, PrCompat, IndAssoc, rBarD, ...
  std::vector<std::string> theFields;
  std::istringstream theLine(thePLine.substr(0, thePLine.find('\n')));
  for (std::string f; std::getline(theLine, f, '\t');) theFields.push_back(f);
  ASSERT_GE(theFields.size(), 7u);
  EXPECT_EQ(theTotal.mIndexAssoc.mPValue, theFields[5]);
  EXPECT_EQ(theTotal.mRBarD.mPValue, theFields[6]);
  EXPECT_FALSE(thePop.mIndexAssoc.mPValue.empty());

  // One isolate: nothing to test.
  const auto theSingle = LoadModel("1\t2\n");
  const ClonalitySummary theSingleSummary = SummarizeClonality(*theSingle, theSettings);
  EXPECT_EQ(theSingleSummary.mRows[0].mIndexAssoc.mPValue, "N/A");
  EXPECT_EQ(theSingleSummary.mRows[0].mRBarD.mPValue, "N/A");
}

// The summary leaves the model's working data and groups as they were.
TEST(ClonalitySummaryTest, LeavesTheModelUnchanged) {
  const auto theModel = LoadModel(kThreePops);
  theModel->mPops.SetParts(kThreePopSizes);
  const auto theCells = CellTexts(*theModel);
  SummarySettings theSettings;
  theSettings.mNumRandomizations = 10;
  SummarizeClonality(*theModel, theSettings);
  EXPECT_EQ(CellTexts(*theModel), theCells);
  EXPECT_EQ(PartsOf(theModel->mPops), (std::vector<std::pair<int, int>>{{0, 0}, {1, 3}, {4, 7}}));
}

// The randomisations of all rows are told as one count, in order.
TEST(ClonalitySummaryTest, ProgressCountsEveryRow) {
  struct Recorder : yarl::ProgressObserver {
    std::vector<std::pair<long, long>> mUpdates;
    void Update(long iDone, long iTotal) override { mUpdates.emplace_back(iDone, iTotal); }
  } theRecorder;
  const auto theModel = LoadModel(kThreePops);
  theModel->mPops.SetParts({4, 4});
  theModel->SetProgress(&theRecorder);
  SummarySettings theSettings;
  theSettings.mNumRandomizations = 5;
  SummarizeClonality(*theModel, theSettings);
  std::vector<std::pair<long, long>> theExpected;
  for (long i = 1; i <= 15; ++i) theExpected.emplace_back(i, 15);
  EXPECT_EQ(theRecorder.mUpdates, theExpected);
}

// The texts of the cells, and the two layouts.
TEST(ClonalitySummaryTest, TableTexts) {
  const auto theModel = LoadModel(kThreePops);
  theModel->mPops.SetParts(kThreePopSizes);
  const ClonalitySummary theSummary = SummarizeClonality(*theModel, SummarySettings{});
  const TextTable theCells = SummaryCells(theSummary);
  ASSERT_EQ(theCells.size(), 5u);
  EXPECT_EQ(theCells[0], (std::vector<std::string>{"Pop", "N", "MLG", "eMLG", "SE", "H", "G", "lambda", "E.5", "Hexp",
                                                   "Ia", "p.Ia", "rbarD", "p.rD"}));
  EXPECT_EQ(theCells[1], (std::vector<std::string>{"1", "1", "1", "1.00000", "N/A", "0.00000", "1.00000", "0.00000",
                                                   "N/A", "N/A", "N/A", "", "N/A", ""}));
  EXPECT_EQ(theCells[3], (std::vector<std::string>{"3", "4", "4", "4.00000", "N/A", "1.38629", "4.00000", "0.750000",
                                                   "1.00000", "0.666667", "-0.500000", "", "-0.500000", ""}));

  const TextTable theSmall = {{"Pop", "N", "p"}, {"1", "12", ""}, {"Total", "3", "0.5"}};
  std::ostringstream theTabbed;
  WriteTabSeparated(theTabbed, theSmall);
  EXPECT_EQ(theTabbed.str(), "Pop\tN\tp\n1\t12\t\nTotal\t3\t0.5\n");
  std::ostringstream theAligned;
  WriteAligned(theAligned, theSmall);
  EXPECT_EQ(theAligned.str(),
            "Pop     N    p\n"
            "1      12\n"
            "Total   3  0.5\n");
}

// The .summary file: the settings and listing of every result file, the
// rarefaction size and randomisations, then the table.
TEST(ClonalitySummaryTest, SummaryFile) {
  const auto theModel = LoadModel("1\t1\n1\t1\n2\t2\n");
  theModel->CloneCorrect();
  const ClonalitySummary theSummary = SummarizeClonality(*theModel, SummarySettings{});
  std::ostringstream theFile;
  WriteSummaryFile(theFile, *theModel, theSummary);
  EXPECT_EQ(theFile.str(),
            "Clonality Summary:\n"
            "------------------\n"
            "\n"
            "There are 2 linkage groups: 1 2 \n"
            "There is 1 population: 1-2 \n"
            "All datapoints included.\n"
            "Clone corrected: kept 2 of 3 isolates (the first of each multilocus genotype in each population).\n"
            "\n"
            "Iso   Loci:    1   2\n"
            "\n"
            "  1       :    1   1\n"
            "  2       :    2   2\n"
            "\n"
            "---\n"
            "\n"
            "Rarefaction sample size (g)\t10\n"
            "Randomizations\t0\n"
            "\n"
            "Pop\tN\tMLG\teMLG\tSE\tH\tG\tlambda\tE.5\tHexp\tIa\tp.Ia\trbarD\tp.rD\n"
            "1\t2\t2\t2.00000\tN/A\t0.693147\t2.00000\t0.500000\t1.00000\t1.00000\tN/A\t\tN/A\t\n"
            "Total\t2\t2\t2.00000\tN/A\t0.693147\t2.00000\t0.500000\t1.00000\t1.00000\tN/A\t\tN/A\t\n");
}

}  // namespace
