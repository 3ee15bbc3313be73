// The settings report, the dataset listing and the heads of the result files.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ModelFixtures.h"
#include "data/TessarinModel.h"

namespace {

// Two haploid isolates, three loci; the longest cell has three characters.
//   isolate 1:  1  22    ?
//   isolate 2:  4   5  666
const char* const kListingData = "1\t22\t?\n4\t5\t666\n";

// Ten haploid isolates, six loci, no missing data.
std::string TenBySix() {
  std::string theText;
  for (int i = 0; i < 10; ++i) theText += "1\t2\t3\t4\t5\t6\n";
  return theText;
}

// Splitting at the newlines drops them, so expected lines are written without one, but the blank
// that ends each grouping line stays and has to match. A missing newline after the last line would
// go unnoticed here.
std::vector<std::string> SettingsLines(const TessarinModel& iModel) {
  std::ostringstream theOut;
  iModel.PrintSettings(theOut);
  std::vector<std::string> theLines;
  std::istringstream theIn(theOut.str());
  for (std::string theLine; std::getline(theIn, theLine);) theLines.push_back(theLine);
  return theLines;
}

}  // namespace

TEST(ReportsTest, SettingsDescribeGroupingsAndDataIncluded) {
  struct Case {
    std::vector<int> linkageSizes;  // empty: as loaded, every locus alone
    std::vector<int> popSizes;      // empty: as loaded, one population
    bool excludeLoci;
    bool excludeIso;
    std::vector<std::string> lines;
  };
  // Groups print as one-based inclusive ranges: sizes {3, 1, 2} over six loci become 1-3, 4 and
  // 5-6, a group of one showing a single number. The wording turns singular for exactly one group
  // or population.
  const std::vector<Case> theCases = {
      {{},
       {},
       false,
       false,
       {"There are 6 linkage groups: 1 2 3 4 5 6 ", "There is 1 population: 1-10 ", "All datapoints included."}},
      {{3, 1, 2},
       {4, 6},
       false,
       true,
       {"There are 3 linkage groups: 1-3 4 5-6 ", "There are 2 populations: 1-4 5-10 ",
        "Isolates with missing data excluded."}},
      {{6},
       {1, 1, 8},
       true,
       false,
       {"There is 1 linkage group: 1-6 ", "There are 3 populations: 1 2 3-10 ", "Loci with missing data excluded."}},
      {{},
       {},
       true,
       true,
       {"There are 6 linkage groups: 1 2 3 4 5 6 ", "There is 1 population: 1-10 ",
        "Loci with missing data excluded, Isolates with missing data excluded."}},
  };
  for (const Case& theCase : theCases) {
    auto theModel = LoadModel(TenBySix());
    // An empty list stands for the grouping the loader made, so SetParts is skipped. The lists
    // that are given add up to the table: 6 loci or 10 isolates.
    if (!theCase.linkageSizes.empty()) theModel->mLinkages.SetParts(theCase.linkageSizes);
    if (!theCase.popSizes.empty()) theModel->mPops.SetParts(theCase.popSizes);
    theModel->mExcludeLoci = theCase.excludeLoci;
    theModel->mExcludeIso = theCase.excludeIso;
    EXPECT_EQ(SettingsLines(*theModel), theCase.lines) << theCase.lines[0];
  }
}

TEST(ReportsTest, SingleLocusAndSingleIsolate) {
  // The smallest table: both counts take the singular wording and both ranges shrink to a single
  // number.
  auto theModel = LoadModel("7\n");
  EXPECT_EQ(SettingsLines(*theModel),
            (std::vector<std::string>{"There is 1 linkage group: 1 ", "There is 1 population: 1 ",
                                      "All datapoints included."}));
}

TEST(ReportsTest, ListingAlignsCellsUnderLocusNumbers) {
  // The longest cell, "666", has three characters, and one more is added as a gap, so each locus
  // takes a right-aligned field of four, its number in the heading included.
  auto theModel = LoadModel(kListingData);
  std::ostringstream theOut;
  theModel->PrintDataSet(theOut);
  EXPECT_EQ(theOut.str(),
            "Iso   Loci:    1   2   3\n"
            "\n"
            "  1       :    1  22   ?\n"
            "  2       :    4   5 666\n");
}

// The field is the longest cell, or three if that is more, plus one: cells of one character give
// 4, "120/135" with seven gives 8, and "12345" with five gives 6.
TEST(ReportsTest, ListingWidthIsLongestCellButAtLeastThree) {
  struct Case {
    const char* data;
    const char* listing;
  };
  const Case theCases[] = {
      // All cells one character: still fields of four.
      {"1\t2\n3\t-\n",
       "Iso   Loci:    1   2\n\n"
       "  1       :    1   2\n"
       "  2       :    3   -\n"},
      // Diploid cells are listed as both alleles joined by "/": 120/135 gives fields of eight.
      {"120/135\t1/2\n?/7\t12/7\n",
       "Iso   Loci:        1       2\n\n"
       "  1       :  120/135     1/2\n"
       "  2       :      ?/7    12/7\n"},
      // The empty allele is a blank field.
      {"\t12345\n2\t1\n",
       "Iso   Loci:      1     2\n\n"
       "  1       :        12345\n"
       "  2       :      2     1\n"},
  };
  for (const Case& theCase : theCases) {
    auto theModel = LoadModel(theCase.data);
    std::ostringstream theOut;
    theModel->PrintDataSet(theOut);
    EXPECT_EQ(theOut.str(), theCase.listing);
  }
}

