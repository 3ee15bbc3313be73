// The readers of GenAlEx, Genepop and FSTAT files: each fixture in
// tests/fixtures/formats is read into exactly the text of its hand-written
// tab-format twin, with the populations and names the file gives; detection
// leaves every tab-format file of the repository alone; every malformed file
// gets its own error.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "formats/DataFormats.h"
#include "formats/DataLoading.h"
#include "Error.h"
#include "data/TessarinModel.h"

namespace {

namespace fs = std::filesystem;

// The repository root, from the environment variable or else the working directory. Without the
// variable the fixtures are found only when the tests start in the root.
fs::path SourceDir() {
  const char* theDir = std::getenv("TESSARIN_SOURCE_DIR");
  return theDir != nullptr ? fs::path(theDir) : fs::current_path();
}

// Binary mode keeps the CR LF line ends of the Genepop fixture on every platform. A file that does
// not open records a failure and yields empty text; the check is needed because empty text is
// detected as kTessarin and would pass the detection test below.
std::string ReadFile(const fs::path& iPath) {
  std::ifstream theFile(iPath, std::ios::binary);
  EXPECT_TRUE(theFile.is_open()) << iPath;
  return {std::istreambuf_iterator<char>(theFile), std::istreambuf_iterator<char>()};
}

std::string Fixture(const std::string& iName) { return ReadFile(SourceDir() / "tests/fixtures/formats" / iName); }

// One fixture and what its import must give. Sizes and names stand in the order of the imported
// table, which differs from the file's order where mIsReordered is true.
struct FixtureCase {
  const char* mFile;
  DataFormat mFormat;
  const char* mTwin;  // the tab-format file it must equal
  std::vector<int> mPopSizes;
  bool mIsReordered;
  // One name per table row, moved along with its row. FSTAT rows get their number in the file,
  // counted before any move.
  std::vector<std::string> mIsolateNames;
  // One name per entry of mPopSizes, numbered from 1 where the file gives no population names.
  std::vector<std::string> mPopNames;
};

// The GenAlEx haploid fixture has its own list instead, because its third name, "h3, dry", holds a
// comma and shows that a quoted cell is not split.
const std::vector<std::string> kHaploidNames = {"h1", "h2", "h3", "h4", "h5", "h6"};
const std::vector<std::string> kDiploidNames = {"d1", "d2", "d3", "d4", "d5"};
const std::vector<std::string> kNumbers3 = {"1", "2", "3"};

// Four files share the twin diploid.txt, so three formats must import to the same bytes. In
// fstat-diploid.dat the names 1, 3, 2, 4, 5 with the sizes 2, 2, 1 mean that file rows 1 and 3
// form population 1, rows 2 and 4 population 2, and row 5 population 3.
const FixtureCase kFixtures[] = {
    // Quoted CSV, regions, coordinates, rows of two populations interleaved.
    {"genalex-haploid.csv",
     DataFormat::kGenalex,
     "haploid.txt",
     {3, 3},
     true,
     {"h1", "h2", "h3, dry", "h4", "h5", "h6"},
     {"North", "South"}},
    // Tab-separated diploid with trailing empty fields on the header lines.
    {"genalex-diploid.txt", DataFormat::kGenalex, "diploid.txt", {2, 2, 1}, false, kDiploidNames, {"P1", "P2", "P3"}},
    // Presence/absence: 0 and 1 are alleles, -1 is missing.
    {"genalex-binary.csv", DataFormat::kGenalex, "binary.txt", {2, 2}, false, {"s1", "s2", "s3", "s4"}, {"a", "b"}},
    // Comma-separated locus names, lowercase pop, 2 digits per allele.
    {"genepop-diploid-2.gen", DataFormat::kGenepop, "diploid.txt", {2, 2, 1}, false, kDiploidNames, kNumbers3},
    // Locus names one per line, POP, 3 digits per allele.
    {"genepop-diploid-3.gen", DataFormat::kGenepop, "diploid.txt", {2, 2, 1}, false, kDiploidNames, kNumbers3},
    // Haploid, 3 digits, CR LF line ends.
    {"genepop-haploid.gen", DataFormat::kGenepop, "haploid.txt", {3, 3}, false, kHaploidNames, {"1", "2"}},
    // Leading zeros left out, populations interleaved; isolates named by file row.
    {"fstat-diploid.dat", DataFormat::kFstat, "diploid.txt", {2, 2, 1}, true, {"1", "3", "2", "4", "5"}, kNumbers3},
    {"fstat-haploid.dat", DataFormat::kFstat, "haploid.txt", {3, 3}, false, {"1", "2", "3", "4", "5", "6"}, {"1", "2"}},
};

TEST(DataFormatsTest, FixturesReadAsTheirTabFormatTwins) {
  for (const FixtureCase& theCase : kFixtures) {
    SCOPED_TRACE(theCase.mFile);
    const std::string theText = Fixture(theCase.mFile);
    EXPECT_EQ(DetectFormat(theText), theCase.mFormat);
    // The import is given the expected format, not the detected one, so a wrong detection fails
    // alone and the import is still checked.
    const ImportedData theData = ImportData(theText, theCase.mFormat);
    EXPECT_EQ(theData.mFormat, theCase.mFormat);
    EXPECT_EQ(theData.mTable, Fixture(theCase.mTwin));
    EXPECT_EQ(theData.mPopSizes, theCase.mPopSizes);
    EXPECT_EQ(theData.mIsReordered, theCase.mIsReordered);
    EXPECT_EQ(theData.mIsolateNames, theCase.mIsolateNames);
    EXPECT_EQ(theData.mPopNames, theCase.mPopNames);
  }
}

// The comparisons with this text are exact: even the space after the last number of a list counts.
std::string Settings(const TessarinModel& iModel) {
  std::ostringstream theSettings;
  iModel.PrintSettings(theSettings);
  return theSettings.str();
}

// LoadDataText returns the import when it converted a foreign file, and nullopt when it took the
// text as the program's own table. Each load gets a new model, so no settings carry over from the
// one before.
TEST(DataFormatsTest, LoadingSetsThePopulationsOfAForeignFileOnly) {
  TessarinModel theModel;
  const auto theImport = LoadDataText(theModel, Fixture("fstat-diploid.dat"), "fstat-diploid.dat");
  ASSERT_TRUE(theImport.has_value());
  EXPECT_EQ(theModel.GetNumRows(), 5u);
  EXPECT_EQ(theModel.GetPloidy(), kPloidy_Diploid);
  // The sizes 2, 2, 1 become the row ranges 1-2, 3-4 and 5 of the reordered table, not of the
  // file.
  EXPECT_EQ(Settings(theModel),
            "There are 2 linkage groups: 1 2 \nThere are 3 populations: 1-2 3-4 5 \nAll datapoints included.\n");
  EXPECT_EQ(DescribeImport(*theImport), "Read as FSTAT: 3 populations, rows of each population brought together");

  TessarinModel theTabModel;
  // This is the very table the FSTAT file was converted to, yet its five rows form one population,
  // since the table itself carries no grouping.
  EXPECT_FALSE(LoadDataText(theTabModel, Fixture("diploid.txt"), "diploid.txt").has_value());
  EXPECT_EQ(Settings(theTabModel),
            "There are 2 linkage groups: 1 2 \nThere is 1 population: 1-5 \nAll datapoints included.\n");

  // A forced format reads the text as that format, even the program's own.
  TessarinModel theForcedModel;
  std::ostringstream theWarnings;
  theForcedModel.SetConsole(theWarnings);
  // By its content this text is GenAlEx, and the name x has no extension, so nullopt here shows
  // that the given format wins over detection.
  EXPECT_FALSE(LoadDataText(theForcedModel, Fixture("genalex-diploid.txt"), "x", DataFormat::kTessarin).has_value());
  TessarinModel theOnePopModel;
  const auto theOnePop = LoadDataText(theOnePopModel, "t\nL\npop\na, 01\nb, 02\n", "x", DataFormat::kGenepop);
  ASSERT_TRUE(theOnePop.has_value());
  EXPECT_EQ(DescribeImport(*theOnePop), "Read as Genepop: 1 population");
  EXPECT_EQ(Settings(theOnePopModel),
            "There is 1 linkage group: 1 \nThere is 1 population: 1-2 \nAll datapoints included.\n");
}

// Every data file of the repository in the program's own format still is one.
TEST(DataFormatsTest, TabFormatFilesOfTheRepositoryAreDetectedAsTheProgramsOwn) {
  std::vector<fs::path> theFiles = {SourceDir() / "examples/haploid.txt", SourceDir() / "examples/diploid.txt"};
  for (const char* theTwin : {"haploid.txt", "diploid.txt", "binary.txt"}) {
    theFiles.push_back(SourceDir() / "tests/fixtures/formats" / theTwin);
  }
  for (const auto& theCase : fs::directory_iterator(SourceDir() / "tests/e2e/cases")) {
    // The sessions that open foreign files are named so, or link the fixtures.
    const fs::path theDir = theCase.path() / "files";
    if (theCase.path().filename().string().find("foreign") != std::string::npos || !fs::is_directory(theDir)) continue;
    for (const auto& theFile : fs::directory_iterator(theDir)) {
      // is_regular_file follows links, so a link to a fixture counts as regular. The second test
      // is what keeps out linked files, which may be in a foreign format.
      if (fs::is_regular_file(theFile.path()) && !fs::is_symlink(theFile.path())) theFiles.push_back(theFile.path());
    }
  }
  // Guards against a loop over almost nothing: with five files listed by hand, at least 16 must
  // have come from the case directories.
  ASSERT_GT(theFiles.size(), 20u);
  for (const fs::path& theFile : theFiles) {
    EXPECT_EQ(DetectFormat(ReadFile(theFile)), DataFormat::kTessarin) << theFile;
  }
}

struct DetectionCase {
  const char* mName;
  const char* mText;
  DataFormat mFormat;
};

// Texts near the border between formats. The row "2 3 14 2" could open an FSTAT file, but it would
// promise three locus names and only one line follows. The counts "1,1" are detected as GenAlEx
// although the import refuses them, so such a sheet is reported as a broken GenAlEx file. The byte
// order mark is a literal of its own, because a hex escape takes in all hex digits after it and
// would swallow the 1.
const DetectionCase kDetectionCases[] = {
    {"numbers", "1\t2\t1\t1\n3\t4\t5\t6\n1\t2\t3\t4\n5\t6\t7\t8\n", DataFormat::kTessarin},
    {"four numbers then a row", "2\t3\t14\t2\n1\t2\t3\t4\n", DataFormat::kTessarin},
    {"a Pop allele", "A\nB\nPop\nC\n", DataFormat::kTessarin},
    {"Genepop past an empty line", "A\nB\n\npop\na, 01\n", DataFormat::kTessarin},
    {"too few lines for GenAlEx", "1\t1\t1\t1\nt\t\t\tA\nS\tP\tL\n", DataFormat::kTessarin},
    // A tab-separated GenAlEx sheet is one even where it is a valid tab table.
    {"tab GenAlEx", "1\t1\t1\t1\nt\t\t\tA\nS\tP\tL\ts\nA\t1\t\t\n", DataFormat::kGenalex},
    {"quoted counts", "\"1\",\"1\",\"1\",\"1\"\nt,,,A\nS,P,L\ns,A,1\n", DataFormat::kGenalex},
    {"CSV with counts but a broken header", "1,1\n", DataFormat::kGenalex},
    {"CSV of words", "a,b\nc,d\n", DataFormat::kTessarin},
    {"Genepop", "t\nL\nPOP\na, 01\n", DataFormat::kGenepop},
    {"Genepop without loci", "t\nPop\na, 01\n", DataFormat::kTessarin},
    {"FSTAT", "1 1 9 1\nL\n1 1\n", DataFormat::kFstat},
    {"byte order mark",
     "\xEF\xBB\xBF"
     "1 1 9 1\nL\n1 1\n",
     DataFormat::kFstat},
    {"empty", "", DataFormat::kTessarin},
};

TEST(DataFormatsTest, DetectionByContent) {
  for (const DetectionCase& theCase : kDetectionCases) {
    EXPECT_EQ(DetectFormat(theCase.mText), theCase.mFormat) << theCase.mName;
  }
}

TEST(DataFormatsTest, KeywordsNameEachFormat) {
  for (const DataFormat theFormat :
       {DataFormat::kTessarin, DataFormat::kGenalex, DataFormat::kGenepop, DataFormat::kFstat}) {
    EXPECT_EQ(FormatFromKeyword(FormatKeyword(theFormat)), theFormat);
  }
  // The spelling used in the error messages is not a keyword; an unknown word gives nullopt, not
  // an error.
  EXPECT_EQ(FormatFromKeyword("GenAlEx"), std::nullopt);
  EXPECT_STREQ(FormatName(DataFormat::kFstat), "FSTAT");
}

// The extension of a file's name, when it names a format, decides it; case
// is ignored, only the last name of a path counts, and other names leave it
// to the content.
TEST(DataFormatsTest, ExtensionsNameTheirFormat) {
  // nullopt means that the name settles nothing. The ending .gz alone does not settle it, only
  // .vcf before it does. A name such as .csv, with nothing before its only dot, has no extension,
  // the same rule as in std::filesystem::path.
  const std::pair<const char*, std::optional<DataFormat>> kNames[] = {
      {"x.gen", DataFormat::kGenepop},
      {"runs/x.genepop", DataFormat::kGenepop},
      {"X.GEN", DataFormat::kGenepop},
      {"x.csv", DataFormat::kGenalex},
      {"Sheet.Csv", DataFormat::kGenalex},
      {"x.dat", DataFormat::kFstat},
      {"x.fstat", DataFormat::kFstat},
      {"x.vcf", DataFormat::kVcf},
      {"x.VCF.GZ", DataFormat::kVcf},
      {"x.bcf", DataFormat::kVcf},
      {"x.gz", std::nullopt},
      {"x.txt", std::nullopt},
      {"x", std::nullopt},
      {"x.gen.txt", std::nullopt},
      {"x.dat/data", std::nullopt},
      {"xgen", std::nullopt},
      {".csv", std::nullopt},
      {"runs/.dat", std::nullopt},
  };
  for (const auto& [theName, theFormat] : kNames) EXPECT_EQ(FormatFromFileName(theName), theFormat) << theName;
}

struct ErrorCase {
  DataFormat mFormat;
  const char* mText;
  const char* mMessage;
};

constexpr DataFormat kGenalex = DataFormat::kGenalex;
constexpr DataFormat kGenepop = DataFormat::kGenepop;
constexpr DataFormat kFstat = DataFormat::kFstat;

const ErrorCase kErrorCases[] = {
    {kGenalex, "1,1\n",
     "GenAlEx file, line 2: expected three header lines: the counts, the population names and the column names"},
    {kGenalex, "1,1,1,1\nt,,,A\nS,P,L\n,,,\n\n",
     "GenAlEx file, line 4: expected one row per sample after the three header lines"},
    {kGenalex, "0,1,1,1\nt,,,A\nS,P,L\ns,A,1\n",
     "GenAlEx file, line 1: expected the number of loci, the number of samples and the number of populations (whole "
     "numbers from 1) in the first three cells"},
    {kGenalex, "1,1,2,1\nt,,,A,B\nS,P,L\ns,A,1\n",
     "GenAlEx file, line 1: expected 2 population sizes (whole numbers from 1) from the fourth cell on"},
    {kGenalex, "1,2,2,1,1\nt,,,A\nS,P,L\ns,A,1\nt,B,2\n",
     "GenAlEx file, line 2: expected 2 population names from the fourth cell on"},
    {kGenalex, "1,2,2,1,1\nt,,,A,A\nS,P,L\ns,A,1\nt,A,2\n",
     "GenAlEx file, line 2: expected a different name for each population, found \"A\" twice"},
    {kGenalex, "2,1,1,1\nt,,,A\nS,P,L1\ns,A,1,2\n",
     "GenAlEx file, line 3: expected the column names: sample, population, then 2 locus names (in diploid data each "
     "followed by an empty column)"},
    {kGenalex, "2,1,1,1\nt,,,A\nS,P,,L2\ns,A,1,2\n",
     "GenAlEx file, line 3: expected the column names: sample, population, then 2 locus names (in diploid data each "
     "followed by an empty column)"},
    {kGenalex, "1,1,1,1\nt,,,A\nS,P,L\ns,B,1\n",
     "GenAlEx file, line 4: expected in the second cell one of the population names of line 2, found \"B\""},
    {kGenalex, "1,1,1,1\nt,,,A\nS,P,L\ns,A,1.5\n",
     "GenAlEx file, line 4: expected an allele (letters and digits, 0 for missing) in cell 3, found \"1.5\""},
    {kGenalex, "2,1,1,1\nt,,,A\nS,P,L1,L2\ns,A,1\n",
     "GenAlEx file, line 4: expected an allele (letters and digits, 0 for missing) in cell 4, found an empty cell"},
    // -1 marks a missing allele only in presence/absence data.
    {kGenalex, "1,2,1,2\nt,,,A\nS,P,L\ns,A,120\nt,A,-1\n",
     "GenAlEx file, line 5: expected an allele (letters and digits, 0 for missing) in cell 3, found \"-1\""},
    {kGenalex, "1,2,1,2\nt,,,A\nS,P,L\ns,A,1\n",
     "GenAlEx file, line 1: expected 2 sample rows as the second cell says, found 1"},
    {kGenalex, "1,2,2,1,1\nt,,,A,B\nS,P,L\ns,A,1\nt,A,2\n",
     "GenAlEx file, line 1: expected 1 rows of population \"A\" as cell 4 says, found 2"},
    {kGenalex, "1,1,1,1\nt,,,A\nS,P,L\n\"s,A,1\n", "GenAlEx file, line 4: expected a closing quote in the quoted cell"},
    {kGenepop, "", "Genepop file, line 1: expected a line Pop before the first individual"},
    {kGenepop, "t\nL1\n", "Genepop file, line 3: expected a line Pop before the first individual"},
    {kGenepop, "t\npop\na, 01\n", "Genepop file, line 2: expected locus names between the title and the first Pop"},
    {kGenepop, "t\nL\npop\n\npop\na, 01\n", "Genepop file, line 5: expected an individual after the Pop of line 3"},
    {kGenepop, "t\nL\npop\na, 01\npop\n", "Genepop file, line 6: expected an individual after the Pop of line 5"},
    {kGenepop, "t\nL\npop\na 01\n",
     "Genepop file, line 4: expected an individual: a name, a comma, then its genotypes"},
    {kGenepop, "t\nL1,L2\npop\na, 01\n",
     "Genepop file, line 4: expected one genotype per locus (2) after the comma, found 1"},
    {kGenepop, "t\nL\npop\na, 01x1\n",
     "Genepop file, line 4: expected a genotype of 2 or 3 digits per allele (such as 09, 009, 0913 or 009013), found "
     "\"01x1\""},
    {kGenepop, "t\nL\npop\na, 12345\n",
     "Genepop file, line 4: expected a genotype of 2 or 3 digits per allele (such as 09, 009, 0913 or 009013), found "
     "\"12345\""},
    {kGenepop, "t\nL\npop\na, 0101\nb, 010101\n",
     "Genepop file, line 5: expected a genotype of 4 digits like the first one (line 4), found \"010101\""},
    {kFstat, "",
     "FSTAT file, line 1: expected four whole numbers: the number of populations, the number of loci, the "
     "highest allele number (all from 1) and the digits per allele"},
    {kFstat, "2 1 9\nL\n1 11\n",
     "FSTAT file, line 1: expected four whole numbers: the number of populations, the number of loci, the highest "
     "allele number (all from 1) and the digits per allele"},
    {kFstat, "1 1 9 4\nL\n1 11\n", "FSTAT file, line 1: expected 1, 2 or 3 digits per allele, found 4"},
    {kFstat, "1 3 9 1\nL1\nL2\n", "FSTAT file, line 4: expected 3 locus names, one per line, after the first line"},
    {kFstat, "1 1 9 1\nL\n", "FSTAT file, line 3: expected one row per individual after the locus names"},
    {kFstat, "1 2 9 1\nL1\nL2\n1 11\n",
     "FSTAT file, line 4: expected a population number and one genotype per locus (3 numbers), found 2"},
    {kFstat, "1 1 9 1\nL\n2 11\n", "FSTAT file, line 3: expected a population number from 1 to 1, found \"2\""},
    {kFstat, "1 1 9 1\nL\n1 111\n",
     "FSTAT file, line 3: expected a genotype of at most 2 digits (1 per allele), found \"111\""},
    {kFstat, "1 1 9 1\nL\n\n1 1-\n",
     "FSTAT file, line 4: expected a genotype of at most 2 digits (1 per allele), found \"1-\""},
    {kFstat, "1 1 5 1\nL\n1 16\n",
     "FSTAT file, line 3: expected alleles up to the highest allele number 5 of line 1, found 6"},
};

TEST(DataFormatsTest, MalformedFilesNameTheFormatTheLineAndWhatWasExpected) {
  for (const ErrorCase& theCase : kErrorCases) {
    try {
      ImportData(theCase.mText, theCase.mFormat);
      ADD_FAILURE() << "no error for " << theCase.mText;
    } catch (const yarl::ParseError& theError) {
      EXPECT_STREQ(theError.what(), theCase.mMessage) << theCase.mText;
    }
  }
}

TEST(DataFormatsTest, AFailedLoadThrowsWithoutSettingPopulations) {
  TessarinModel theModel;
  // The name and the text both say FSTAT, and the genotype 16 holds allele 6, beyond the highest
  // number 5 of the first line.
  EXPECT_THROW(LoadDataText(theModel, "1 1 5 1\nL\n1 16\n", "x.dat"), yarl::ParseError);
  // The ploidy must stay unset; a successful load of diploid data sets kPloidy_Diploid.
  EXPECT_EQ(theModel.GetPloidy(), kPloidy_None);
}

}  // namespace

