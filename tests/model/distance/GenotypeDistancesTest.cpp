// The distance methods against a reference written here from their
// formulas, on a fixture worked out by hand and on generated data with
// missing cells; the PHYLIP matrix read back by a reader of its own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Error.h"
#include "ModelFixtures.h"
#include "distance/GenotypeDistances.h"

namespace {

using Cell = std::vector<std::string>;  // the alleles of a cell
using Table = std::vector<std::vector<Cell>>;

// An undefined distance is NaN, which is unequal even to itself, so expectations that may hold it
// go through ExpectSame rather than a plain EXPECT_EQ.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Splits the text apart from LoadModel, so that the reference does not lean on the reader under
// test. Each line becomes a row and each run of non-blank characters a cell: "100/104" gives two
// alleles, "7" gives one. Row lengths are not compared.
Table ParseTable(const std::string& iText) {
  Table theTable;
  std::istringstream theLines(iText);
  std::string theLine;
  while (std::getline(theLines, theLine)) {
    std::istringstream theCells(theLine);
    std::string theText;
    std::vector<Cell> theRow;
    while (theCells >> theText) {
      const auto theSlash = theText.find('/');
      theRow.push_back(theSlash == std::string::npos ? Cell{theText}
                                                     : Cell{theText.substr(0, theSlash), theText.substr(theSlash + 1)});
    }
    theTable.push_back(theRow);
  }
  return theTable;
}

// One missing allele is enough: "?/104" counts as untyped and drops out of every method but diss,
// where Relaxed still compares its 104.
bool IsUntyped(const Cell& c) {
  for (const std::string& a : c) {
    if (a == "?" || a == "-") return true;
  }
  return false;
}

std::map<std::string, double> Frequencies(const Cell& c) {
  std::map<std::string, double> f;
  // Each allele adds its share of the cell, so the values sum to 1: "200/200" reaches 1 as 0.5 +
  // 0.5, "100/104" gives 0.5 to each allele, and a haploid cell gives 1 to its only one.
  for (const std::string& a : c) f[a] += 1.0 / static_cast<double>(c.size());
  return f;
}

// The relaxed distance: 2 minus the most alleles that pair up (haploid: 1
// minus), a missing allele pairing with anything.
double Relaxed(const Cell& x, const Cell& y) {
  const auto m = [](const std::string& a, const std::string& b) {
    return (a == "?" || b == "?" || a == "-" || b == "-" || a == b) ? 1 : 0;
  };
  // The size of x alone decides the ploidy, so y must have as many alleles as x; otherwise y[1]
  // below would lie outside the cell.
  if (x.size() == 1) return 1 - m(x[0], y[0]);
  // Both ways of pairing are tried because the order of alleles in a cell carries no meaning: 1/2
  // against 2/1 pairs 0 straight and 2 crossed, so the distance is 0.
  return 2 - std::max(m(x[0], y[0]) + m(x[1], y[1]), m(x[0], y[1]) + m(x[1], y[0]));
}

double Bruvo(const Cell& x, const Cell& y, double r) {
  // The length difference is rounded to whole repeats, halves upwards: 100 and 103 with a repeat
  // of 2 are 1.5 apart, taken as 2, which gives 1 - 0.25 = 0.75. std::stod throws on "?", so
  // untyped cells must be skipped before the call.
  const auto d = [r](const std::string& a, const std::string& b) {
    return 1 - std::pow(2.0, -std::round(std::fabs(std::stod(a) - std::stod(b)) / r));
  };
  if (x.size() == 1) return d(x[0], y[0]);
  return std::min((d(x[0], y[0]) + d(x[1], y[1])) / 2, (d(x[0], y[1]) + d(x[1], y[0])) / 2);
}

// Every method straight from its formula, one pair of isolates at a time.
double Reference(DistanceMethod iMethod, const std::vector<Cell>& x, const std::vector<Cell>& y,
                 const std::vector<double>& iRepeats) {
  // This method returns before the untyped filter below and is a sum over all loci, not a mean. It
  // therefore has a value for every pair, even one without a shared typed locus.
  if (iMethod == DistanceMethod::kDiss) {
    double s = 0;
    for (std::size_t k = 0; k < x.size(); ++k) s += Relaxed(x[k], y[k]);
    return s;
  }
  double L = 0, absDiff = 0, rogers = 0, sq = 0, roots = 0, jxy = 0, jx = 0, jy = 0, bruvo = 0;
  for (std::size_t k = 0; k < x.size(); ++k) {
    // A locus untyped in either isolate is left out for this pair only, so L differs from pair to
    // pair and the means below are taken over the loci both have.
    if (IsUntyped(x[k]) || IsUntyped(y[k])) continue;
    L += 1;
    auto p = Frequencies(x[k]);
    auto q = Frequencies(y[k]);
    std::map<std::string, int> alleles;
    // Indexing the map is enough to insert the key; after both loops it holds the union of the
    // alleles of the two cells, each once.
    for (auto& e : p) alleles[e.first];
    for (auto& e : q) alleles[e.first];
    double locusSq = 0;
    for (auto& e : alleles) {
      // An allele that one cell lacks is inserted there with frequency 0, which is why p and q
      // cannot be const. The loop runs over a third map, so these insertions do not disturb it.
      const double a = p[e.first], b = q[e.first];
      absDiff += std::fabs(a - b);
      locusSq += (a - b) * (a - b);
      roots += std::sqrt(a * b);
      jxy += a * b;
      jx += a * a;
      jy += b * b;
    }
    // The locus sum is kept apart because the two methods use it differently: Rogers takes a root
    // per locus before adding, Reynolds pools the squares first. For A-B of the hand fixture the
    // loci give 1 and 0.5, so rogers grows by sqrt(0.5) and 0.5, while sq becomes 1.5.
    sq += locusSq;
    rogers += std::sqrt(locusSq / 2);
    // The other methods must not come here, since Bruvo turns the alleles into numbers and looks
    // up a repeat length, neither of which they need.
    if (iMethod == DistanceMethod::kBruvo) bruvo += Bruvo(x[k], y[k], iRepeats[k]);
  }
  // With no locus typed in both isolates the distance is undefined; leaving here also keeps the
  // divisions by L below from meeting a zero.
  if (L == 0) return kNaN;
  switch (iMethod) {
    case DistanceMethod::kPrevosti: return absDiff / (2 * L);
    case DistanceMethod::kRogers: return rogers / L;
    // Rounding can lift roots / L a hair above 1 for equal genotypes, and the root of a negative
    // number would be NaN instead of 0.
    case DistanceMethod::kEdwards: return std::sqrt(std::max(0.0, 1 - roots / L));
    case DistanceMethod::kNei:
      // Isolates that share no allele have jxy exactly 0, as each product has a zero factor; their
      // distance is infinite, which is a defined value and distinct from NaN.
      return jxy == 0 ? std::numeric_limits<double>::infinity() : -std::log((jxy / L) / std::sqrt(jx / L * jy / L));
    // Two equal homozygotes at every locus give jxy = L and so 0 / 0; equal frequencies are
    // answered with 0 first. Whenever sq is above 0, L - jxy is at least sq / 2, so the divisor is
    // positive.
    case DistanceMethod::kReynolds: return sq == 0 ? 0.0 : std::sqrt(sq / (2 * (L - jxy)));
    case DistanceMethod::kBruvo: return bruvo / L;
    default: return kNaN;
  }
}

// The generated-data and weighting tests loop over this list, so a method missing here is not
// covered by them. A new one also needs its formula in Reference, whose default is NaN.
const DistanceMethod kAllMethods[] = {DistanceMethod::kDiss,     DistanceMethod::kPrevosti, DistanceMethod::kRogers,
                                      DistanceMethod::kEdwards,  DistanceMethod::kNei,      DistanceMethod::kReynolds,
                                      DistanceMethod::kBruvo};

void ExpectSame(double iExpected, double iActual, const std::string& iWhere) {
  // Subtracting with NaN or between equal infinities gives NaN, so such values are compared by
  // kind. Finite ones get a tolerance, because the two computations may add in a different order.
  if (std::isnan(iExpected) || std::isinf(iExpected)) {
    EXPECT_EQ(std::isnan(iExpected), std::isnan(iActual)) << iWhere;
    EXPECT_EQ(std::isinf(iExpected), std::isinf(iActual)) << iWhere;
  } else {
    EXPECT_NEAR(iExpected, iActual, 1e-12) << iWhere;
  }
}

void CheckAgainstReference(const std::string& iText, const std::vector<double>& iRepeats) {
  const auto theModel = LoadModel(iText);
  const Table theTable = ParseTable(iText);
  for (const DistanceMethod theMethod : kAllMethods) {
    const DistanceMatrix theMatrix = IsolateDistances(*theModel, {theMethod, iRepeats});
    // A matrix of another size would make the At calls below meaningless, so the check stops here
    // instead of going on.
    ASSERT_EQ(theMatrix.mSize, theTable.size());
    for (std::size_t i = 0; i < theTable.size(); ++i) {
      // The diagonal is tested apart because the rule differs: an isolate is at 0 from itself even
      // with no typed locus, where Reference would give NaN. Off the diagonal both (i, j) and (j,
      // i) are compared, which covers symmetry too.
      EXPECT_EQ(theMatrix.At(i, i), 0.0);
      for (std::size_t j = 0; j < theTable.size(); ++j) {
        if (i == j) continue;
        ExpectSame(Reference(theMethod, theTable[i], theTable[j], iRepeats), theMatrix.At(i, j),
                   std::string(MethodKeyword(theMethod)) + " " + std::to_string(i) + "," + std::to_string(j));
      }
    }
  }
}

// Microsatellite-like data: alleles 100 + 2k (some an odd step), about 10% missing.
std::string GenerateText(int iRows, int iCols, bool iIsDiploid, unsigned int iSeed) {
  // The fixed seed gives the same text on each run, so a failing pair can be looked up again.
  std::mt19937 theRandom(iSeed);
  std::ostringstream theText;
  const auto theAllele = [&]() -> std::string {
    // The draw is made per allele, not per cell, so a diploid cell lacks at least one allele in
    // about 19% of cases (1 - 0.9 x 0.9). Half-missing cells such as "?/104" are the ones diss and
    // the other methods treat differently.
    if (theRandom() % 10 == 0) return "?";
    // Lengths run from 100 to 109. The odd ones are half a repeat off when the repeat is 2, which
    // exercises the rounding in Bruvo: 100 and 101 are 0.5 apart and count as 1.
    return std::to_string(100 + 2 * static_cast<int>(theRandom() % 5) + static_cast<int>(theRandom() % 7 == 0));
  };
  for (int r = 0; r < iRows; ++r) {
    for (int k = 0; k < iCols; ++k) {
      theText << (k > 0 ? "\t" : "") << theAllele();
      if (iIsDiploid) theText << '/' << theAllele();
    }
    theText << '\n';
  }
  return theText.str();
}

// Four diploid isolates, two loci, repeats of 2 bp.
//   A  100/104  200/200
//   B  102/110  200/206
//   C  ?/?      200/206
//   D  ?/?      ?/?
// A-B, Bruvo: locus 1 pairs (100,102) 1 repeat 0.5 and (104,110) 3 repeats
// 0.875, mean 0.6875; crossed (100,110) 5 repeats 0.96875 and (104,102) 0.5,
// mean 0.734375; the smaller 0.6875. Locus 2: 0 and 0.875, mean 0.4375 either
// way. Bruvo = (0.6875 + 0.4375) / 2 = 0.5625.
// Frequencies: locus 1 A {100: .5, 104: .5}, B {102: .5, 110: .5}; locus 2
// A {200: 1}, B {200: .5, 206: .5}.
//   Prevosti (2 + 1) / (2 x 2) = 0.75
//   Rogers (sqrt(1/2) + sqrt(0.25)) / 2 = 0.603553390593
//   Edwards sqrt(1 - (0 + sqrt(0.5)) / 2) = 0.804019035475
//   Nei Jxy = 0.25, Jx = 0.75, Jy = 0.5: -ln(0.25 / sqrt(0.375)) = 0.895879734614
//   Reynolds sqrt((1 + 0.5) / (2 x ((1 - 0) + (1 - 0.5)))) = sqrt(0.5)
//   diss 2 + 1 = 3
// A-C: only locus 2 is typed in both (Bruvo 0.4375; diss 0 + 1); D is typed
// at no locus (NaN but diss 0).
const char* const kHandFixture =
    "100/104\t200/200\n"
    "102/110\t200/206\n"
    "?/?\t200/206\n"
    "?/?\t?/?\n";

}  // namespace

