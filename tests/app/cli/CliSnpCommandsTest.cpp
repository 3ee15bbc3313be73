// The commands on SNP data read into the packed store against the text
// table's computation of the same data: the result files equal to the byte,
// for 1 and 3 jobs, grouped by --populations and by --pop-map.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "CommandSession.h"
#include "cli/DatasetOptions.h"
#include "formats/VcfWriter.h"
#include "snp/SnpTestData.h"

namespace {

std::string AlleleText(int iAllele) { return iAllele < 0 ? "." : std::to_string(iAllele); }

// The ALT column of locus k: C, G, T, or as many alleles as the locus uses.
std::string AltAlleles(const std::vector<std::vector<int>>& iRows, int iPloidy, std::size_t k) {
  int theMax = 3;
  for (const auto& theRow : iRows) {
    for (int i = 0; i < iPloidy; ++i) theMax = std::max(theMax, theRow[k * static_cast<std::size_t>(iPloidy) + static_cast<std::size_t>(i)]);
  }
  if (theMax == 3) return "C,G,T";
  std::string theAlt = "C";
  for (int a = 2; a <= theMax; ++a) theAlt += ",A" + std::string(static_cast<std::size_t>(a), 'C');
  return theAlt;
}

// A generated table as a VCF whose samples are named 1, 2, ... as the rows
// of the same table in the program's own format are.
std::string VcfOf(const std::vector<std::vector<int>>& theRows, int iPloidy) {
  const auto thePloidy = static_cast<std::size_t>(iPloidy);
  std::vector<std::string> theSamples;
  for (std::size_t s = 1; s <= theRows.size(); ++s) theSamples.push_back(std::to_string(s));
  std::vector<TestVcfRecord> theRecords;
  for (std::size_t k = 0; k * thePloidy < theRows[0].size(); ++k) {
    TestVcfRecord theRecord{"chr1", 1000 + 10 * static_cast<long long>(k), AltAlleles(theRows, iPloidy, k), {}};
    for (const auto& theRow : theRows) {
      std::string theCell = AlleleText(theRow[k * thePloidy]);
      if (thePloidy == 2) theCell += "/" + AlleleText(theRow[k * thePloidy + 1]);
      theRecord.mCells.push_back(theCell);
    }
    theRecords.push_back(theRecord);
  }
  return VcfText(theSamples, theRecords);
}

class CliSnpCommandsTest : public CommandSession {
 protected:
  // The table as x.bcf and as its twin x.txt.
  void WriteData(const SnpTableShape& iShape) { WriteRows(MakeSnpAlleles(iShape), iShape.mPloidy); }
  void WriteRows(const std::vector<std::vector<int>>& iRows, int iPloidy) {
    WriteFile("plain.vcf", VcfOf(iRows, iPloidy));
    CopyVcf("plain.vcf", "x.bcf", "wb");
    WriteFile("x.txt", SnpTableText(iRows, iPloidy));
  }
  // The file a command writes, run on iData with iArgs.
  std::string ResultOf(std::vector<std::string> iArgs, const std::string& iData, const std::string& iFile) {
    iArgs.push_back(iData);
    EXPECT_EQ(RunCommandLine(iArgs), 0) << iData << ": " << mCliErr;
    return WithoutRecord(ReadFile(iFile));
  }
};

const char* const kMethods[] = {"diss", "prevosti", "rogers", "edwards", "nei", "reynolds"};

TEST_F(CliSnpCommandsTest, DistanceFromTheStoreEqualsTheTextTables) {
  SnpTableShape theShape;
  theShape.mNumRows = 67;
  theShape.mNumCols = 66;
  for (const int thePloidy : {1, 2}) {
    theShape.mPloidy = thePloidy;
    WriteData(theShape);
    for (const char* theMethod : kMethods) {
      const std::string theFile = std::string(".") + theMethod + ".dist";
      const std::string theText = ResultOf({"distance", "--method", theMethod}, "x.txt", "x" + theFile);
      for (const char* theJobs : {"1", "3"}) {
        EXPECT_EQ(ResultOf({"distance", "--method", theMethod, "--jobs", theJobs}, "x.bcf", "x" + theFile), theText)
            << theMethod << " ploidy " << thePloidy << " jobs " << theJobs;
      }
      if (std::string(theMethod) == "diss") continue;
      const std::vector<std::string> theBetween = {"distance", "--method", theMethod, "--between", "populations",
                                                   "--populations", "20,30,17"};
      EXPECT_EQ(ResultOf(theBetween, "x.bcf", "x" + theFile), ResultOf(theBetween, "x.txt", "x" + theFile))
          << theMethod << " between populations, ploidy " << thePloidy;
    }
  }
}

// Without missing data the exclusions drop nothing: the map's grouping and
// names must come out the same.
TEST_F(CliSnpCommandsTest, DistanceWithAPopulationMap) {
  SnpTableShape theShape;
  theShape.mNumRows = 9;
  theShape.mMissingRate = 0.0;
  WriteData(theShape);
  WriteFile("map.txt", "7 B\n2 A\n9 B\n4 A\n1 C\n");
  for (const char* theMethod : {"diss", "nei"}) {
    for (const bool isBetween : {false, true}) {
      std::vector<std::string> theArgs = {"distance", "--method", theMethod, "--pop-map", "map.txt"};
      if (isBetween && std::string(theMethod) != "diss") theArgs.insert(theArgs.end(), {"--between", "populations"});
      const std::string theFile = std::string("x.") + theMethod + ".dist";
      const std::string thePacked = ResultOf(theArgs, "x.bcf", theFile);
      EXPECT_EQ(mCliErr, "--pop-map: 4 isolates of the data not in the map left out\n");
      theArgs.push_back("--exclude-isolates-with-missing");
      EXPECT_EQ(thePacked, ResultOf(theArgs, "x.bcf", theFile)) << theMethod;
      EXPECT_EQ(thePacked.substr(0, 4), isBetween && std::string(theMethod) != "diss" ? "3\nB\t" : "5\n7\t");
    }
  }
}

// Isolates of one genotype (rows copied, with their missing cells) make one
// node; the drawing starts from the seed.
TEST_F(CliSnpCommandsTest, NetworkFromTheStoreEqualsTheTextTables) {
  SnpTableShape theShape;
  theShape.mNumRows = 40;
  theShape.mNumCols = 70;
  for (const int thePloidy : {1, 2}) {
    theShape.mPloidy = thePloidy;
    auto theRows = MakeSnpAlleles(theShape);
    for (const std::size_t theCopy : {5, 9, 33}) theRows[theCopy] = theRows[0];
    theRows[21] = theRows[3];
    // A cell missing an allele is one missing cell to a genotype, whatever the other allele.
    for (std::size_t k = 0; k + 1 < theRows[33].size(); k += 2) {
      if (thePloidy == 2 && (theRows[33][k] < 0 || theRows[33][k + 1] < 0)) theRows[33][k] = theRows[33][k + 1] = -1;
    }
    WriteRows(theRows, thePloidy);
    for (const char* theMethod : {"diss", "nei"}) {
      const std::vector<std::string> theArgs = {"msn", "--method", theMethod, "--seed", "7", "--populations", "25,15"};
      const std::string theGraph = ResultOf(theArgs, "x.txt", "x.msn.graphml");
      std::string theDrawing;
      EXPECT_NE(theGraph.find("<data key=\"names\">1,6,10,34</data>"), std::string::npos);
      for (const char* theJobs : {"1", "3"}) {
        std::vector<std::string> theJobArgs = theArgs;
        theJobArgs.insert(theJobArgs.end(), {"--jobs", theJobs});
        EXPECT_EQ(ResultOf(theJobArgs, "x.bcf", "x.msn.graphml"), theGraph) << theMethod << " ploidy " << thePloidy;
        // The drawing's title names the data file, so the drawings of the store
        // are compared with each other; the network is the GraphML's.
        if (theDrawing.empty()) theDrawing = ReadFile("x.msn.svg");
        EXPECT_EQ(ReadFile("x.msn.svg"), theDrawing) << theMethod << " ploidy " << thePloidy;
      }
    }
  }
}

// Clones: rows copied with their missing cells (one genotype), copies that
// differ at a few loci or miss more cells (merged by a threshold), across
// populations and past 64 isolates and loci; lineages, merges, pgen and
// psex the same to the byte as the text table's, the figure the same.
TEST_F(CliSnpCommandsTest, ClonesFromTheStoreEqualTheTextTables) {
  SnpTableShape theShape;
  theShape.mNumRows = 70;
  theShape.mNumCols = 130;
  theShape.mMissingRate = 0.05;
  for (const int thePloidy : {1, 2}) {
    theShape.mPloidy = thePloidy;
    theShape.mSeed = static_cast<unsigned int>(thePloidy) + 10;
    auto theRows = MakeSnpAlleles(theShape);
    for (const std::size_t theCopy : {4, 21, 50, 66}) theRows[theCopy] = theRows[1];
    for (const std::size_t theCopy : {22, 23, 40}) theRows[theCopy] = theRows[9];
    theRows[23][3 * thePloidy] = theRows[23][3 * thePloidy] == 0 ? 1 : 0;
    theRows[40][100 * thePloidy] = theRows[40][100 * thePloidy] == 1 ? 0 : 1;
    for (std::size_t k = 0; k < theRows[66].size(); k += 11) theRows[66][k] = -1;
    WriteRows(theRows, thePloidy);
    const std::vector<std::vector<std::string>> theCases = {
        {"clones", "--populations", "20,30,20", "--figures"},
        {"clones", "--populations", "20,30,20", "--threshold", "2", "--algorithm", "average", "--pgen", "--pgen-by",
         "population", "--psex", "multiple"},
        {"clones", "--method", "nei", "--threshold", "0.05", "--algorithm", "nearest", "--pgen"},
        {"clones", "--method", "prevosti", "--pgen", "--psex", "multiple"},
    };
    for (const std::vector<std::string>& theArgs : theCases) {
      const std::string theText = ResultOf(theArgs, "x.txt", "x.clones");
      const std::string theOut = mCliOut;
      const bool hasFigure = theArgs.back() == "--figures";
      const std::string theFigure = hasFigure ? ReadFile("x.clones.svg") : "";
      for (const char* theJobs : {"1", "3"}) {
        std::vector<std::string> theJobArgs = theArgs;
        theJobArgs.insert(theJobArgs.end(), {"--jobs", theJobs});
        EXPECT_EQ(ResultOf(theJobArgs, "x.bcf", "x.clones"), theText)
            << theArgs[2] << " ploidy " << thePloidy << " jobs " << theJobs;
        EXPECT_EQ(mCliOut, theOut);
        if (!hasFigure) continue;
        // The subtitle names the data file, its letters written as character references.
        std::string thePacked = ReadFile("x.clones.svg");
        const std::string theBcf = "&#x62;&#x63;&#x66;";
        const std::size_t thePos = thePacked.find(theBcf);
        ASSERT_NE(thePos, std::string::npos);
        thePacked.replace(thePos, theBcf.size(), "&#x74;&#x78;&#x74;");
        EXPECT_TRUE(thePacked == theFigure) << "the figure differs, ploidy " << thePloidy << " jobs " << theJobs;
      }
    }
    // Copies share their genotype (row 4 that of row 1, 22 that of 9); a changed locus leaves row 23 out.
    const std::string theFile = ReadFile("x.clones");
    EXPECT_NE(theFile.find("\n5\t1\t2\t"), std::string::npos);
    EXPECT_NE(theFile.find("\n23\t1\t9\t"), std::string::npos);
    EXPECT_EQ(theFile.find("\n24\t1\t9\t"), std::string::npos);
  }
}

// The trees of the store are built from its own weighted sums, the text
// table's from its per-locus terms: the same draws of the loci must give
// the same trees, bootstrap trees and supports, to the byte.
TEST_F(CliSnpCommandsTest, TreesFromTheStoreEqualTheTextTables) {
  SnpTableShape theShape;
  theShape.mNumRows = 70;
  theShape.mNumCols = 130;
  for (const int thePloidy : {1, 2}) {
    theShape.mPloidy = thePloidy;
    WriteData(theShape);
    for (const char* theAlgorithm : {"nj", "upgma"}) {
      for (const char* theMethod : {"diss", "prevosti", "nei"}) {
        const std::vector<std::string> theArgs = {"tree", "--method", theMethod, "--algorithm", theAlgorithm,
                                                  "--bootstrap", "5", "--seed", "11"};
        const std::string theBase = std::string("x.") + theMethod + "." + theAlgorithm;
        const std::string theTree = ResultOf(theArgs, "x.txt", theBase + ".tree");
        const std::string theBoot = ReadFile(theBase + ".boot");
        for (const char* theJobs : {"1", "3"}) {
          std::vector<std::string> theJobArgs = theArgs;
          theJobArgs.insert(theJobArgs.end(), {"--jobs", theJobs});
          EXPECT_EQ(ResultOf(theJobArgs, "x.bcf", theBase + ".tree"), theTree)
              << theMethod << " " << theAlgorithm << " ploidy " << thePloidy << " jobs " << theJobs;
          EXPECT_EQ(ReadFile(theBase + ".boot"), theBoot)
              << theMethod << " " << theAlgorithm << " ploidy " << thePloidy << " jobs " << theJobs;
        }
      }
    }
    const std::vector<std::string> theBetween = {"tree", "--method", "rogers", "--between", "populations",
                                                 "--populations", "20,30,5,15", "--bootstrap", "5", "--seed", "3"};
    EXPECT_EQ(ResultOf(theBetween, "x.bcf", "x.rogers.upgma.tree"), ResultOf(theBetween, "x.txt", "x.rogers.upgma.tree"))
        << "between populations, ploidy " << thePloidy;
  }
}

TEST_F(CliSnpCommandsTest, BruvoIsRefusedOnSnpData) {
  WriteData(SnpTableShape{});
  for (const std::vector<std::string>& theArgs :
       {std::vector<std::string>{"distance", "--method", "bruvo", "x.bcf"},
        std::vector<std::string>{"distance", "--method", "bruvo", "--repeats", "2", "--clone-correct", "x.bcf"},
        std::vector<std::string>{"tree", "--method", "bruvo", "--repeats", "2", "x.bcf"},
        std::vector<std::string>{"diversity", "--clone-correct", "--threshold", "1", "--method", "bruvo", "--repeats",
                                 "2,2,2,2,2,2,2,2,2,2", "x.bcf"}}) {
    EXPECT_EQ(RunCommandLine(theArgs), 2);
    EXPECT_NE(mCliErr.find("--method bruvo: Bruvo's distance counts repeat units of microsatellite alleles"),
              std::string::npos)
        << mCliErr;
  }
  EXPECT_FALSE(std::filesystem::exists("x.bruvo.dist"));
  EXPECT_FALSE(std::filesystem::exists("x.bruvo.upgma.tree"));
  EXPECT_FALSE(std::filesystem::exists("x.stats"));
}


// The tab-separated cells of the line of iText that starts with iFirst,
// after the line iAfter (empty: anywhere).
std::vector<std::string> LineCells(const std::string& iText, const std::string& iFirst, const std::string& iAfter = "") {
  std::size_t thePos = iAfter.empty() ? 0 : iText.find("\n" + iAfter + "\n");
  if (thePos == std::string::npos) return {};
  thePos = iText.find("\n" + iFirst + "\t", thePos);
  if (thePos == std::string::npos) return {};
  const std::size_t theEnd = iText.find('\n', thePos + 1);
  const std::string theLine = iText.substr(thePos + 1, theEnd - thePos - 1);
  std::vector<std::string> theCells;
  std::size_t theStart = 0;
  for (std::size_t theTab = theLine.find('\t'); theTab != std::string::npos; theTab = theLine.find('\t', theStart)) {
    theCells.push_back(theLine.substr(theStart, theTab - theStart));
    theStart = theTab + 1;
  }
  theCells.push_back(theLine.substr(theStart));
  return theCells;
}

TEST_F(CliSnpCommandsTest, AmovaFromTheStoreEqualsTheTextTables) {
  SnpTableShape theShape;
  theShape.mNumRows = 67;
  theShape.mNumCols = 66;
  std::string theStrata = "isolate region population\n";
  for (int r = 1; r <= 67; ++r) {
    theStrata += std::to_string(r) + (r <= 30 ? " North" : " South") + " P" + std::to_string((r - 1) / 10) + "\n";
  }
  WriteFile("strata.txt", theStrata);
  for (const int thePloidy : {1, 2}) {
    theShape.mPloidy = thePloidy;
    WriteData(theShape);
    for (const std::vector<std::string>& theDesign :
         {std::vector<std::string>{"--populations", "20,30,17"}, std::vector<std::string>{"--strata", "strata.txt"}}) {
      std::vector<std::string> theArgs = {"amova", "--pairwise", "--randomizations", "49", "--seed", "3"};
      theArgs.insert(theArgs.end(), theDesign.begin(), theDesign.end());
      const std::string theTable = ResultOf(theArgs, "x.txt", "x.amova");
      const std::string thePairs = WithoutRecord(ReadFile("x.pairwise.amova"));
      const std::string theOut = mCliOut;
      for (const char* theJobs : {"1", "3"}) {
        std::vector<std::string> theJobArgs = theArgs;
        theJobArgs.insert(theJobArgs.end(), {"--jobs", theJobs});
        EXPECT_EQ(ResultOf(theJobArgs, "x.bcf", "x.amova"), theTable) << theDesign[0] << " jobs " << theJobs;
        EXPECT_EQ(WithoutRecord(ReadFile("x.pairwise.amova")), thePairs) << theDesign[0] << " jobs " << theJobs;
        EXPECT_EQ(mCliOut, theOut);
      }
    }
  }
}

// Each pair's Phi_ST is the one-level AMOVA of the two populations alone;
// the first pair's permutations start from the seed, as its own run's do.
TEST_F(CliSnpCommandsTest, PairwisePhiIsTheAmovaOfEachPairAlone) {
  SnpTableShape theShape;
  theShape.mNumRows = 30;
  theShape.mNumCols = 40;
  const auto theRows = MakeSnpAlleles(theShape);
  WriteRows(theRows, 2);
  const std::vector<int> theSizes = {8, 12, 10};
  ResultOf({"amova", "--pairwise", "--randomizations", "99", "--seed", "5", "--populations", "8,12,10"}, "x.bcf",
           "x.amova");
  const std::string thePairs = WithoutRecord(ReadFile("x.pairwise.amova"));
  EXPECT_EQ(LineCells(thePairs, "", "Phi_ST"), (std::vector<std::string>{"", "1", "2", "3"}));
  EXPECT_EQ(LineCells(thePairs, "2", "P")[2], "");
  for (std::size_t p = 0; p < 3; ++p) {
    for (std::size_t q = p + 1; q < 3; ++q) {
      // The two populations alone, in a file of their own.
      std::vector<std::vector<int>> theTwo;
      std::size_t theFirst = 0;
      for (std::size_t k = 0; k < 3; ++k) {
        if (k == p || k == q) {
          theTwo.insert(theTwo.end(), theRows.begin() + static_cast<long>(theFirst),
                        theRows.begin() + static_cast<long>(theFirst) + theSizes[k]);
        }
        theFirst += static_cast<std::size_t>(theSizes[k]);
      }
      WriteFile("two.txt", SnpTableText(theTwo, 2));
      const std::string theSizesText = std::to_string(theSizes[p]) + "," + std::to_string(theSizes[q]);
      const std::string theAlone = ResultOf(
          {"amova", "--randomizations", "99", "--seed", "5", "--populations", theSizesText}, "two.txt", "two.amova");
      const std::vector<std::string> thePhi = LineCells(theAlone, "Phi_ST");
      ASSERT_EQ(thePhi.size(), 3u) << theAlone;
      const std::string theRowName = std::to_string(p + 1);
      const std::string theOtherName = std::to_string(q + 1);
      EXPECT_EQ(LineCells(thePairs, theRowName, "Phi_ST")[q + 1], thePhi[1]) << p << q;
      EXPECT_EQ(LineCells(thePairs, theOtherName, "Phi_ST")[p + 1], thePhi[1]) << p << q;
      if (p == 0 && q == 1) {
        EXPECT_EQ(LineCells(thePairs, theRowName, "P")[q + 1], thePhi[2]);
      }
    }
  }
}


// Genotypes repeated within and across populations, some copies differing
// only where one of them misses data (they group at distance 0).
TEST_F(CliSnpCommandsTest, SummaryFromTheStoreEqualsTheTextTables) {
  SnpTableShape theShape;
  theShape.mNumRows = 45;
  theShape.mNumCols = 70;
  for (const int thePloidy : {1, 2}) {
    theShape.mPloidy = thePloidy;
    auto theRows = MakeSnpAlleles(theShape);
    for (const std::size_t theCopy : {1, 2, 17, 30}) theRows[theCopy] = theRows[0];
    theRows[40] = theRows[25];
    for (std::size_t k = 0; k < theRows[40].size(); k += 7) theRows[40][k] = -1;
    WriteRows(theRows, thePloidy);
    const std::vector<std::string> theArgs = {"summary", "--randomizations", "19", "--seed", "3", "--populations",
                                              "12,20,13"};
    const std::string theText = ResultOf(theArgs, "x.txt", "x.summary");
    const std::string theOut = mCliOut;
    for (const char* theJobs : {"1", "3"}) {
      std::vector<std::string> theJobArgs = theArgs;
      theJobArgs.insert(theJobArgs.end(), {"--jobs", theJobs});
      EXPECT_EQ(ResultOf(theJobArgs, "x.bcf", "x.summary"), theText) << "ploidy " << thePloidy << " jobs " << theJobs;
      EXPECT_EQ(mCliOut, theOut);
    }
  }
}


// Theta with its randomisations, over all populations and a subset, missing
// cells moving with their isolates or staying put.
TEST_F(CliSnpCommandsTest, ThetaFromTheStoreEqualsTheTextTables) {
  SnpTableShape theShape;
  theShape.mNumRows = 67;
  theShape.mNumCols = 130;
  for (const int thePloidy : {1, 2}) {
    theShape.mPloidy = thePloidy;
    WriteData(theShape);
    for (const std::vector<std::string>& theMore :
         {std::vector<std::string>{}, std::vector<std::string>{"--subset", "1,3"},
          std::vector<std::string>{"--fix-missing"}}) {
      std::vector<std::string> theArgs = {"theta", "--randomizations", "29", "--seed", "8", "--populations",
                                          "20,30,17"};
      theArgs.insert(theArgs.end(), theMore.begin(), theMore.end());
      // The file keeps the data file's extension.
      const std::string theSuffix = theMore.size() == 2 ? ".1,3.theta" : ".all.theta";
      const std::string theText = ResultOf(theArgs, "x.txt", "x.txt" + theSuffix);
      EXPECT_NE(theText.find("Randomization #29:\t"), std::string::npos) << theText;
      const std::string theOut = mCliOut;
      for (const char* theJobs : {"1", "3"}) {
        std::vector<std::string> theJobArgs = theArgs;
        theJobArgs.insert(theJobArgs.end(), {"--jobs", theJobs});
        EXPECT_EQ(ResultOf(theJobArgs, "x.bcf", "x.bcf" + theSuffix), theText)
            << "ploidy " << thePloidy << " jobs " << theJobs;
        EXPECT_EQ(mCliOut, std::regex_replace(theOut, std::regex("x\\.txt"), "x.bcf"));
      }
    }
  }
  // One population: refused on both paths alike.
  for (const char* theData : {"x.txt", "x.bcf"}) {
    EXPECT_EQ(RunCommandLine({"theta", theData}), 2);
    EXPECT_NE(mCliErr.find("Differentiation analysis requires 2 or more populations"), std::string::npos) << mCliErr;
  }
}

// Isolates repeated, some copies differing only where one misses data, so
// that the greedy grouping at distance 0 matters.
TEST_F(CliSnpCommandsTest, PlotFromTheStoreEqualsTheTextTables) {
  SnpTableShape theShape;
  theShape.mNumRows = 70;
  theShape.mNumCols = 130;
  for (const int thePloidy : {1, 2}) {
    theShape.mPloidy = thePloidy;
    auto theRows = MakeSnpAlleles(theShape);
    for (const std::size_t theCopy : {3, 40, 66}) theRows[theCopy] = theRows[1];
    theRows[50] = theRows[20];
    for (std::size_t k = 0; k < theRows[50].size(); k += 5) theRows[50][k] = -1;
    theRows[20][3] = -1;
    WriteRows(theRows, thePloidy);
    for (const std::vector<std::string>& theGrouping :
         {std::vector<std::string>{}, std::vector<std::string>{"--populations", "30,40"}}) {
      std::vector<std::string> theArgs = {"plot", "--samplings", "10", "--seed", "4"};
      theArgs.insert(theArgs.end(), theGrouping.begin(), theGrouping.end());
      std::vector<std::string> theListed = theArgs;
      theListed.insert(theListed.end(), {"--loci", "1,2,5,10,20,50,100,130"});
      const std::string theText = ResultOf(theListed, "x.txt", "x.txt.plot");
      EXPECT_NE(theText.find("\n50\t"), std::string::npos) << theText;
      EXPECT_EQ(theText.find("\n3\t"), std::string::npos) << theText;
      for (const char* theJobs : {"1", "3"}) {
        std::vector<std::string> theJobArgs = theArgs;
        theJobArgs.insert(theJobArgs.end(), {"--jobs", theJobs});
        EXPECT_EQ(ResultOf(theJobArgs, "x.bcf", "x.bcf.plot"), theText) << "ploidy " << thePloidy << " jobs " << theJobs;
      }
    }
    // Other numbers of loci, given to both.
    const std::vector<std::string> theArgs = {"plot", "--samplings", "12", "--seed", "9", "--loci", "3,64,65,129"};
    EXPECT_EQ(ResultOf(theArgs, "x.bcf", "x.bcf.plot"), ResultOf(theArgs, "x.txt", "x.txt.plot")) << "ploidy " << thePloidy;
  }
}

TEST_F(CliSnpCommandsTest, PlotRefusesLociItCannotSample) {
  SnpTableShape theShape;
  WriteData(theShape);
  for (const char* theData : {"x.txt", "x.bcf"}) {
    for (const auto& [theList, theMessage] :
         {std::pair<std::string, std::string>{"1,11", "--loci: 11 loci asked for, the data have 10"},
          {"5,2", "--loci: list the numbers of loci in increasing order, each once"},
          {"2,2", "--loci: list the numbers of loci in increasing order, each once"},
          {"0", "--loci"}}) {
      EXPECT_EQ(RunCommandLine({"plot", "--loci", theList, theData}), 2) << theList;
      EXPECT_NE(mCliErr.find(theMessage), std::string::npos) << mCliErr;
      EXPECT_FALSE(std::filesystem::exists(std::string(theData) + ".plot"));
    }
  }
}

// diversity --pairwise and --paup on the store against the text table:
// every file and the report to the byte, with randomisations, populations
// and missing data fixed, isolates on both sides of a 64-isolate word.
TEST_F(CliSnpCommandsTest, DiversityFilesFromTheStoreEqualTheTextTables) {
  SnpTableShape theShape;
  theShape.mNumRows = 70;
  theShape.mNumCols = 23;
  for (const int thePloidy : {1, 2}) {
    theShape.mPloidy = thePloidy;
    theShape.mSeed = static_cast<unsigned int>(thePloidy) + 20;
    auto theRows = MakeSnpAlleles(theShape);
    // A locus of one allele: its pairs are N/A.
    for (auto& theRow : theRows) std::fill_n(theRow.begin() + thePloidy * 4, thePloidy, 0);
    WriteRows(theRows, thePloidy);
    for (const std::vector<std::string>& theGrouping :
         {std::vector<std::string>{}, std::vector<std::string>{"--populations", "30,40", "--fix-missing"}}) {
      for (const char* theReps : {"0", "9"}) {
        std::vector<std::string> theArgs = {"diversity", "--pairwise", "--paup", "--seed", "5", "--randomizations", theReps};
        theArgs.insert(theArgs.end(), theGrouping.begin(), theGrouping.end());
        const std::string theCase = "ploidy " + std::to_string(thePloidy) + ", " + theReps + " randomisations" +
                                    (theGrouping.empty() ? "" : ", populations");
        const std::string theStats = ResultOf(theArgs, "x.txt", "x.stats");
        const std::string theOut = mCliOut;
        const std::string thePairs = WithoutRecord(ReadFile("x.pairs"));
        std::string theNexus = WithoutRecord(ReadFile("x.paup"));
        // The NEXUS file's log is named after the data file.
        theNexus = std::regex_replace(theNexus, std::regex("x\\.txt\\.lengths"), "x.bcf.lengths");
        ASSERT_NE(theNexus.find("log file=x.bcf.lengths replace"), std::string::npos) << theNexus;
        for (const char* theJobs : {"1", "3"}) {
          std::vector<std::string> theJobArgs = theArgs;
          theJobArgs.insert(theJobArgs.end(), {"--jobs", theJobs});
          EXPECT_EQ(ResultOf(theJobArgs, "x.bcf", "x.stats"), theStats) << theCase << ", jobs " << theJobs;
          EXPECT_EQ(mCliOut, theOut) << theCase;
          EXPECT_EQ(mCliErr, "") << theCase;
          EXPECT_EQ(WithoutRecord(ReadFile("x.pairs")), thePairs) << theCase << ", jobs " << theJobs;
          EXPECT_EQ(WithoutRecord(ReadFile("x.paup")), theNexus) << theCase << ", jobs " << theJobs;
        }
        EXPECT_NE(thePairs.find("\nObserved\t"), std::string::npos);
        EXPECT_NE(thePairs.find("N/A\t"), std::string::npos);
        EXPECT_EQ(thePairs.find("\n9\t") != std::string::npos, std::string(theReps) == "9");
      }
    }
  }
}

// The NEXUS file's cells where alleles need more than a character: haploid
// alleles of two digits go through each locus's translation; diploid data
// of more than 52 diplotypes cannot be written, an error of the data as on
// the text table.
TEST_F(CliSnpCommandsTest, NexusOfManyAllelesFromTheStoreEqualsTheTextTables) {
  struct Case {
    int mPloidy;
    std::vector<std::vector<int>> mRows;
    int mStatus;
  };
  // Every diplotype of the alleles 0 to 10 once: 66, 11 isolates at 6 loci.
  std::vector<std::vector<int>> theDiploid(11);
  std::size_t theCell = 0;
  for (int a = 0; a <= 10; ++a) {
    for (int b = a; b <= 10; ++b, ++theCell) theDiploid[theCell / 6].insert(theDiploid[theCell / 6].end(), {a, b});
  }
  const Case kCases[] = {
      {1, {{0, 10, 1}, {11, 10, -1}, {-1, 0, 1}, {11, 12, 0}, {1, 0, 1}}, 0},
      {2, theDiploid, 1},
  };
  for (const Case& theCase : kCases) {
    for (const char* theFile : {"x.stats", "x.paup"}) std::filesystem::remove(theFile);
    WriteRows(theCase.mRows, theCase.mPloidy);
    EXPECT_EQ(RunCommandLine({"diversity", "--paup", "x.txt"}), theCase.mStatus) << mCliErr;
    const std::string theErr = mCliErr;
    const std::string theNexus = theCase.mStatus == 0 ? WithoutRecord(ReadFile("x.paup")) : "";
    EXPECT_EQ(RunCommandLine({"diversity", "--paup", "x.bcf"}), theCase.mStatus) << mCliErr;
    EXPECT_EQ(mCliErr, theErr);
    if (theCase.mStatus != 0) {
      EXPECT_NE(theErr.find("More than 52 diplotypes"), std::string::npos) << theErr;
      EXPECT_FALSE(std::filesystem::exists("x.paup"));
      EXPECT_FALSE(std::filesystem::exists("x.stats"));
      continue;
    }
    std::string thePacked = WithoutRecord(ReadFile("x.paup"));
    thePacked = std::regex_replace(thePacked, std::regex("x\\.bcf\\.lengths"), "x.txt.lengths");
    EXPECT_EQ(thePacked, theNexus);
    EXPECT_NE(theNexus.find("[ locus 2: 10 --> 0 ]"), std::string::npos) << theNexus;
    EXPECT_NE(theNexus.find("\tiso2\t10?\n"), std::string::npos) << theNexus;
  }
}

// Above their limits --pairwise and --paup are refused as options that
// cannot be obeyed, naming the option, the size and the way under it, and
// nothing is written.
TEST_F(CliSnpCommandsTest, PairwiseAndNexusAboveTheirLimitsAreRefused) {
  SnpTableShape theShape;
  theShape.mNumRows = 10;
  theShape.mNumCols = 100;
  WriteData(theShape);
  const struct {
    std::vector<std::string> mArgs;
    const char* mMessage;
  } kCases[] = {
      {{"--pairwise", "--randomizations", "5000"},
       "--pairwise: 100 loci make 4950 pairs of loci, too many to compute and write with 10 isolates and 5000 "
       "randomisations (at most 63 loci): give fewer loci, such as one region of the genome or fewer randomisations; "
       "--windows gives linkage along the genome"},
      {{"--paup", "--randomizations", "100000"},
       "--paup: the NEXUS file would hold 10 isolates x 100 loci in 100001 datasets, more than 100000000 cells: give "
       "fewer loci or fewer randomisations"},
  };
  for (const auto& theCase : kCases) {
    std::vector<std::string> theArgs = {"diversity"};
    theArgs.insert(theArgs.end(), theCase.mArgs.begin(), theCase.mArgs.end());
    theArgs.push_back("x.bcf");
    EXPECT_EQ(RunCommandLine(theArgs), 2) << mCliErr;
    EXPECT_NE(mCliErr.find(theCase.mMessage), std::string::npos) << mCliErr;
    for (const char* theFile : {"x.stats", "x.pairs", "x.paup"}) EXPECT_FALSE(std::filesystem::exists(theFile));
  }
}


// The exclusions of missing data and the clone correction on the store, in
// the text table's order: isolates, then loci among those left, then the
// groups (counting what remains), then one isolate per genotype in each
// population. The data: 70 isolates at 130 loci (past a word of each),
// complete rows and complete loci in runs and alone, copies of rows within
// and across populations, and row 8 a copy of row 5 but for missing cells
// at three loci: one genotype only once those loci are left out.
TEST_F(CliSnpCommandsTest, ExclusionsAndCloneCorrectionOnTheStoreEqualTheTextTables) {
  SnpTableShape theShape;
  theShape.mNumRows = 70;
  theShape.mNumCols = 130;
  theShape.mMissingRate = 0.1;
  const auto isCompleteRow = [](std::size_t r) { return r % 3 == 0 || (r >= 20 && r < 30); };
  const auto isCompleteLocus = [](std::size_t k) { return k % 4 == 1 || (k >= 40 && k < 110); };
  const std::string theAllPops = "20,30,20";  // --populations for all isolates
  for (const int thePloidy : {1, 2}) {
    const auto p = static_cast<std::size_t>(thePloidy);
    theShape.mPloidy = thePloidy;
    theShape.mSeed = 20 + static_cast<unsigned int>(thePloidy);
    auto theRows = MakeSnpAlleles(theShape);
    for (std::size_t r = 0; r < theRows.size(); ++r) {
      for (std::size_t i = 0; i < theRows[r].size(); ++i) {
        if ((isCompleteRow(r) || isCompleteLocus(i / p)) && theRows[r][i] < 0) theRows[r][i] = 0;
      }
    }
    for (const std::size_t theCopy : {21, 24, 45, 69}) theRows[theCopy] = theRows[3];  // complete copies
    theRows[50] = theRows[2];                                                            // a copy with missing cells
    theRows[8] = theRows[5];  // the same population
    for (const std::size_t k : {2, 30, 115}) {
      ASSERT_FALSE(isCompleteLocus(k));
      theRows[8][k * p] = -1;
    }
    WriteRows(theRows, thePloidy);
    // --populations for the complete isolates (the rows made complete and
    // any the draw left so).
    std::size_t theNumComplete = 0;
    for (const auto& theRow : theRows) theNumComplete += std::count(theRow.begin(), theRow.end(), -1) == 0 ? 1 : 0;
    ASSERT_GE(theNumComplete, 31u);
    const std::string theCompletePops = "12," + std::to_string(theNumComplete - 22) + ",10";

    struct Command {
      std::vector<std::string> mArgs;
      std::string mFile;  // "@" stands for the data file's name
      bool mNeedsPops;
      std::string mThreshold;  // merges a few genotypes by the command's distance; empty: no --threshold
    };
    const std::vector<Command> theCommands = {
        {{"summary", "--randomizations", "9", "--seed", "3"}, "x.summary", false, "2"},
        {{"diversity", "--randomizations", "9", "--seed", "3"}, "x.stats", false, "2"},
        {{"distance", "--method", "nei"}, "x.nei.dist", false, "0.05"},
        {{"amova", "--randomizations", "9", "--seed", "3"}, "x.amova", true, "2"},
        {{"theta", "--randomizations", "9", "--seed", "3"}, "@.all.theta", true, "2"},
        {{"plot", "--samplings", "10", "--seed", "3", "--loci", "1,2,5,10,20"}, "@.plot", false, "2"},
        {{"msn", "--method", "diss", "--seed", "3"}, "x.msn.graphml", false, "2"},
        {{"tree", "--method", "prevosti", "--bootstrap", "3", "--seed", "3"}, "x.prevosti.upgma.tree", false, ""},
    };
    const std::vector<std::vector<std::string>> theOptionSets = {
        {"--exclude-isolates-with-missing"},
        {"--exclude-loci-with-missing"},
        {"--exclude-isolates-with-missing", "--exclude-loci-with-missing"},
        {"--clone-correct"},
        {"--clone-correct", "--exclude-loci-with-missing"},
        {"--clone-correct", "--exclude-isolates-with-missing"},
        {"--clone-correct", "--exclude-loci-with-missing", "--threshold", "@"},
    };
    for (const Command& theCommand : theCommands) {
      for (std::vector<std::string> theOptions : theOptionSets) {
        const bool hasThreshold = std::find(theOptions.begin(), theOptions.end(), "@") != theOptions.end();
        if (hasThreshold && theCommand.mThreshold.empty()) continue;
        std::replace(theOptions.begin(), theOptions.end(), std::string("@"), theCommand.mThreshold);
        const bool isIsolatesOut = std::find(theOptions.begin(), theOptions.end(),
                                             "--exclude-isolates-with-missing") != theOptions.end();
        for (const bool hasPops : {false, true}) {
          if (!hasPops && theCommand.mNeedsPops) continue;
          std::vector<std::string> theArgs = theCommand.mArgs;
          theArgs.insert(theArgs.end(), theOptions.begin(), theOptions.end());
          if (hasPops) theArgs.insert(theArgs.end(), {"--populations", isIsolatesOut ? theCompletePops : theAllPops});
          std::string theCase = "ploidy " + std::to_string(thePloidy) + ":";
          for (const std::string& theArg : theArgs) theCase += " " + theArg;
          const auto theFile = [&](const char* iData) {
            return theCommand.mFile[0] == '@' ? iData + theCommand.mFile.substr(1) : theCommand.mFile;
          };
          const std::string theText = ResultOf(theArgs, "x.txt", theFile("x.txt"));
          const std::string theOut = std::regex_replace(mCliOut, std::regex("x\\.txt"), "x.bcf");
          for (const char* theJobs : {"1", "3"}) {
            std::vector<std::string> theJobArgs = theArgs;
            theJobArgs.insert(theJobArgs.end(), {"--jobs", theJobs});
            EXPECT_EQ(ResultOf(theJobArgs, "x.bcf", theFile("x.bcf")), theText) << theCase << " --jobs " << theJobs;
            EXPECT_EQ(mCliOut, theOut) << theCase << " --jobs " << theJobs;
          }
        }
      }
    }
    // What the options did, as the files say it.
    const std::string theStats = ResultOf({"diversity", "--clone-correct", "--exclude-loci-with-missing",
                                           "--populations", theAllPops},
                                          "x.bcf", "x.stats");
    EXPECT_NE(theStats.find("\nLoci with missing data excluded.\n"), std::string::npos) << theStats;
    EXPECT_NE(theStats.find("\nClone corrected: kept 67 of 70 isolates (the first of each multilocus genotype in "
                            "each population).\n"),
              std::string::npos)
        << theStats;
    const std::string theMerged = ResultOf({"diversity", "--clone-correct", "--threshold", "2", "--populations",
                                            theAllPops},
                                           "x.bcf", "x.stats");
    EXPECT_NE(theMerged.find("isolates (the first of each multilocus lineage in each population).\n"),
              std::string::npos)
        << theMerged;
  }
}

// summary and msn with --threshold count (and draw) multilocus lineages
// called on the store: the files and standard output those of the text
// table. The data: 40 isolates at 70 loci (past a word), with near-copies
// that the thresholds merge: rows 11-14 row 2 with 1 to 4 cells changed
// (within the first population), rows 31 and 36 row 25 with 1 and 2 changed,
// and row 38 row 1 with 1 changed (across populations); rows 7 and 20 exact
// copies of row 2, so --clone-correct leaves out isolates.
TEST_F(CliSnpCommandsTest, LineagesCountedOnTheStoreEqualTheTextTables) {
  SnpTableShape theShape;
  theShape.mNumRows = 40;
  theShape.mNumCols = 70;
  theShape.mMissingRate = 0.05;
  struct NearCopy {
    std::size_t mRow;
    std::size_t mOf;
    std::size_t mNumChanged;
  };
  const NearCopy kNearCopies[] = {{11, 2, 1}, {12, 2, 2}, {13, 2, 3}, {14, 2, 4},
                                  {31, 25, 1}, {36, 25, 2}, {38, 1, 1}, {7, 2, 0}, {20, 2, 0}};
  for (const int thePloidy : {1, 2}) {
    const auto p = static_cast<std::size_t>(thePloidy);
    theShape.mPloidy = thePloidy;
    theShape.mSeed = 40 + static_cast<unsigned int>(thePloidy);
    auto theRows = MakeSnpAlleles(theShape);
    for (const NearCopy& theCopy : kNearCopies) {
      theRows[theCopy.mRow] = theRows[theCopy.mOf];
      // The first allele of loci 5, 22, 39, ... turned to another.
      for (std::size_t c = 0; c < theCopy.mNumChanged; ++c) {
        int& theAllele = theRows[theCopy.mRow][(5 + 17 * c) * p];
        theAllele = theAllele == 1 ? 0 : 1;
      }
    }
    WriteRows(theRows, thePloidy);
    const std::vector<std::vector<std::string>> theCommands = {
        {"summary", "--randomizations", "9", "--seed", "3"},
        {"msn", "--method", "diss", "--seed", "3", "--labels", "names"},
    };
    for (const std::vector<std::string>& theCommand : theCommands) {
      const bool isSummary = theCommand[0] == "summary";
      for (const char* theThreshold : {"1", "4"}) {
        for (const char* theAlgorithm : {"farthest", "nearest"}) {
          for (const bool isCloneCorrected : {false, true}) {
            for (const bool hasPops : {false, true}) {
              std::vector<std::string> theArgs = theCommand;
              theArgs.insert(theArgs.end(), {"--threshold", theThreshold, "--algorithm", theAlgorithm});
              if (isCloneCorrected) theArgs.push_back("--clone-correct");
              if (hasPops) theArgs.insert(theArgs.end(), {"--populations", "16,12,12"});
              std::string theCase = "ploidy " + std::to_string(thePloidy) + ":";
              for (const std::string& theArg : theArgs) theCase += " " + theArg;
              const std::string theFile = isSummary ? "x.summary" : "x.msn.graphml";
              const std::string theText = ResultOf(theArgs, "x.txt", theFile);
              std::string theSvg;  // the store's first drawing: the title's width moves the layout
              const std::string theOut = std::regex_replace(mCliOut, std::regex("x\\.txt"), "x.bcf");
              // The thresholds merge genotypes: lineages are counted.
              if (isSummary) {
                EXPECT_NE(mCliOut.find("MLL"), std::string::npos) << theCase << "\n" << mCliOut;
              }
              for (const char* theJobs : {"1", "3"}) {
                std::vector<std::string> theJobArgs = theArgs;
                theJobArgs.insert(theJobArgs.end(), {"--jobs", theJobs});
                EXPECT_EQ(ResultOf(theJobArgs, "x.bcf", theFile), theText) << theCase << " --jobs " << theJobs;
                EXPECT_EQ(mCliOut, theOut) << theCase << " --jobs " << theJobs;
                if (isSummary) continue;
                if (theSvg.empty()) theSvg = ReadFile("x.msn.svg");
                EXPECT_EQ(ReadFile("x.msn.svg"), theSvg) << theCase << " --jobs " << theJobs;
              }
            }
          }
        }
      }
    }
  }
}

// A population of the map whose isolates all miss data goes with its name;
// the text table's run (--pairwise keeps diversity there) writes the same
// statistics.
TEST_F(CliSnpCommandsTest, ExclusionsDropAnEmptiedPopulationOfTheMap) {
  std::vector<std::vector<int>> theRows = {{0, 1, 0}, {1, -1, 0}, {0, 0, 1}, {1, 1, -1}, {0, 1, 1}, {1, 0, 0},
                                           {0, 1, 0}, {1, 1, 1}};
  WriteRows(theRows, 1);
  WriteFile("map.txt", "1 North\n2 Mid\n3 South\n4 Mid\n5 North\n6 South\n7 North\n8 South\n");
  const std::vector<std::string> theArgs = {"diversity", "--pop-map", "map.txt", "--exclude-isolates-with-missing",
                                            "--clone-correct", "--randomizations", "9", "--seed", "2"};
  const std::string thePacked = ResultOf(theArgs, "x.bcf", "x.stats");
  EXPECT_NE(thePacked.find("There are 2 populations: 1-2 3-5 \nIsolates with missing data excluded.\n"
                           "Populations named: 1 North, 2 South.\n"
                           "Clone corrected: kept 5 of 6 isolates (the first of each multilocus genotype in each "
                           "population).\n"),
            std::string::npos)
      << thePacked;
  std::vector<std::string> theText = theArgs;
  theText.push_back("--pairwise");
  EXPECT_EQ(ResultOf(theText, "x.bcf", "x.stats"), thePacked);
}

// Exclusions that would leave nothing are refused on the store as on the
// text table, and nothing is written; the loci are judged on the isolates
// left, so isolates out first can save them.
TEST_F(CliSnpCommandsTest, ExclusionsThatLeaveNothingAreRefused) {
  const std::string theIsolates =
      "--exclude-isolates-with-missing: every isolate has missing data, the dataset would be empty";
  const std::string theLoci = "--exclude-loci-with-missing: every locus has missing data, the dataset would be empty";
  const std::vector<std::vector<int>> theNoCompleteRow = {{0, -1, 1}, {1, 0, -1}, {-1, 1, 0}};
  const std::vector<std::vector<int>> theNoCompleteLocus = {{0, 1, 0}, {-1, 0, 1}, {1, -1, -1}};
  struct Case {
    const std::vector<std::vector<int>>* mRows;
    std::vector<std::string> mOptions;
    std::string mMessage;  // empty: accepted
  };
  const std::vector<Case> theCases = {
      {&theNoCompleteRow, {"--exclude-isolates-with-missing"}, theIsolates},
      {&theNoCompleteRow, {"--exclude-loci-with-missing", "--exclude-isolates-with-missing"}, theIsolates},
      {&theNoCompleteRow, {"--exclude-loci-with-missing"}, theLoci},
      {&theNoCompleteLocus, {"--exclude-loci-with-missing"}, theLoci},
      {&theNoCompleteLocus, {"--exclude-loci-with-missing", "--exclude-isolates-with-missing"}, ""},
  };
  for (const Case& theCase : theCases) {
    WriteRows(*theCase.mRows, 1);
    for (const std::string theCommand : {"summary", "distance"}) {
      const std::string theFile = theCommand == "summary" ? "x.summary" : "x.diss.dist";
      for (const char* theData : {"x.txt", "x.bcf"}) {
        std::vector<std::string> theArgs = {theCommand, theData};
        if (theCommand == "distance") theArgs.insert(theArgs.end(), {"--method", "diss"});
        theArgs.insert(theArgs.end(), theCase.mOptions.begin(), theCase.mOptions.end());
        const std::string theName = theCommand + " " + theData + " " + theCase.mOptions[0];
        EXPECT_EQ(RunCommandLine(theArgs), theCase.mMessage.empty() ? 0 : 2) << theName << ": " << mCliErr;
        EXPECT_EQ(mCliErr.find(theCase.mMessage.empty() ? "exclude" : theCase.mMessage) != std::string::npos,
                  !theCase.mMessage.empty())
            << theName << ": " << mCliErr;
        EXPECT_EQ(std::filesystem::exists(theFile), theCase.mMessage.empty()) << theName;
        std::filesystem::remove(theFile);
      }
    }
  }
}


// Generated rows with allele numbers of two digits at a multi-allelic site,
// so that the listing's columns widen as they do for the text table.
std::vector<std::vector<int>> RowsWithWideAlleles(SnpTableShape iShape) {
  auto theRows = MakeSnpAlleles(iShape);
  const auto thePloidy = static_cast<std::size_t>(iShape.mPloidy);
  for (std::size_t a = 0; a < thePloidy; ++a) theRows[2][5 * thePloidy + a] = 12;
  theRows[7][5 * thePloidy] = 10;
  return theRows;
}

// What the text table prints for the same data and grouping: the data
// loaded as a text table, listed and its settings written.
std::string TextTablePrint(const std::string& iData, const std::vector<std::string>& iGrouping) {
  DatasetOptions theOptions;
  theOptions.mDataPath = iData;
  for (std::size_t i = 0; i + 1 < iGrouping.size(); i += 2) {
    if (iGrouping[i] == "--populations") theOptions.mPopulations = iGrouping[i + 1];
    if (iGrouping[i] == "--pop-map") theOptions.mPopMapPath = iGrouping[i + 1];
    if (iGrouping[i] == "--linkage-groups") theOptions.mLinkageGroups = iGrouping[i + 1];
  }
  std::ostringstream theErr;
  std::ostringstream theOut;
  const auto theModel = LoadCommandDataset(theOptions, theErr);
  theModel->PrintDataSet(theOut);
  theModel->PrintSettings(theOut);
  return theOut.str();
}

TEST_F(CliSnpCommandsTest, PrintFromTheStoreEqualsTheTextTables) {
  SnpTableShape theShape;
  theShape.mNumRows = 23;
  theShape.mNumCols = 70;
  theShape.mMultiRate = 0.2;
  WriteFile("map.txt", "7 South\n2 North\n9 South\n4 North\n1 East\n20 North\n");
  for (const int thePloidy : {1, 2}) {
    theShape.mPloidy = thePloidy;
    WriteRows(RowsWithWideAlleles(theShape), thePloidy);
    for (const std::vector<std::string>& theGrouping :
         {std::vector<std::string>{}, std::vector<std::string>{"--populations", "10,8,5"},
          std::vector<std::string>{"--pop-map", "map.txt", "--linkage-groups", "30,40"}}) {
      std::vector<std::string> theArgs = {"print", "x.bcf"};
      theArgs.insert(theArgs.end(), theGrouping.begin(), theGrouping.end());
      ASSERT_EQ(RunCommandLine(theArgs), 0) << mCliErr;
      const std::string theText = TextTablePrint("x.bcf", theGrouping);
      EXPECT_EQ(mCliOut, theText) << "ploidy " << thePloidy << " " << (theGrouping.empty() ? "" : theGrouping[0]);
    }
    EXPECT_NE(mCliOut.find("Populations named: 1 South, 2 North, 3 East."), std::string::npos) << mCliOut;
    // The text table of the program's own format prints the same.
    ASSERT_EQ(RunCommandLine({"print", "x.txt"}), 0) << mCliErr;
    const std::string theOwnFormat = mCliOut;
    ASSERT_EQ(RunCommandLine({"print", "x.bcf"}), 0) << mCliErr;
    EXPECT_EQ(mCliOut, theOwnFormat) << "ploidy " << thePloidy;
    // The wide cells are listed whole.
    EXPECT_NE(mCliOut.find(thePloidy == 1 ? "  12" : " 12/12"), std::string::npos) << mCliOut;
  }
}

// The converted table is the generated one; with a map, its rows are the
// map's samples, population by population in the map's order.
TEST_F(CliSnpCommandsTest, ConvertFromTheStoreEqualsTheTextTables) {
  SnpTableShape theShape;
  theShape.mNumRows = 23;
  theShape.mNumCols = 70;
  theShape.mMultiRate = 0.2;
  WriteFile("map.txt", "7 South\n2 North\n9 South\n4 North\n1 East\n20 North\n");
  for (const int thePloidy : {1, 2}) {
    theShape.mPloidy = thePloidy;
    const auto theRows = RowsWithWideAlleles(theShape);
    WriteRows(theRows, thePloidy);
    ASSERT_EQ(RunCommandLine({"convert", "x.txt", "text.txt", "--populations", "10,8,5"}), 0) << mCliErr;
    const std::string theTextOut = mCliOut;
    ASSERT_EQ(RunCommandLine({"convert", "x.bcf", "packed.txt", "--populations", "10,8,5"}), 0) << mCliErr;
    EXPECT_EQ(ReadFile("packed.txt"), SnpTableText(theRows, thePloidy));
    EXPECT_EQ(ReadFile("packed.txt"), ReadFile("text.txt"));
    EXPECT_EQ(ReadFile("packed.txt.isolates"), ReadFile("text.txt.isolates"));
    EXPECT_EQ(std::regex_replace(mCliOut, std::regex("packed"), "text"), theTextOut);

    ASSERT_EQ(RunCommandLine({"convert", "x.bcf", "mapped.txt", "--pop-map", "map.txt"}), 0) << mCliErr;
    std::vector<std::vector<int>> theMapped;
    // Populations in the order of their first line, each isolate in the data's order.
    for (const std::size_t theSample : {7, 9, 2, 4, 20, 1}) theMapped.push_back(theRows[theSample - 1]);
    EXPECT_EQ(ReadFile("mapped.txt"), SnpTableText(theMapped, thePloidy));
    EXPECT_EQ(ReadFile("mapped.txt.isolates"),
              "1\t7\t1\tSouth\n2\t9\t1\tSouth\n3\t2\t2\tNorth\n4\t4\t2\tNorth\n5\t20\t2\tNorth\n6\t1\t3\tEast\n");
    EXPECT_NE(mCliOut.find("populations\tsizes\t2,3,1\t"), std::string::npos) << mCliOut;
  }
}

// Few loci and missing cells, so that splits are found in the observed and
// the randomised data; the randomisations move cells within populations,
// missing ones with them or not.
TEST_F(CliSnpCommandsTest, PartitionsFromTheStoreEqualTheTextTables) {
  SnpTableShape theShape;
  theShape.mNumRows = 14;
  theShape.mNumCols = 5;
  theShape.mPloidy = 1;
  theShape.mMissingRate = 0.15;
  theShape.mMultiRate = 0.3;
  for (const unsigned int theSeed : {1u, 2u}) {
    theShape.mSeed = theSeed;
    WriteData(theShape);
    for (const std::vector<std::string>& theMore :
         {std::vector<std::string>{}, std::vector<std::string>{"--populations", "6,8"},
          std::vector<std::string>{"--populations", "6,8", "--linkage-groups", "2,3", "--fix-missing"}}) {
      std::vector<std::string> theArgs = {"partitions", "--randomizations", "9", "--seed", "5"};
      theArgs.insert(theArgs.end(), theMore.begin(), theMore.end());
      const std::string theText = ResultOf(theArgs, "x.txt", "x.txt.part");
      const std::string theOut = mCliOut;
      EXPECT_NE(theText.find("*** Replicate"), std::string::npos) << theText;
      for (const char* theJobs : {"1", "3"}) {
        std::vector<std::string> theJobArgs = theArgs;
        theJobArgs.insert(theJobArgs.end(), {"--jobs", theJobs});
        EXPECT_EQ(ResultOf(theJobArgs, "x.bcf", "x.bcf.part"), theText)
            << "seed " << theSeed << " " << theMore.size() << " jobs " << theJobs;
        EXPECT_EQ(mCliOut, std::regex_replace(theOut, std::regex("x\\.txt"), "x.bcf"));
      }
      // Cut into pieces of replicates on the store, merged: the whole run's file.
      std::vector<std::string> thePieces = {"merge", "--output", "merged"};
      for (const char* theRange : {"1-4", "5-9"}) {
        std::vector<std::string> thePieceArgs = theArgs;
        const std::string theName = std::string("p") + theRange;
        thePieceArgs.insert(thePieceArgs.end(), {"--replicates", theRange, "--output", theName, "x.bcf"});
        ASSERT_EQ(RunCommandLine(thePieceArgs), 0) << mCliErr;
        thePieces.push_back(theName + ".piece");
      }
      ASSERT_EQ(RunCommandLine(thePieces), 0) << mCliErr;
      EXPECT_EQ(WithoutRecord(ReadFile("merged.part")), theText) << "seed " << theSeed << " " << theMore.size();
    }
  }
}

// Grouped by a map, against the text table's run on the same data loaded with the same map.
TEST_F(CliSnpCommandsTest, PartitionsWithAPopulationMap) {
  SnpTableShape theShape;
  theShape.mNumRows = 16;
  theShape.mNumCols = 5;
  theShape.mPloidy = 1;
  theShape.mMissingRate = 0.15;
  theShape.mMultiRate = 0.3;
  WriteData(theShape);
  WriteFile("map.txt", "9 B\n2 A\n4 B\n11 A\n1 B\n16 C\n5 A\n6 C\n13 B\n3 A\n12 B\n");
  DatasetOptions theOptions;
  theOptions.mDataPath = "x.bcf";
  theOptions.mPopMapPath = "map.txt";
  std::ostringstream theErr;
  const auto theModel = LoadCommandDataset(theOptions, theErr);
  theModel->SetSeed(6);
  std::ostringstream theText;
  theModel->FindPartsLoop(theText, 9);
  EXPECT_NE(theText.str().find("Populations named: 1 B, 2 A, 3 C."), std::string::npos) << theText.str();
  EXPECT_NE(theText.str().find("*** Replicate"), std::string::npos) << theText.str();
  for (const char* theJobs : {"1", "3"}) {
    EXPECT_EQ(ResultOf({"partitions", "--randomizations", "9", "--seed", "6", "--pop-map", "map.txt", "--jobs", theJobs},
                       "x.bcf", "x.bcf.part"),
              theText.str())
        << "jobs " << theJobs;
  }
}

TEST_F(CliSnpCommandsTest, PartitionsRefusedWhereTheSearchIsUnbounded) {
  SnpTableShape theShape;
  theShape.mNumRows = 61;
  theShape.mPloidy = 1;
  WriteData(theShape);
  EXPECT_EQ(RunCommandLine({"partitions", "x.bcf"}), 2);
  EXPECT_NE(mCliErr.find("partitions: the data have 61 isolates; on SNP data the search is made for at most 60"),
            std::string::npos)
      << mCliErr;
  EXPECT_FALSE(std::filesystem::exists("x.bcf.part"));
  // Diploid data: refused as the text table refuses them.
  theShape.mNumRows = 10;
  theShape.mPloidy = 2;
  WriteData(theShape);
  for (const char* theData : {"x.txt", "x.bcf"}) {
    EXPECT_EQ(RunCommandLine({"partitions", theData}), 2);
    EXPECT_NE(mCliErr.find("The partition test is for haploid data only"), std::string::npos) << mCliErr;
  }
}

}  // namespace