// After the population sizes the counts line may give the number of regions and their sizes, and
// the names line an empty cell and the region names. In the first case 2, 2, 1 is two regions of 2
// and 1 populations: East holds A and B, West holds C. In the second, 2, 3, 1 counts samples: A
// and B have 2 + 1 = 3, C has 1. Regions are matched in the header's order A, B, C and returned in
// the imported order.
TEST(DataFormatsTest, GenalexRegionsNameTheRegionOfEachPopulation) {
  // Three populations A (2 samples), B (1), C (1); rows of C come first, so
  // the populations are imported in the order C, A, B.
  const std::string theRows = "Sample,Pop,L1\ns1,C,1\ns2,A,1\ns3,A,2\ns4,B,2\n";
  const struct {
    const char* mHeader;
    // Empty when the file has no regions or they do not fit; the file is then still read, without
    // an error.
    std::vector<std::string> mRegions;  // in the imported order C, A, B
  } kCases[] = {
      {"1,4,3,2,1,1,2,2,1\nt,,,A,B,C,,East,West\n", {"West", "East", "East"}},  // sizes in populations
      {"1,4,3,2,1,1,2,3,1\nt,,,A,B,C,,East,West\n", {"West", "East", "East"}},  // sizes in samples
      {"1,4,3,2,1,1,,2,3,1\nt,,,A,B,C,,East,West\n", {"West", "East", "East"}},  // after an empty cell
      {"1,4,3,2,1,1,1,4\nt,,,A,B,C,,All\n", {"All", "All", "All"}},
      {"1,4,3,2,1,1\nt,,,A,B,C\n", {}},                                        // no regions
      {"1,4,3,2,1,1,2,2,3\nt,,,A,B,C,,East,West\n", {}},                       // sizes that fit nothing
      {"1,4,3,2,1,1,2,2,1\nt,,,A,B,C,,East\n", {}},                            // a name missing
      {"1,4,3,2,1,1,2,1,3\nt,,,A,B,C,,East,West\n", {}},                       // a population split
  };
  // Among the cases without a result, the sizes 2 and 3 add up to 5, neither the 3 populations nor
  // the 4 samples. The sizes 1 and 3 do add up to 4 samples, but the first region would end after
  // one of the two samples of A.
  for (const auto& c : kCases) {
    const ImportedData theData = ImportData(std::string(c.mHeader) + theRows, DataFormat::kGenalex);
    EXPECT_EQ(theData.mPopNames, (std::vector<std::string>{"C", "A", "B"}));
    EXPECT_EQ(theData.mRegionOfPop, c.mRegions) << c.mHeader;
  }
}