TEST(GenotypeDistancesTest, HandFixture) {
  const auto theModel = LoadModel(kHandFixture);
  const std::vector<double> theRepeats = {2, 2};
  const struct {
    DistanceMethod mMethod;
    double mAB;
    double mAC;
    double mAD;
  } kCases[] = {
      {DistanceMethod::kBruvo, 0.5625, 0.4375, kNaN},
      {DistanceMethod::kPrevosti, 0.75, 0.5, kNaN},
      {DistanceMethod::kRogers, (std::sqrt(0.5) + 0.5) / 2, 0.5, kNaN},
      {DistanceMethod::kEdwards, std::sqrt(1 - std::sqrt(0.5) / 2), std::sqrt(1 - std::sqrt(0.5)), kNaN},
      {DistanceMethod::kNei, -std::log(0.25 / std::sqrt(0.375)), -std::log(0.5 / std::sqrt(0.5)), kNaN},
      {DistanceMethod::kReynolds, std::sqrt(0.5), std::sqrt(0.5 / (2 * 0.5)), kNaN},
      {DistanceMethod::kDiss, 3, 1, 0},
  };
  for (const auto& c : kCases) {
    const DistanceMatrix m = IsolateDistances(*theModel, {c.mMethod, theRepeats});
    ExpectSame(c.mAB, m.At(0, 1), MethodKeyword(c.mMethod));
    ExpectSame(c.mAC, m.At(0, 2), MethodKeyword(c.mMethod));
    // D is given first here, so this reads the lower triangle, while the two lines above read the
    // upper one.
    ExpectSame(c.mAD, m.At(3, 0), MethodKeyword(c.mMethod));
    // The three undefined pairs are D with A, B and C, each counted once although it fills two
    // cells of the matrix.
    EXPECT_EQ(m.NumUndefined(), c.mMethod == DistanceMethod::kDiss ? 0u : 3u);
  }
}

