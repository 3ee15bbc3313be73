// UPGMA and neighbour-joining against plain versions written here from the
// algorithms' definitions (every cluster distance recomputed from the units,
// every row sum afresh), on the textbook five-unit examples whose trees are
// known, on ties, and on random matrices; midpoint rooting and the Newick
// text of the known trees, worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tree/MidpointRoot.h"
#include "tree/NeighborJoining.h"
#include "tree/NewickWriter.h"
#include "tree/TreeSplits.h"
#include "tree/Upgma.h"

namespace {

using Units = std::vector<int>;          // sorted
using Branches = std::map<Units, double>;  // a clade or split, and its branch length or height

DistanceMatrix Matrix(const std::vector<std::vector<double>>& iRows) {
  DistanceMatrix m;
  m.mSize = iRows.size();
  for (const auto& theRow : iRows) m.mValues.insert(m.mValues.end(), theRow.begin(), theRow.end());
  return m;
}

Units Merged(const Units& a, const Units& b) {
  Units u = a;
  u.insert(u.end(), b.begin(), b.end());
  std::sort(u.begin(), u.end());
  return u;
}

// The smaller-index-first pair of first units, the order ties are broken in.
std::pair<int, int> FirstUnits(const Units& a, const Units& b) { return std::minmax(a.front(), b.front()); }

// UPGMA by its definition: the clades and their heights.
Branches PlainUpgma(const DistanceMatrix& iD) {
  std::vector<Units> theClusters;
  for (int i = 0; i < static_cast<int>(iD.mSize); ++i) theClusters.push_back({i});
  Branches theHeights;
  while (theClusters.size() > 1) {
    double theBest = 0;
    std::pair<int, int> theBestUnits;
    std::size_t a = 0, b = 0;
    for (std::size_t i = 0; i < theClusters.size(); ++i) {
      for (std::size_t j = i + 1; j < theClusters.size(); ++j) {
        double theSum = 0;
        for (int x : theClusters[i]) {
          for (int y : theClusters[j]) theSum += iD.At(static_cast<std::size_t>(x), static_cast<std::size_t>(y));
        }
        const double theMean = theSum / static_cast<double>(theClusters[i].size() * theClusters[j].size());
        const auto theUnits = FirstUnits(theClusters[i], theClusters[j]);
        if ((i == 0 && j == 1) || theMean < theBest || (theMean == theBest && theUnits < theBestUnits)) {
          theBest = theMean;
          theBestUnits = theUnits;
          a = i;
          b = j;
        }
      }
    }
    const Units u = Merged(theClusters[a], theClusters[b]);
    theHeights[u] = theBest / 2;
    theClusters.erase(theClusters.begin() + static_cast<long>(b));
    theClusters[a] = u;
  }
  return theHeights;
}

Units SetUnits(const UnitSet& iSet, std::size_t n) {
  Units u;
  for (std::size_t i = 0; i < n; ++i) {
    if ((iSet[i / 64] >> (i % 64)) & 1) u.push_back(static_cast<int>(i));
  }
  return u;
}

Units Complement(const Units& iUnits, std::size_t n) {
  Units u;
  for (int i = 0; i < static_cast<int>(n); ++i) {
    if (!std::binary_search(iUnits.begin(), iUnits.end(), i)) u.push_back(i);
  }
  return u;
}

// The side of a split without unit 0.
Units Side(const Units& iUnits, std::size_t n) { return iUnits.front() == 0 ? Complement(iUnits, n) : iUnits; }

// A rooted tree's internal nodes as clades with their heights above the tips.
Branches CladeHeights(const PhyloTree& iTree) {
  const std::vector<UnitSet> theClades = NodeClades(iTree);
  std::vector<double> theHeight(iTree.mNodes.size(), 0.0);
  Branches theHeights;
  for (const int v : iTree.PostOrder()) {
    const TreeNode& theNode = iTree.mNodes[static_cast<std::size_t>(v)];
    if (!theNode.mChildren.empty()) {
      const int c = theNode.mChildren.front();
      theHeight[static_cast<std::size_t>(v)] = theHeight[static_cast<std::size_t>(c)] + iTree.mNodes[static_cast<std::size_t>(c)].mLength;
      const Units u = v == iTree.mRoot ? Complement({}, iTree.mNumUnits)
                                       : SetUnits(theClades[static_cast<std::size_t>(v)], iTree.mNumUnits);
      theHeights[u] = theHeight[static_cast<std::size_t>(v)];
    }
  }
  return theHeights;
}

// Neighbour-joining by its definition: every branch as a split and its length.
Branches PlainNj(const DistanceMatrix& iD) {
  std::vector<Units> theClusters;
  std::vector<std::vector<double>> d(iD.mSize, std::vector<double>(iD.mSize));
  for (std::size_t i = 0; i < iD.mSize; ++i) {
    theClusters.push_back({static_cast<int>(i)});
    for (std::size_t j = 0; j < iD.mSize; ++j) d[i][j] = iD.At(i, j);
  }
  const std::size_t n = iD.mSize;
  Branches theLengths;
  while (theClusters.size() > 2) {
    const std::size_t m = theClusters.size();
    std::vector<double> r(m, 0.0);
    for (std::size_t i = 0; i < m; ++i) {
      for (std::size_t j = 0; j < m; ++j) r[i] += d[i][j];
    }
    double theBest = 0;
    std::pair<int, int> theBestUnits;
    std::size_t a = 0, b = 0;
    for (std::size_t i = 0; i < m; ++i) {
      for (std::size_t j = i + 1; j < m; ++j) {
        const double q = static_cast<double>(m - 2) * d[i][j] - (r[i] + r[j]);
        const auto theUnits = FirstUnits(theClusters[i], theClusters[j]);
        if ((i == 0 && j == 1) || q < theBest || (q == theBest && theUnits < theBestUnits)) {
          theBest = q;
          theBestUnits = theUnits;
          a = i;
          b = j;
        }
      }
    }
    const double va = d[a][b] / 2 + (r[a] - r[b]) / (2.0 * static_cast<double>(m - 2));
    theLengths[Side(theClusters[a], n)] = va;
    theLengths[Side(theClusters[b], n)] = d[a][b] - va;
    std::vector<double> theNew(m);
    for (std::size_t k = 0; k < m; ++k) theNew[k] = (d[a][k] + d[b][k] - d[a][b]) / 2;
    for (std::size_t k = 0; k < m; ++k) {
      d[a][k] = theNew[k];
      d[k][a] = theNew[k];
    }
    d[a][a] = 0;
    d.erase(d.begin() + static_cast<long>(b));
    for (auto& theRow : d) theRow.erase(theRow.begin() + static_cast<long>(b));
    theClusters[a] = Merged(theClusters[a], theClusters[b]);
    theClusters.erase(theClusters.begin() + static_cast<long>(b));
  }
  theLengths[Side(theClusters[0], n)] = d[0][1];
  return theLengths;
}

// A tree's branches as splits and their lengths (the two branches below a
// root of two children make one).
Branches SplitLengths(const PhyloTree& iTree) {
  const std::vector<UnitSet> theClades = NodeClades(iTree);
  Branches theLengths;
  for (std::size_t v = 0; v < iTree.mNodes.size(); ++v) {
    if (static_cast<int>(v) == iTree.mRoot) continue;
    theLengths[Side(SetUnits(theClades[v], iTree.mNumUnits), iTree.mNumUnits)] += iTree.mNodes[v].mLength;
  }
  return theLengths;
}

void ExpectSameBranches(const Branches& iExpected, const Branches& iActual) {
  ASSERT_EQ(iExpected.size(), iActual.size());
  for (const auto& [theUnits, theValue] : iExpected) {
    const auto theFound = iActual.find(theUnits);
    ASSERT_NE(theFound, iActual.end()) << "a branch is missing";
    EXPECT_NEAR(theValue, theFound->second, 1e-9 * (1 + std::fabs(theValue)));
  }
}

std::vector<std::string> Letters(std::size_t n) {
  std::vector<std::string> theNames;
  for (std::size_t i = 0; i < n; ++i) theNames.emplace_back(1, static_cast<char>('a' + i));
  return theNames;
}

// The UPGMA example of the textbooks (5S rRNA of five bacteria): a and b join
// at 8.5, e at 11, c and d at 14, the root at 16.5.
const DistanceMatrix kUpgmaExample =
    Matrix({{0, 17, 21, 31, 23}, {17, 0, 30, 34, 21}, {21, 30, 0, 28, 39}, {31, 34, 28, 0, 43}, {23, 21, 39, 43, 0}});
// The neighbour-joining example of the textbooks: branches a 2, b 3, c 4,
// d 2, e 1, ab|cde 3, de|abc 2.
const DistanceMatrix kNjExample =
    Matrix({{0, 5, 9, 9, 8}, {5, 0, 10, 10, 9}, {9, 10, 0, 8, 7}, {9, 10, 8, 0, 3}, {8, 9, 7, 3, 0}});

DistanceMatrix RandomMatrix(std::size_t n, unsigned int iSeed, bool iIsCoarse) {
  std::mt19937 theRandom(iSeed);
  std::uniform_int_distribution<int> theSmall(0, 4);
  std::uniform_real_distribution<double> theReal(0.01, 1.0);
  DistanceMatrix m;
  m.mSize = n;
  m.mValues.assign(n * n, 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = i + 1; j < n; ++j) {
      // Coarse values (quarters, zeros among them) make many exact ties.
      const double v = iIsCoarse ? theSmall(theRandom) / 4.0 : theReal(theRandom);
      m.mValues[i * n + j] = v;
      m.mValues[j * n + i] = v;
    }
  }
  return m;
}

}  // namespace