// Isolate numbers are right-aligned to three characters, so 999 still fits, while 1000 takes a
// fourth and pushes the rest of its row one place to the right. The newline in front of each
// searched text ties the number to the start of its line.
TEST(ReportsTest, ListingWidensRowPrefixForLongIsolateNumbers) {
  std::string theText;
  for (int i = 0; i < 1000; ++i) theText += "1\n";
  auto theModel = LoadModel(theText);
  std::ostringstream theOut;
  theModel->PrintDataSet(theOut);
  const std::string theListing = theOut.str();
  EXPECT_NE(theListing.find("\n999       :    1\n"), std::string::npos);
  EXPECT_NE(theListing.find("\n1000       :    1\n"), std::string::npos);
}

TEST(ReportsTest, EveryHeaderCarriesTitleSettingsListingAndColumns) {
  // The shared block for kListingData as loaded.
  const std::string theShared =
      "There are 3 linkage groups: 1 2 3 \n"
      "There is 1 population: 1-2 \n"
      "All datapoints included.\n"
      "\n"
      "Iso   Loci:    1   2   3\n"
      "\n"
      "  1       :    1  22   ?\n"
      "  2       :    4   5 666\n"
      "\n"
      "---\n"
      "\n";
  using Writer = void (TessarinModel::*)(std::ostream&) const;
  // A pointer to the member function lets one loop run all four header writers against the same
  // expected layout.
  struct Case {
    Writer writer;
    std::string title;
    std::string underline;
    std::string columns;
  };
  // Each underline is as long as its title, for example 26 dashes under "Diversity Stats from
  // Data:". The last writer adds no column line, so its header ends with the shared block.
  const std::vector<Case> theCases = {
      {&TessarinModel::InitStatsFile, "Diversity Stats from Data:", std::string(26, '-'),
       "Replicate\tNumDiff\tMaxFreq\tDiver\tPrCompat\tIndAssoc\trBarD\trBarS\n\n"},
      {&TessarinModel::InitPairsFile, "Pairs from Data:", std::string(16, '-'), "Replicate\t1&2\t1&3\t2&3\t\n\n"},
      {&TessarinModel::InitPlotFile, "Diversity vs. Number of Loci Sampled", std::string(36, '-'),
       "#Loci_Sampled\tMean_#Genotypes\tStd_Error\tMean_Diversity\tStd_Error\n\n"},
      {&TessarinModel::InitThetaFile, "Calculation Theta bar, Observed Data:", std::string(37, '-'), ""},
  };
  // One model serves all the cases, since the writers are const members and cannot alter its
  // ordinary data.
  auto theModel = LoadModel(kListingData);
  for (const Case& theCase : theCases) {
    std::ostringstream theOut;
    ((*theModel).*theCase.writer)(theOut);
    // From here on floating-point numbers keep their point and trailing zeros.
    theOut << 1.0 << " " << 0.5;
    // A fresh stream would print these two numbers as "1 0.5". The expected "1.00000 0.500000"
    // shows six significant digits with zeros kept, so the header writer must leave that setting
    // on the stream for the results that follow.
    EXPECT_EQ(theOut.str(),
              theCase.title + "\n" + theCase.underline + "\n\n" + theShared + theCase.columns + "1.00000 0.500000");
  }
}

// Pairs run with the lower locus first, and n loci give n(n-1)/2 of them: 4 loci give 6 columns
// and a single locus gives none. Each column is followed by a tab, which is why one stands before
// the line end.
TEST(ReportsTest, PairsHeaderListsEveryPairOfLoci) {
  struct Case {
    const char* data;
    const char* columns;
  };
  const Case theCases[] = {
      {"1\n", "Replicate\t\n\n"},
      {"1\t2\t3\t4\n", "Replicate\t1&2\t1&3\t1&4\t2&3\t2&4\t3&4\t\n\n"},
  };
  for (const Case& theCase : theCases) {
    auto theModel = LoadModel(theCase.data);
    std::ostringstream theOut;
    theModel->InitPairsFile(theOut);
    const std::string theText = theOut.str();
    // Starting the expected tail at the rule that closes the shared block means that an extra or
    // misplaced column before the first expected one fails too.
    const std::string theTail = std::string("---\n\n") + theCase.columns;
    // Stops the test here if the text is too short; otherwise the unsigned subtraction below would
    // wrap round and substr would throw.
    ASSERT_GE(theText.size(), theTail.size());
    EXPECT_EQ(theText.substr(theText.size() - theTail.size()), theTail);
  }
}