TEST(GenotypeDistancesTest, GeneratedDataMatchTheFormulas) {
  CheckAgainstReference(GenerateText(25, 6, false, 7u), std::vector<double>(6, 2.0));
  // Repeat lengths differ between loci so that using the wrong locus's length shows, and the 3
  // gives quotients that are not halves.
  CheckAgainstReference(GenerateText(25, 6, true, 8u), {2, 2, 4, 2, 3, 2});
}

// Loci drawn with replacement weigh as often as they are drawn: the weighted
// distances equal those of the data with each locus written that many times.
TEST(GenotypeDistancesTest, WeightedLociCountAsRepeatedLoci) {
  const std::string theText = GenerateText(15, 5, true, 11u);
  const Table theTable = ParseTable(theText);
  // The first weighting must give back the plain data, the second drops two loci and doubles two
  // others, and the third rests on a single locus, so that a pair untyped there becomes undefined
  // for all methods but diss.
  const std::vector<std::vector<double>> theWeightings = {{1, 1, 1, 1, 1}, {2, 0, 1, 0, 2}, {0, 0, 5, 0, 0}};
  const std::vector<double> theRepeats = {2, 2, 4, 2, 3};
  const auto theModel = LoadModel(theText);
  theModel->mPops.SetParts({5, 5, 5});
  for (const DistanceMethod theMethod : kAllMethods) {
    const std::vector<DistanceMatrix> theWeighted =
        IsolateDistanceTerms(*theModel, {theMethod, theRepeats}).Weighted(theWeightings);
    std::vector<DistanceMatrix> thePooled;
    // For the other methods thePooled stays empty; the continue further down must come before it
    // is indexed.
    if (IsFrequencyMethod(theMethod)) thePooled = PopulationDistanceTerms(*theModel, theMethod).Weighted(theWeightings);
    for (std::size_t w = 0; w < theWeightings.size(); ++w) {
      // The data with the loci repeated.
      std::string theRepeated;
      std::vector<double> theRepeatedRepeats;
      for (const auto& theRow : theTable) {
        std::string theLine;
        for (std::size_t k = 0; k < theRow.size(); ++k) {
          // The cast loses nothing because the weights are whole numbers. Weights 2, 0, 1, 0, 2
          // write the loci 1, 1, 3, 5, 5 on each line.
          for (int c = 0; c < static_cast<int>(theWeightings[w][k]); ++c) {
            theLine += (theLine.empty() ? "" : "\t") + theRow[k][0] + "/" + theRow[k][1];
          }
        }
        theRepeated += theLine + "\n";
      }
      for (std::size_t k = 0; k < theRepeats.size(); ++k) {
        // The repeat lengths follow their loci in the same order and number: for 2, 0, 1, 0, 2
        // they become 2, 2, 4, 3, 3.
        theRepeatedRepeats.insert(theRepeatedRepeats.end(), static_cast<std::size_t>(theWeightings[w][k]), theRepeats[k]);
      }
      const auto theCopy = LoadModel(theRepeated);
      // The copy is loaded afresh and needs the same division into populations as theModel before
      // PopulationDistances is compared.
      theCopy->mPops.SetParts({5, 5, 5});
      const DistanceMatrix theExpected = IsolateDistances(*theCopy, {theMethod, theRepeatedRepeats});
      for (std::size_t i = 0; i < theExpected.mSize; ++i) {
        for (std::size_t j = 0; j < theExpected.mSize; ++j) {
          ExpectSame(theExpected.At(i, j), theWeighted[w].At(i, j), MethodKeyword(theMethod));
        }
      }
      if (!IsFrequencyMethod(theMethod)) continue;
      const DistanceMatrix thePools = PopulationDistances(*theCopy, theMethod);
      for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t j = 0; j < 3; ++j) ExpectSame(thePools.At(i, j), thePooled[w].At(i, j), "populations");
      }
    }
  }
}

