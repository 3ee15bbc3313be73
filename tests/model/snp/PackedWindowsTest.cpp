// Windows along the genome and sampled loci: which sites each window holds,
// every window's row equal to a run on its sites alone, the sampled sets,
// and the same files for any number of jobs.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "snp/PackedWindows.h"
#include "snp/SnpTestData.h"

namespace {

// Two chromosomes: "c1" sites at 5, 10, ..., 125, "c2" sites at 3, 7, ..., 59.
PackedGenotypes MakeGenome(int iPloidy, unsigned int iSeed) {
  SnpTableShape theShape{30, 40, iPloidy, 0.1, 0.1, iSeed};
  const auto theRows = MakeSnpAlleles(theShape);
  PackedGenotypes theData(theRows.size(), iPloidy);
  std::vector<int> theSite(theRows.size() * static_cast<std::size_t>(iPloidy));
  for (std::size_t k = 0; k < 40; ++k) {
    for (std::size_t r = 0; r < theRows.size(); ++r) {
      for (int i = 0; i < iPloidy; ++i) theSite[r * iPloidy + i] = theRows[r][k * iPloidy + i];
    }
    const auto theK = static_cast<long long>(k);
    // Sites 0 to 24 lie on c1 and sites 25 to 39 on c2, so k = 24 gives 125 and k = 39 gives 3 + 4
    // * 14 = 59. The tests below count on these indexes.
    theData.AddSite(k < 25 ? "c1" : "c2", k < 25 ? 5 * (theK + 1) : 3 + 4 * (theK - 25), theSite);
  }
  return theData;
}

std::vector<std::string> Fields(const std::string& iLine) {
  // An empty field between two tabs is kept, but one after a closing tab is not: getline finds
  // nothing left to read there.
  std::vector<std::string> theFields;
  std::istringstream theStream(iLine);
  std::string theField;
  while (std::getline(theStream, theField, '\t')) theFields.push_back(theField);
  return theFields;
}

// The lines after the column heads iHead.
std::vector<std::string> TableRows(const std::string& iText, const std::string& iHead) {
  // The head must occur in the text, or substr throws on npos. A leading part of the head line is
  // enough, since the rest of that line is dropped with it, and everything after it counts as
  // rows, so the table has to come last.
  std::istringstream theStream(iText.substr(iText.find(iHead)));
  std::vector<std::string> theRows;
  std::string theLine;
  std::getline(theStream, theLine);
  while (std::getline(theStream, theLine)) theRows.push_back(theLine);
  return theRows;
}

std::string Windows(const PackedGenotypes& iData, PackedRunSettings iSettings, WindowShape iShape, unsigned int iJobs) {
  // The settings are a copy, so the caller's number of jobs stays as it was.
  iSettings.mNumJobs = iJobs;
  yarl::RandomService theRng;
  // Each call starts a new generator from the same seed, so texts from different numbers of jobs
  // can be compared as they are.
  theRng.SetSeed(77);
  std::ostringstream theText;
  WritePackedWindows(iData, iSettings, iShape, theRng, nullptr, theText);
  return theText.str();
}

}  // namespace

TEST(PackedWindowsTest, WindowsHoldTheirSitesInGenomeOrder) {
  const PackedGenotypes theData = MakeGenome(2, 1);
  // Windows of 20 positions start every 10, so neighbours share half their range: 1-20 holds
  // positions 5 to 20, and 11-30 holds 15 to 30, which are sites 2 to 5.
  const std::vector<GenomeWindow> theWindows = ListWindows(theData, {20, 10});
  ASSERT_FALSE(theWindows.empty());
  EXPECT_EQ(theWindows.front().mStart, 1);
  EXPECT_EQ(theWindows.front().mEnd, 20);
  EXPECT_EQ(theWindows.front().mSites, (std::vector<std::size_t>{0, 1, 2, 3}));
  EXPECT_EQ(theWindows[1].mSites, (std::vector<std::size_t>{2, 3, 4, 5}));
  // Walks to the last window of the first chromosome. The loop has no bound of its own and relies
  // on a window of c2 to stop it.
  std::size_t theLastC1 = 0;
  while (theWindows[theLastC1 + 1].mChrom == 0) ++theLastC1;
  EXPECT_EQ(theWindows[theLastC1].mStart, 111);  // 121-140 holds one site (125): left out
  // Each chromosome starts its windows anew: 1-20 on c2 holds positions 3, 7, 11, 15 and 19, which
  // are sites 25 to 29.
  EXPECT_EQ(theWindows[theLastC1 + 1].mStart, 1);
  EXPECT_EQ(theWindows[theLastC1 + 1].mSites, (std::vector<std::size_t>{25, 26, 27, 28, 29}));
  EXPECT_EQ(theWindows.back().mChrom, 1u);
  EXPECT_EQ(theWindows.back().mStart, 51);  // 51-70 holds 51, 55, 59; none start after 59
}