TEST(TreeBuildingTest, KnownTreesOfTheTextbookExamples) {
  const PhyloTree theUpgma = UpgmaTree(kUpgmaExample);
  ExpectSameBranches({{{0, 1}, 8.5}, {{0, 1, 4}, 11}, {{2, 3}, 14}, {{0, 1, 2, 3, 4}, 16.5}}, CladeHeights(theUpgma));
  EXPECT_EQ(NewickText(theUpgma, Letters(5)), "(((a:8.5,b:8.5):2.5,e:11):5.5,(c:14,d:14):2.5);");

  const PhyloTree theNj = NeighborJoiningTree(kNjExample, false);
  ExpectSameBranches({{{1, 2, 3, 4}, 2}, {{1}, 3}, {{2}, 4}, {{3}, 2}, {{4}, 1}, {{2, 3, 4}, 3}, {{3, 4}, 2}},
                     SplitLengths(theNj));
  // The longest paths, b to c and b to d, are 10 long; the root lies 5 from b, on the branch ab|cde.
  EXPECT_EQ(NewickText(MidpointRooted(theNj), Letters(5)), "((a:2,b:3):2,(c:4,(d:2,e:1):2):1);");
}

TEST(TreeBuildingTest, AgreesWithThePlainAlgorithms) {
  for (const bool isCoarse : {false, true}) {
    for (const std::size_t n : {2, 3, 4, 7, 20, 65}) {
      for (unsigned int theSeed = 1; theSeed <= 3; ++theSeed) {
        SCOPED_TRACE("n " + std::to_string(n) + ", seed " + std::to_string(theSeed) + (isCoarse ? ", ties" : ""));
        const DistanceMatrix m = RandomMatrix(n, theSeed, isCoarse);
        ExpectSameBranches(PlainUpgma(m), CladeHeights(UpgmaTree(m)));
        if (n >= 3) ExpectSameBranches(PlainNj(m), SplitLengths(NeighborJoiningTree(m, false)));
      }
    }
  }
}

