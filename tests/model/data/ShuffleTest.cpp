// Randomisation of the working table: what a shuffle keeps, how many numbers
// it draws, and the exact exchanges for known draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "ModelFixtures.h"
#include "RandomService.h"
#include "data/TessarinModel.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Every cell distinct: the allele of isolate i at locus j is the locus letter
// and i, so a cell's origin can be read from it. Cells listed in
// iMissing (isolate, locus) hold "?" or, diploid, "?" as first allele.
std::string DistinctData(int iNumIso, int iNumLoci, bool iIsDiploid,
                         const std::vector<std::pair<int, int>>& iMissing = {}) {
  std::string theText;
  for (int i = 0; i < iNumIso; ++i) {
    for (int j = 0; j < iNumLoci; ++j) {
      // Isolate 2 at locus 1 becomes "b2", counting both from zero.
      const std::string theAllele = std::string(1, static_cast<char>('a' + j)) + std::to_string(i);
      const bool isMissing = std::find(iMissing.begin(), iMissing.end(), std::make_pair(i, j)) != iMissing.end();
      if (iIsDiploid) {
        // A diploid cell reads "b2x/b2y", or "?/b2y" when listed as missing. The second allele
        // still names the origin, so even missing diploid cells differ from one another, while
        // missing haploid cells are all a bare "?".
        theText += (isMissing ? std::string("?") : theAllele + "x") + "/" + theAllele + "y";
      } else {
        theText += isMissing ? std::string("?") : theAllele;
      }
      theText += j + 1 < iNumLoci ? "\t" : "\n";
    }
  }
  return theText;
}

// The blocks of one linkage group in one population, one per isolate, sorted:
// equal before and after a shuffle when the blocks travelled whole.
std::vector<std::vector<std::string>> SortedBlocks(const Rows& iRows, int iFromIso, int iToIso, int iFromLocus,
                                                   int iToLocus) {
  std::vector<std::vector<std::string>> theBlocks;
  for (int i = iFromIso; i <= iToIso; ++i) {
    // The bounds are inclusive, as in the ranges the tests pass, so the end iterator has to lie
    // one past iToLocus.
    theBlocks.emplace_back(iRows[i].begin() + iFromLocus, iRows[i].begin() + iToLocus + 1);
  }
  // Sorting removes the order of the isolates, the one thing a shuffle may change here. If a block
  // were torn apart, its new mix of cells would match none of the earlier blocks, because the
  // cells carry their origin.
  std::sort(theBlocks.begin(), theBlocks.end());
  return theBlocks;
}

// A seed whose first draws from UniformWhole(iFloor, iCeiling) are iDraws.
long SeedGiving(const std::vector<long>& iDraws, long iFloor, long iCeiling) {
  yarl::RandomService theRng;
  // Tries seeds in turn instead of relying on known generator output, so the tests only need the
  // draws they name. Reseeding before each try makes the draws start from that seed's beginning.
  for (long theSeed = 1; theSeed < 100000; ++theSeed) {
    theRng.SetSeed(theSeed);
    bool isMatch = true;
    // Once a draw differs, the && skips the remaining draws for this seed.
    for (long theDraw : iDraws) isMatch = isMatch && theRng.UniformWhole(iFloor, iCeiling) == theDraw;
    if (isMatch) return theSeed;
  }
  // ADD_FAILURE marks the test as failed but lets it go on, so a usable seed is still returned.
  ADD_FAILURE() << "no seed found";
  return 1;
}

}  // namespace