// A site at position 0 joins the first window of its chromosome, which then
// starts at 0; sites out of order fall in the windows of their positions,
// beyond 2^31 as below.
TEST(PackedWindowsTest, PositionZeroAndUnorderedSitesFallInTheirWindows) {
  // The step equals the size here, so the windows adjoin without overlap and each site falls in
  // one at most. Both alleles occur at every site.
  const auto theWindowsOf = [](const std::vector<long long>& iPositions, long long iSize) {
    PackedGenotypes theData(2, 1);
    const std::vector<int> theCells = {0, 1};
    for (const long long thePosition : iPositions) theData.AddSite("c", thePosition, theCells);
    return ListWindows(theData, {iSize, iSize});
  };
  // Positions 0 and 3 are sites 1 and 2, in the window 0-10; the next window still starts at 11.
  // It lists sites 0 and 3 by index, although their positions are 15 and 12.
  const std::vector<GenomeWindow> theSmall = theWindowsOf({15, 0, 3, 12}, 10);
  ASSERT_EQ(theSmall.size(), 2u);
  EXPECT_EQ(theSmall[0].mStart, 0);
  EXPECT_EQ(theSmall[0].mEnd, 10);
  EXPECT_EQ(theSmall[0].mSites, (std::vector<std::size_t>{1, 2}));
  EXPECT_EQ(theSmall[1].mStart, 11);
  EXPECT_EQ(theSmall[1].mSites, (std::vector<std::size_t>{0, 3}));
  // Positions 5 and 9 fall in the first window and the two near 3000000000 in the third. The
  // second, 1000000001 to 2000000000, holds no site and is left out, so two windows remain.
  const std::vector<GenomeWindow> theLarge = theWindowsOf({3000000000LL, 5, 2999999999LL, 9}, 1000000000LL);
  ASSERT_EQ(theLarge.size(), 2u);
  EXPECT_EQ(theLarge[1].mStart, 2000000001LL);
  EXPECT_EQ(theLarge[1].mEnd, 3000000000LL);
  EXPECT_EQ(theLarge[1].mSites, (std::vector<std::size_t>{0, 2}));
}