TEST(TreeBuildingTest, TiesJoinTheLowestPairFirst) {
  // Every distance equal: UPGMA joins 0 and 1, then that pair with 2, and so on.
  DistanceMatrix theEqual = Matrix({{0, 1, 1, 1}, {1, 0, 1, 1}, {1, 1, 0, 1}, {1, 1, 1, 0}});
  EXPECT_EQ(NewickText(UpgmaTree(theEqual), Letters(4)), "(((a:0.5,b:0.5):0,c:0.5):0,d:0.5);");
  // Two identical pairs of units at distance 0: a with b, then c with d, whatever the order of the rows.
  DistanceMatrix theTwins = Matrix({{0, 2, 0, 2}, {2, 0, 2, 0}, {0, 2, 0, 2}, {2, 0, 2, 0}});
  EXPECT_EQ(NewickText(UpgmaTree(theTwins), Letters(4)), "((a:0,c:0):1,(b:0,d:0):1);");
  // Neighbour-joining on equal distances: every Q ties, a and b join first, then with c.
  ExpectSameBranches({{{1, 2, 3}, 0.5}, {{1}, 0.5}, {{2}, 0.5}, {{3}, 0.5}, {{2, 3}, 0}},
                     SplitLengths(NeighborJoiningTree(theEqual, false)));
}