TEST(GenotypeDistancesTest, PopulationsPoolTheirTypedCells) {
  // Population 1: alleles 1,1 at the first locus and 1,2 at the second (the
  // "?/2" cell counts as untyped); population 2: 2,2 and 2,2.
  auto theModel = LoadModel("1/1\t1/2\n1/1\t?/2\n2/2\t2/2\n");
  // The parts are runs of consecutive rows: rows 0 and 1, then row 2.
  theModel->mPops.SetParts({2, 1});
  // Locus 1: p = {1: 1}, q = {2: 1}; locus 2: p = {1: .5, 2: .5}, q = {2: 1}.
  // Prevosti (2 + 1) / 4; Nei Jxy = (0 + 0.5) / 2, Jx = (1 + 0.5) / 2, Jy = 1.
  EXPECT_DOUBLE_EQ(PopulationDistances(*theModel, DistanceMethod::kPrevosti).At(0, 1), 0.75);
  EXPECT_DOUBLE_EQ(PopulationDistances(*theModel, DistanceMethod::kNei).At(1, 0),
                   -std::log(0.25 / std::sqrt(0.75 * 1.0)));
  // Bruvo compares the allele lengths of two cells and cannot be had from pooled frequencies, so
  // the call must throw rather than return a matrix.
  EXPECT_THROW(PopulationDistances(*theModel, DistanceMethod::kBruvo), yarl::Error);
}