TEST(ShuffleTest, FreeShuffleMovesWholeBlocksWithinPopulations) {
  // Populations 1-3 and 4-8; linkage groups 1-2, 3 and 4-5.
  auto theModel = LoadModel(DistinctData(8, 5, false, {{1, 0}, {5, 3}}));
  theModel->mPops.SetParts({3, 5});
  theModel->mLinkages.SetParts({2, 1, 2});
  // The reference stays the loaded table throughout. The shuffles build on each other, so every
  // round checks the combined effect of all rounds so far.
  const Rows theBefore = CellTexts(*theModel);
  theModel->Rng().SetSeed(12345);
  bool isChanged = false;
  for (int r = 0; r < 5; ++r) {
    theModel->ShuffleDataset();
    const Rows theAfter = CellTexts(*theModel);
    // A shuffle that did nothing would pass all the block comparisons; this flag, tested at the
    // end, rules that out.
    isChanged = isChanged || theAfter != theBefore;
    // These are the part sizes above as zero-based inclusive ranges: populations {3, 5} give 0-2
    // and 3-7, and linkage groups {2, 1, 2} give 0-1, 2-2 and 3-4.
    for (const auto& [theFromIso, theToIso] : {std::pair{0, 2}, std::pair{3, 7}}) {
      for (const auto& [theFromLocus, theToLocus] : {std::pair{0, 1}, std::pair{2, 2}, std::pair{3, 4}}) {
        EXPECT_EQ(SortedBlocks(theAfter, theFromIso, theToIso, theFromLocus, theToLocus),
                  SortedBlocks(theBefore, theFromIso, theToIso, theFromLocus, theToLocus));
      }
    }
  }
  EXPECT_TRUE(isChanged);
}

TEST(ShuffleTest, FixedMissingCellsStayAndOthersStayAtLocusAndPopulation) {
  for (const bool isDiploid : {false, true}) {
    // Two populations of 4; all loci one linkage group, so whole rows are
    // exchanged except where a missing cell is involved.
    auto theModel = LoadModel(DistinctData(8, 3, isDiploid, {{0, 1}, {2, 1}, {5, 0}, {6, 2}}));
    theModel->mPops.SetParts({4, 4});
    theModel->mLinkages.MergeAll();
    theModel->mDoMissingShuffle = kMissing_Fixed;
    const Rows theBefore = CellTexts(*theModel);
    theModel->Rng().SetSeed(777);
    bool isChanged = false;
    for (int r = 0; r < 5; ++r) {
      theModel->ShuffleDataset();
      const Rows theAfter = CellTexts(*theModel);
      isChanged = isChanged || theAfter != theBefore;
      for (unsigned int i = 0; i < 8; ++i) {
        for (unsigned int j = 0; j < 3; ++j) {
          // The first character is enough for both ploidies, as a missing cell starts with "?" in
          // "?" as well as in "?/b0y". Comparing with the loaded table proves that no missing cell
          // appeared, vanished or moved.
          EXPECT_EQ(theModel->IsMissing(i, j), TessarinModel::IsMissing(theBefore[i][j].substr(0, 1)));
          if (theModel->IsMissing(i, j)) {
            EXPECT_EQ(theAfter[i][j], theBefore[i][j]);
          }
        }
      }
      for (const auto& [theFromIso, theToIso] : {std::pair{0, 3}, std::pair{4, 7}}) {
        for (int j = 0; j < 3; ++j) {
          // Whole rows cannot be compared here: where one cell of a pair is missing, that locus
          // stays behind while the others are exchanged. What still holds is the set of cells at
          // each single locus within each population.
          EXPECT_EQ(SortedBlocks(theAfter, theFromIso, theToIso, j, j),
                    SortedBlocks(theBefore, theFromIso, theToIso, j, j));
        }
      }
    }
    EXPECT_TRUE(isChanged);
  }
}