TEST(TreeBuildingTest, NoNegativeMovesTheDifferenceToTheSister) {
  // b is far from everything but a: its branch takes more than d(a, b), a's goes below 0.
  const DistanceMatrix m = Matrix({{0, 1, 4, 4}, {1, 0, 8, 8}, {4, 8, 0, 1}, {4, 8, 1, 0}});
  const Branches theKept = SplitLengths(NeighborJoiningTree(m, false));
  ASSERT_LT(theKept.at({1, 2, 3}), 0.0);
  const Branches theMoved = SplitLengths(NeighborJoiningTree(m, true));
  EXPECT_EQ(theMoved.at({1, 2, 3}), 0.0);
  EXPECT_DOUBLE_EQ(theMoved.at({1}), theKept.at({1}) + theKept.at({1, 2, 3}));
  for (const auto& [theUnits, theLength] : theMoved) EXPECT_GE(theLength, 0.0);
}

TEST(TreeBuildingTest, MidpointRootHalvesTheLongestPath) {
  for (unsigned int theSeed = 1; theSeed <= 5; ++theSeed) {
    const DistanceMatrix m = RandomMatrix(30, theSeed, false);
    const PhyloTree theTree = MidpointRooted(NeighborJoiningTree(m, true));
    ASSERT_EQ(theTree.mNodes[static_cast<std::size_t>(theTree.mRoot)].mChildren.size(), 2u);
    // The deepest tip on each side of the root is as deep as the other.
    std::vector<double> theDepth(theTree.mNodes.size(), 0.0);
    std::vector<int> theSide(theTree.mNodes.size(), -1);
    std::vector<int> theOrder = theTree.PostOrder();
    std::reverse(theOrder.begin(), theOrder.end());
    double theDeepest[2] = {0, 0};
    for (const int v : theOrder) {
      const TreeNode& theNode = theTree.mNodes[static_cast<std::size_t>(v)];
      if (theNode.mParent < 0) continue;
      const auto p = static_cast<std::size_t>(theNode.mParent);
      theDepth[static_cast<std::size_t>(v)] = theDepth[p] + theNode.mLength;
      theSide[static_cast<std::size_t>(v)] = theNode.mParent == theTree.mRoot
                                                 ? (theTree.mNodes[p].mChildren[0] == v ? 0 : 1)
                                                 : theSide[p];
      if (theTree.IsTip(v)) {
        double& theMax = theDeepest[theSide[static_cast<std::size_t>(v)]];
        theMax = std::max(theMax, theDepth[static_cast<std::size_t>(v)]);
      }
    }
    EXPECT_NEAR(theDeepest[0], theDeepest[1], 1e-12);
    // Rooting keeps the branches: the splits and their lengths are those of the unrooted tree.
    const Branches theUnrooted = SplitLengths(NeighborJoiningTree(m, true));
    ExpectSameBranches(theUnrooted, SplitLengths(theTree));
  }
}

TEST(TreeBuildingTest, NewickNamesAreQuotedWhereNeeded) {
  const std::vector<std::pair<std::string, std::string>> theCases = {
      {"A12", "A12"},         {"my isolate", "'my isolate'"}, {"a_b", "'a_b'"},
      {"O'Brien", "'O''Brien'"}, {"x(1),y:2;", "'x(1),y:2;'"},    {"", "''"},
      {"P<4>&", "P<4>&"}};
  for (const auto& [theName, theLabel] : theCases) EXPECT_EQ(NewickName(theName), theLabel) << theName;
  // Lengths in the fewest digits that read back.
  PhyloTree theTree = PhyloTree::Tips(2);
  theTree.mRoot = theTree.Join(0, 0.1 + 0.2, 1, 1.0 / 3);
  EXPECT_EQ(NewickText(theTree, {"x", "y"}), "(x:0.30000000000000004,y:0.3333333333333333);");
}