TEST(GenotypeDistancesTest, BruvoRefusesWhatItCannotMeasure) {
  const auto theLetters = LoadModel("A/B\t100/102\nA/A\t100/100\n");
  // The second locus is numeric; one locus with letters is enough to refuse the whole matrix.
  EXPECT_THROW(IsolateDistances(*theLetters, {DistanceMethod::kBruvo, {2, 2}}), yarl::Error);
  const auto theNumbers = LoadModel("100/104\t100/102\n102/104\t100/100\n");
  // One repeat length is given for two loci, and in the next case a length is 0, by which the
  // difference would be divided.
  EXPECT_THROW(IsolateDistances(*theNumbers, {DistanceMethod::kBruvo, {2}}), yarl::Error);
  EXPECT_THROW(IsolateDistances(*theNumbers, {DistanceMethod::kBruvo, {2, 0}}), yarl::Error);
}

TEST(GenotypeDistancesTest, PhylipReadsBackToTheSameValues) {
  // The added isolate is missing everywhere, so Nei and Edwards must write NaN for it, while diss
  // has a number.
  const auto theModel = LoadModel(GenerateText(12, 4, true, 9u) + "?/?\t?/?\t?/?\t?/?\n");
  for (const DistanceMethod theMethod : {DistanceMethod::kNei, DistanceMethod::kEdwards, DistanceMethod::kDiss}) {
    const DistanceMatrix theMatrix = IsolateDistances(*theModel, {theMethod, {}});
    std::vector<std::string> theNames;
    // The space in the names makes sure that only the tab ends a name.
    for (std::size_t i = 0; i < theMatrix.mSize; ++i) theNames.push_back("iso " + std::to_string(i));
    std::stringstream theFile;
    WritePhylip(theFile, theMatrix, theNames);
    // A second reader: the count, then per line the name up to a tab and the values.
    std::size_t theCount = 0;
    theFile >> theCount;
    ASSERT_EQ(theCount, theMatrix.mSize);
    std::string theLine;
    // Reading the count with >> leaves the rest of its line in the stream; without this call the
    // first isolate's line would be read as empty.
    std::getline(theFile, theLine);
    for (std::size_t i = 0; i < theCount; ++i) {
      ASSERT_TRUE(std::getline(theFile, theLine));
      std::istringstream theFields(theLine);
      std::string theField;
      std::getline(theFields, theField, '\t');
      EXPECT_EQ(theField, theNames[i]);
      for (std::size_t j = 0; j < theCount; ++j) {
        ASSERT_TRUE(std::getline(theFields, theField, '\t'));
        const double theRead = theField == "NaN" ? kNaN
                               : theField == "Inf" ? std::numeric_limits<double>::infinity()
                                                   : std::strtod(theField.c_str(), nullptr);
        const double theValue = theMatrix.At(i, j);
        if (std::isnan(theValue)) {
          EXPECT_EQ(theField, "NaN");
        } else {
          // Equality is exact, so the file has to carry enough digits to restore the same double;
          // infinities compare equal here as well.
          EXPECT_EQ(theRead, theValue) << theField;
        }
      }
      EXPECT_FALSE(std::getline(theFields, theField, '\t'));
    }
  }
}