TEST(ShuffleTest, DiploidPairsMoveWholeWithTheirSymbols) {
  auto theModel = LoadModel(DistinctData(6, 2, true));
  // Fills in the symbols of the cells before the snapshot is taken, so that the comparison below
  // has symbols to follow.
  theModel->InitDTypeTranslations();
  std::vector<std::pair<std::string, char>> theBefore;
  for (const DiploRow& theRow : *theModel->DiploData()) {
    for (const tAllelePair& theCell : theRow)
      theBefore.emplace_back(theCell.alleleA + "/" + theCell.alleleB, theCell.transNumDTypes);
  }
  theModel->Rng().SetSeed(99);
  theModel->ShuffleDataset();
  theModel->ShuffleDataset();
  std::vector<std::pair<std::string, char>> theAfter;
  for (const DiploRow& theRow : *theModel->DiploData()) {
    for (const tAllelePair& theCell : theRow)
      theAfter.emplace_back(theCell.alleleA + "/" + theCell.alleleB, theCell.transNumDTypes);
  }
  // This has to come before the sorting, which removes the very difference it looks for.
  EXPECT_NE(theAfter, theBefore);
  std::sort(theBefore.begin(), theBefore.end());
  std::sort(theAfter.begin(), theAfter.end());
  // "a1x/a1y" never turns into "a1y/a1x", and its symbol goes with it.
  EXPECT_EQ(theAfter, theBefore);
}

TEST(ShuffleTest, LoneIsolatesDrawNothing) {
  struct Case {
    const char* name;
    std::string data;
    std::vector<int> popSizes;
  };
  const std::vector<Case> theCases = {
      {"one isolate", "1\t2\t3\n", {1}},
      {"every isolate its own population", DistinctData(4, 3, false), {1, 1, 1, 1}},
  };
  for (const Case& theCase : theCases) {
    auto theModel = LoadModel(theCase.data);
    theModel->mPops.SetParts(theCase.popSizes);
    theModel->Rng().SetSeed(4242);
    const Rows theBefore = CellTexts(*theModel);
    theModel->ShuffleDataset();
    // The state still equals the seed, so not one number was drawn. Results of later random steps
    // therefore do not depend on whether such populations are present.
    EXPECT_EQ(theModel->Rng().GetState(), 4242) << theCase.name;
    EXPECT_EQ(CellTexts(*theModel), theBefore) << theCase.name;
  }
}

TEST(ShuffleTest, DrawsPopulationSizeTimesLinkageGroupsForEachLargerPopulation) {
  // Populations of 1 and 4 isolates, 3 linkage groups: 4 x 3 = 12 draws.
  auto theModel = LoadModel(DistinctData(5, 4, false));
  theModel->mPops.SetParts({1, 4});
  theModel->mLinkages.SetParts({2, 1, 1});
  const Rows theBefore = CellTexts(*theModel);
  theModel->Rng().SetSeed(2024);
  yarl::RandomService theReference;
  theReference.SetSeed(2024);
  for (int r = 1; r <= 3; ++r) {
    theModel->ShuffleDataset();
    // The drawn values are thrown away; the reference generator only has to advance as far as the
    // model's. The model is not reseeded between calls, so after the third call both stand at 36
    // draws.
    for (int d = 0; d < 12; ++d) theReference.UniformWhole(1, 4);
    EXPECT_EQ(theModel->Rng().GetState(), theReference.GetState()) << "call " << r;
    // The first population has one isolate, so its row must stay as loaded in every round.
    EXPECT_EQ(CellTexts(*theModel)[0], theBefore[0]);
  }
}