TEST(PackedWindowsTest, EveryRowEqualsARunOnTheWindowsSitesAlone) {
  for (const int thePloidy : {1, 2}) {
    const PackedGenotypes theData = MakeGenome(thePloidy, 3);
    PackedRunSettings theSettings = DefaultPackedSettings(theData);
    theSettings.mNumRandomizations = 19;
    // Haploid data run with missing cells moving and diploid data with them fixed, so the two
    // passes cover both settings.
    theSettings.mIsMissingFixed = thePloidy == 2;
    const WindowShape theShape{30, 15};
    const std::string theText = Windows(theData, theSettings, theShape, 1);
    EXPECT_NE(theText.find("chrom\tstart\tend\tloci\tNumDiff\tp.NumDiff\tMaxFreq\tp.MaxFreq\tDiver\tp.Diver\t"
                           "PrCompat\tp.PrCompat\tIndAssoc\tp.IndAssoc\trBarD\tp.rBarD\trBarS\tp.rBarS\n"),
              std::string::npos);
    const std::vector<std::string> theRows = TableRows(theText, "chrom\tstart");
    const std::vector<GenomeWindow> theWindows = ListWindows(theData, theShape);
    ASSERT_EQ(theRows.size(), theWindows.size());
    for (std::size_t w = 0; w < theWindows.size(); ++w) {
      const PackedGenotypes theSites = theData.Subset(theWindows[w].mSites);
      // The defaults are taken from the window's own sites, not from the whole table; only the
      // number of randomizations and the treatment of missing data are carried over.
      PackedRunSettings theAlone = DefaultPackedSettings(theSites);
      theAlone.mNumRandomizations = 19;
      theAlone.mIsMissingFixed = theSettings.mIsMissingFixed;
      yarl::RandomService theRng;
      // This is the seed used in Windows, and it is set again for each window. The rows can only
      // agree if a window's random numbers do not depend on the windows before it.
      theRng.SetSeed(77);
      std::ostringstream theStats;
      std::ostringstream theUnused;
      // The expected row comes from the returned summary; the streams only take up the text of the
      // run.
      const std::vector<StatSummary> theSummary =
          CalcPackedDiversity(theSites, theAlone, theRng, nullptr, theUnused, theUnused, theStats);
      std::vector<std::string> theExpected = {theData.ChromNames()[theWindows[w].mChrom],
                                              std::to_string(theWindows[w].mStart),
                                              std::to_string(theWindows[w].mEnd),
                                              std::to_string(theWindows[w].mSites.size())};
      // The summary must hold the statistics in the order of the column heads, each observed value
      // followed by its P value.
      for (const StatSummary& theStat : theSummary) {
        theExpected.push_back(theStat.mObserved);
        theExpected.push_back(theStat.mPValue);
      }
      EXPECT_EQ(Fields(theRows[w]), theExpected) << "window " << w;
    }
    // Three jobs must give the text of one job to the byte, so neither the order of the rows nor
    // the random numbers may depend on which job takes a window.
    EXPECT_EQ(Windows(theData, theSettings, theShape, 3), theText);
  }
}

TEST(PackedWindowsTest, SampledSetsOfEverySiteGiveTheGenomeWideValues) {
  const PackedGenotypes theData = MakeGenome(2, 5);
  PackedRunSettings theSettings = DefaultPackedSettings(theData);
  std::ostringstream theStats;
  std::ostringstream theUnused;
  // No seed is needed, because only observed values are compared below and the shuffles do not
  // enter them.
  yarl::RandomService theRng;
  const auto theSummary = CalcPackedDiversity(theData, theSettings, theRng, nullptr, theUnused, theUnused, theStats);
  const auto theSamplings = [&](std::size_t iNumSites, unsigned int iJobs) {
    // The lambda holds the settings by reference, so the number of jobs set here stays set until
    // the next call.
    theSettings.mNumJobs = iJobs;
    yarl::RandomService theSeeded;
    theSeeded.SetSeed(99);
    std::ostringstream theText;
    WritePackedSamplings(theData, theSettings, iNumSites, 7, theSeeded, nullptr, theText);
    return theText.str();
  };
  // Drawing 40 of the 40 sites leaves one possible set, so all seven samplings must show the
  // values of the whole table, whatever the seed.
  const std::vector<std::string> theAll = TableRows(theSamplings(40, 1), "sampling\tIndAssoc\trBarD");
  ASSERT_EQ(theAll.size(), 7u);
  for (std::size_t s = 0; s < theAll.size(); ++s) {
    EXPECT_EQ(Fields(theAll[s]), (std::vector<std::string>{std::to_string(s + 1), theSummary[kIndAssoc].mObserved,
                                                            theSummary[kRBarD].mObserved}));
  }
  const std::string theFew = theSamplings(5, 1);
  EXPECT_EQ(theSamplings(5, 3), theFew);
  const std::vector<std::string> theRows = TableRows(theFew, "sampling\tIndAssoc\trBarD");
  // Field 1 is IndAssoc. Unequal values in the first two rows show that the samplings do not reuse
  // one set of sites.
  EXPECT_NE(Fields(theRows[0])[1], Fields(theRows[1])[1]) << "the sets differ";
}