TEST(ShuffleTest, TwoIsolatesFollowTheDrawsExactly) {
  // Isolate 0 draws first, then isolate 1 draws from the rows as they are then.
  struct Case {
    long draw0;
    long draw1;
    Rows free;
    Rows fixed;
  };
  const Rows theOriginal = {{"a", "?", "c"}, {"x", "y", "z"}};
  const Rows theExchanged = {{"x", "y", "z"}, {"a", "?", "c"}};
  const Rows theExchangedFixed = {{"x", "?", "z"}, {"a", "y", "c"}};
  // A draw names the row to exchange with. For draws 0 and 0, isolate 0 picks itself, then isolate
  // 1 picks row 0 and they change places. With missing cells fixed, the middle locus stays put
  // because row 0 holds "?" there, so "y" remains in row 1 while the outer loci are exchanged.
  const std::vector<Case> theCases = {
      {1, 1, theExchanged, theExchangedFixed},  // isolate 1 then draws itself
      {0, 1, theOriginal, theOriginal},         // both draw themselves: nothing changes
      {1, 0, theOriginal, theOriginal},         // exchanged and exchanged back
      {0, 0, theExchanged, theExchangedFixed},  // only isolate 1 exchanges
  };
  for (const Case& theCase : theCases) {
    // The two rows are numbered 0 and 1, so the seed is sought for draws in that range.
    const long theSeed = SeedGiving({theCase.draw0, theCase.draw1}, 0, 1);
    for (const missing_t theMissing : {kMissing_Free, kMissing_Fixed}) {
      auto theModel = LoadModel("a\t?\tc\nx\ty\tz\n");
      // With all loci in one linkage group each isolate draws once, which makes two draws for the
      // whole shuffle.
      theModel->mLinkages.MergeAll();
      theModel->mDoMissingShuffle = theMissing;
      theModel->Rng().SetSeed(theSeed);
      theModel->ShuffleDataset();
      EXPECT_EQ(CellTexts(*theModel), theMissing == kMissing_Free ? theCase.free : theCase.fixed)
          << "draws " << theCase.draw0 << theCase.draw1 << " missing " << theMissing;
    }
  }
}

TEST(ShuffleTest, FixedMissingCellOfDiploidIsolateNeverMoves) {
  auto theModel = LoadModel("?/1\t1/2\n3/4\t5/6\n");
  theModel->mLinkages.MergeAll();
  theModel->mDoMissingShuffle = kMissing_Fixed;
  // Isolate 0 exchanges with row 1, then isolate 1 draws itself, leaving one exchange. Locus 0 is
  // held by the "?/1" in row 0, so "3/4" stays as well, and only "1/2" and "5/6" change places.
  theModel->Rng().SetSeed(SeedGiving({1, 1}, 0, 1));
  theModel->ShuffleDataset();
  EXPECT_EQ(CellTexts(*theModel), (Rows{{"?/1", "5/6"}, {"3/4", "1/2"}}));
}

TEST(ShuffleTest, WithoutMissingDataFixedAndFreeAgree) {
  const std::string theData = DistinctData(6, 4, true);
  auto theFree = LoadModel(theData);
  auto theFixed = LoadModel(theData);
  theFixed->mDoMissingShuffle = kMissing_Fixed;
  // Equal seeds give both models the same draws, so any difference between the tables could only
  // come from the handling of missing cells.
  theFree->Rng().SetSeed(31);
  theFixed->Rng().SetSeed(31);
  for (int r = 0; r < 3; ++r) {
    theFree->ShuffleDataset();
    theFixed->ShuffleDataset();
  }
  EXPECT_EQ(CellTexts(*theFree), CellTexts(*theFixed));
  // A freshly loaded table serves as the starting point; without this check, two models that never
  // shuffled would agree as well.
  EXPECT_NE(CellTexts(*theFree), CellTexts(*LoadModel(theData)));
}

TEST(ShuffleTest, SwapAlleleHonoursFixedMissingCells) {
  auto theModel = LoadModel("1\t?\n2\t3\n");
  // The locus comes first, then the two isolates. With the mode as loaded, the "?" moves like any
  // other cell, so both loci are exchanged.
  theModel->SwapAllele(0, 0, 1);
  theModel->SwapAllele(1, 0, 1);
  EXPECT_EQ(CellTexts(*theModel), (Rows{{"2", "3"}, {"1", "?"}}));
  theModel->mDoMissingShuffle = kMissing_Fixed;
  // From {"2", "3"} and {"1", "?"}, locus 0 is exchanged back. Locus 1 now has its "?" in row 1,
  // and one missing cell in the pair is enough to leave both where they are.
  theModel->SwapAllele(0, 0, 1);
  theModel->SwapAllele(1, 0, 1);
  EXPECT_EQ(CellTexts(*theModel), (Rows{{"1", "3"}, {"2", "?"}}));
}
