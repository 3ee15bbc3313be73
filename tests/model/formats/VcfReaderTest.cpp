// The VCF/BCF reader: genotypes of every kind the GT field writes, the same
// data from plain, bgzip-compressed and BCF files, the table the import
// builds, and an error naming chromosome and position for each fault.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Error.h"
#include "formats/DataFormats.h"
#include "formats/VcfReader.h"
#include "formats/VcfWriter.h"

namespace {

namespace fs = std::filesystem;

// What a read handed over: the samples (and how often), the sites and their alleles.
struct ReadResult {
  VcfSamples mSamples;
  int mSampleCalls = 0;
  bool mSamplesCameFirst = true;
  std::vector<std::string> mSites;  // "chrom:position:alleles"
  std::vector<std::vector<int>> mAlleles;
};

ReadResult Read(const std::string& iPath, VcfNotes* oNotes = nullptr) {
  ReadResult theResult;
  ReadVcf(
      iPath,
      [&](const VcfSamples& iSamples) {
        theResult.mSamples = iSamples;
        ++theResult.mSampleCalls;
      },
      [&](const VcfSite& iSite, std::span<const int> iAlleles) {
        if (theResult.mSampleCalls == 0) theResult.mSamplesCameFirst = false;
        theResult.mSites.push_back(iSite.mChrom + ":" + std::to_string(iSite.mPosition) + ":" +
                                   std::to_string(iSite.mAlleleCount));
        theResult.mAlleles.emplace_back(iAlleles.begin(), iAlleles.end());
      },
      oNotes);
  return theResult;
}

class VcfReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mDir = fs::temp_directory_path() /
           ("tessarin-vcf-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(mDir);
    fs::create_directories(mDir);
  }
  void TearDown() override { fs::remove_all(mDir); }

  std::string Write(const std::string& iName, const std::string& iText) const {
    const std::string thePath = (mDir / iName).string();
    WriteTextFile(thePath, iText);
    return thePath;
  }

  // The text as plain VCF, bgzip-compressed VCF and BCF, the last two named
  // as if they were something else: the content decides.
  std::vector<std::string> ThreeKinds(const std::string& iText) const {
    const std::string thePlain = Write("plain.vcf", iText);
    const std::string theBgzip = (mDir / "bgzip.txt").string();
    const std::string theBcf = (mDir / "binary.vcf").string();
    CopyVcf(thePlain, theBgzip, "wz");
    CopyVcf(thePlain, theBcf, "wb");
    return {thePlain, theBgzip, theBcf};
  }

  fs::path mDir;
};

const std::vector<std::string> kSamples = {"s1", "s2", "s3", "s4"};

}  // namespace

// Phased and unphased, missing and half-missing calls, a multi-allelic site,
// two chromosomes, GT beside another field; a lone "." is a missing diploid cell.
TEST_F(VcfReaderTest, DiploidGenotypesAreTheSameFromPlainBgzipAndBcf) {
  const std::string theText = VcfText(kSamples, {{"chr1", 100, "C", {"0/0", "0|1", "1/0", "1|1"}},
                                                 {"chr1", 250, "C,G", {"2/1", "./.", "0/.", ".|2"}},
                                                 {"chr2", 7, "C", {".:3", "1/1:4", "0/0:.", "0/1:9"}, "GT:DP"}});
  for (const std::string& thePath : ThreeKinds(theText)) {
    SCOPED_TRACE(thePath);
    EXPECT_TRUE(IsVcfFile(thePath));
    const ReadResult theResult = Read(thePath);
    EXPECT_EQ(theResult.mSampleCalls, 1);
    EXPECT_TRUE(theResult.mSamplesCameFirst);
    EXPECT_EQ(theResult.mSamples.mNames, kSamples);
    EXPECT_EQ(theResult.mSamples.mPloidy, 2);
    EXPECT_EQ(theResult.mSites, (std::vector<std::string>{"chr1:100:2", "chr1:250:3", "chr2:7:2"}));
    EXPECT_EQ(theResult.mAlleles,
              (std::vector<std::vector<int>>{
                  {0, 0, 0, 1, 0, 1, 1, 1}, {1, 2, -1, -1, 0, -1, 2, -1}, {-1, -1, 1, 1, 0, 0, 0, 1}}));
  }
}

TEST_F(VcfReaderTest, HaploidGenotypes) {
  const std::string theText =
      VcfText({"a", "b", "c"}, {{"1", 5, "C,G,T", {"0", "3", "."}}, {"1", 9, "C", {"1", ".", "0"}}});
  for (const std::string& thePath : ThreeKinds(theText)) {
    SCOPED_TRACE(thePath);
    const ReadResult theResult = Read(thePath);
    EXPECT_EQ(theResult.mSamples.mPloidy, 1);
    EXPECT_EQ(theResult.mAlleles, (std::vector<std::vector<int>>{{0, 3, -1}, {1, -1, 0}}));
  }
}

// Records of lone "." cells fit any ploidy: those before the first call wait
// for it; a file of nothing else is read as haploid.
TEST_F(VcfReaderTest, RecordsOfLoneMissingCellsTakeTheFilesPloidy) {
  const ReadResult theDiploid =
      Read(Write("d.vcf", VcfText({"a", "b"}, {{"1", 1, "C", {".", "."}}, {"1", 2, "C", {"0/1", "."}}})));
  EXPECT_EQ(theDiploid.mSamples.mPloidy, 2);
  EXPECT_TRUE(theDiploid.mSamplesCameFirst);
  EXPECT_EQ(theDiploid.mSites, (std::vector<std::string>{"1:1:2", "1:2:2"}));
  EXPECT_EQ(theDiploid.mAlleles, (std::vector<std::vector<int>>{{-1, -1, -1, -1}, {0, 1, -1, -1}}));
  const ReadResult theUnknown = Read(Write("u.vcf", VcfText({"a"}, {{"1", 1, "C", {"."}}})));
  EXPECT_EQ(theUnknown.mSamples.mPloidy, 1);
  EXPECT_EQ(theUnknown.mAlleles, (std::vector<std::vector<int>>{{-1}}));
}

// The import is the program's own table: allele numbers as alleles, "?" for
// missing, one row per sample, one population.
TEST_F(VcfReaderTest, ImportGivesTheTabTableOfAlleleNumbers) {
  const std::string thePath =
      Write("x.vcf", VcfText({"a", "b"}, {{"1", 1, "C,G", {"2/0", "./1"}}, {"2", 1, "C", {"1|1", "."}}}));
  const ImportedData theData = ImportVcfFile(thePath);
  EXPECT_EQ(theData.mFormat, DataFormat::kVcf);
  EXPECT_EQ(theData.mTable, "0/2\t1/1\n1/?\t?/?\n");
  EXPECT_EQ(theData.mIsolateNames, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(theData.mPopSizes, std::vector<int>{2});
  EXPECT_EQ(theData.mPopNames, std::vector<std::string>{"1"});
}

TEST_F(VcfReaderTest, FaultsAreErrorsNamingChromosomeAndPosition) {
  const std::string theHeader2 = VcfText({"a", "b"}, {});
  const std::string theRecord = "\t.\tA\tC\t.\t.\t.\tGT";
  struct ErrorCase {
    const char* mName;
    std::string mText;
    std::string mMessage;
  };
  const ErrorCase kCases[] = {
      {"no GT", VcfText({"a", "b"}, {{"1", 5, "C", {"3", "4"}, "DP"}}),
       "VCF file, chromosome 1, position 5: the record has no genotypes (GT)"},
      {"mixed ploidy among samples", VcfText({"a", "b"}, {{"1", 5, "C", {"0/1", "1"}}}),
       "VCF file, chromosome 1, position 5: samples of mixed ploidy"},
      {"mixed ploidy among records", VcfText({"a", "b"}, {{"1", 5, "C", {"0/1", "1/1"}}, {"2", 9, "C", {"0", "1"}}}),
       "VCF file, chromosome 2, position 9: ploidy 1 where the first records have 2"},
      {"triploid", VcfText({"a", "b"}, {{"1", 5, "C", {"0/1/1", "0/0/0"}}}),
       "VCF file, chromosome 1, position 5: ploidy 3 (only 1 or 2)"},
      {"allele beyond the site's", VcfText({"a", "b"}, {{"1", 5, "C", {"0/1", "0/2"}}}),
       "VCF file, chromosome 1, position 5: a genotype names an allele beyond the site's 2"},
      {"fewer samples than the header", theHeader2 + "1\t5" + theRecord + "\t0/1\n",
       "VCF file, chromosome 1, position 5: the line has 10 columns where the header's 2 samples need 11"},
      {"more samples than the header", theHeader2 + "1\t5" + theRecord + "\t0/1\t0/0\t1/1\n",
       "VCF file, chromosome 1, position 5: the line has 12 columns where the header's 2 samples need 11"},
      {"malformed position", theHeader2 + "1\tfive" + theRecord + "\t0/1\t0/1\n",
       "VCF file, chromosome 1, position five: the line cannot be read as a VCF record"},
      {"no samples", "##fileformat=VCFv4.2\n#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\n1\t5\t.\tA\tC\t.\t.\t.\n",
       "VCF file: the header names no sample"},
      {"FORMAT without samples", VcfText({}, {{"1", 5, "C", {}}}),
       "VCF file: the #CHROM line has a FORMAT column but no sample after it: a dataset needs the samples' columns"},
      {"a sample named twice", VcfText({"a", "b", "a"}, {{"1", 5, "C", {"0/1", "0/0", "1/1"}}}),
       "VCF file: the #CHROM line names sample a twice (columns 10 and 12): give every sample a name of its own"},
      {"no #CHROM line", "##fileformat=VCFv4.2\n1\t5\t.\tA\tC\t.\t.\t.\tGT\t0\n",
       "VCF file: the header has no #CHROM line (the line of the column names after the ## lines)"},
      {"no records", theHeader2, "VCF file: the file has no records"},
      {"no VCF", "1\t2\n", "VCF file: the file is no VCF or BCF file"},
  };
  for (const ErrorCase& theCase : kCases) {
    SCOPED_TRACE(theCase.mName);
    const std::string thePath = Write("bad.vcf", theCase.mText);
    try {
      ImportVcfFile(thePath);
      ADD_FAILURE() << "no error";
    } catch (const yarl::ParseError& theError) {
      EXPECT_EQ(std::string(theError.what()), theCase.mMessage);
    }
  }
  EXPECT_FALSE(IsVcfFile(Write("tab.txt", "1\t2\n")));
  EXPECT_FALSE(IsVcfFile((mDir / "absent.vcf").string()));
  EXPECT_THROW(Read((mDir / "absent.vcf").string()), yarl::FileOpenError);
}

// The faults that survive a copy to BCF are found there too.
TEST_F(VcfReaderTest, FaultsOfABcfFile) {
  const std::string thePlain =
      Write("p.vcf", VcfText({"a", "b"}, {{"1", 5, "C", {"0/1", "1/1"}}, {"1", 8, "C", {"0/1", "1"}}}));
  const std::string theBcf = (mDir / "p.bcf").string();
  CopyVcf(thePlain, theBcf, "wb");
  try {
    Read(theBcf);
    ADD_FAILURE() << "no error";
  } catch (const yarl::ParseError& theError) {
    EXPECT_EQ(std::string(theError.what()), "VCF file, chromosome 1, position 8: samples of mixed ploidy");
  }
}

// A bgzip-compressed file (VCF or BCF) cut short lacks its end block: the
// error says the file is cut, after the last record read where htslib read
// any, whether the cut falls within a block or between blocks.
TEST_F(VcfReaderTest, CutCompressedFilesAreSaidToBeCutShort) {
  std::vector<TestVcfRecord> theRecords;
  for (long long p = 1; p <= 20000; ++p) theRecords.push_back({"1", p, "C", {p % 3 == 0 ? "0/1" : "1/1", "0/0"}});
  const std::string thePlain = Write("long.vcf", VcfText({"a", "b"}, theRecords));
  const std::string theEnd = "(a bgzip-compressed file that lacks its end block): copy or download it again whole";
  for (const char* theMode : {"wz", "wb"}) {
    SCOPED_TRACE(theMode);
    const std::string theCopy = (mDir / "long.copy").string();
    CopyVcf(thePlain, theCopy, theMode);
    // The end block is the last 28 bytes: cut it alone, then within the data.
    const std::uintmax_t theSize = fs::file_size(theCopy);
    for (const std::uintmax_t theKept : {theSize - 28, theSize / 2, theSize * 3 / 4}) {
      const fs::path theCut = mDir / "cut.copy";
      fs::copy_file(theCopy, theCut, fs::copy_options::overwrite_existing);
      fs::resize_file(theCut, theKept);
      try {
        Read(theCut.string());
        ADD_FAILURE() << "no error at " << theKept;
      } catch (const yarl::ParseError& theError) {
        const std::string theMessage = theError.what();
        EXPECT_TRUE(theMessage.starts_with("VCF file: the file is cut short ") && theMessage.ends_with(theEnd))
            << theMessage;
        if (theKept == theSize - 28) {
          EXPECT_TRUE(theMessage.starts_with("VCF file: the file is cut short after chromosome 1, position 20000 "))
              << theMessage;
        }
      }
    }
  }
}

// Unusual records are read and counted: a symbolic allele is an allele, a
// call of *, <*> or <NON_REF> is missing (a diploid cell's missing allele
// last), records out of order or repeated are loci in file order.
TEST_F(VcfReaderTest, UnusualRecordsAreReadAndNoted) {
  const std::string theText = VcfText({"a", "b", "c"}, {{"2", 50, "<DEL>", {"0/1", "1/1", "0/0"}},
                                                        {"2", 40, "C,*", {"2/1", "0/2", "2/2"}},
                                                        {"2", 40, "<*>", {"0/1", "0/0", "1/1"}},
                                                        {"1", 7, "<NON_REF>,C", {"1/2", "0/0", "2/2"}},
                                                        {"2", 60, "G,<INS>", {"0/2", "1/1", "0/0"}}});
  for (const std::string& thePath : ThreeKinds(theText)) {
    SCOPED_TRACE(thePath);
    VcfNotes theNotes;
    const ReadResult theResult = Read(thePath, &theNotes);
    EXPECT_EQ(theResult.mSites, (std::vector<std::string>{"2:50:2", "2:40:3", "2:40:2", "1:7:3", "2:60:3"}));
    EXPECT_EQ(theResult.mAlleles, (std::vector<std::vector<int>>{{0, 1, 1, 1, 0, 0},
                                                                  {1, -1, 0, -1, -1, -1},
                                                                  {0, -1, 0, 0, -1, -1},
                                                                  {2, -1, 0, 0, 2, 2},
                                                                  {0, 2, 1, 1, 0, 0}}));
    EXPECT_EQ(theNotes.mSymbolic, 2);
    EXPECT_EQ(theNotes.mUnspecified, 3);
    EXPECT_EQ(theNotes.mUnordered, 2);  // 2:40 after 2:50; chromosome 2 again after 1
    EXPECT_EQ(theNotes.mRepeated, 1);
  }
  EXPECT_EQ(DescribeVcfNotes(VcfNotes{}), std::vector<std::string>{});
  EXPECT_EQ(DescribeVcfNotes(VcfNotes{1, 0, 0, 3}),
            (std::vector<std::string>{"VCF file: 1 record with a symbolic ALT allele such as <DEL>: each such allele "
                                      "is read as an allele of its site",
                                      "VCF file: 3 records at the position of the record before: each is read as a "
                                      "locus of its own"}));
}

// Positions of 0 and beyond 2^31 are read as they are written.
TEST_F(VcfReaderTest, PositionsOfZeroAndBeyondTwoToThe31) {
  const std::string thePlain = Write(
      "p.vcf", VcfText({"a"}, {{"1", 0, "C", {"0"}}, {"1", 3000000000LL, "C", {"1"}}, {"1", 2147483648LL, "C", {"1"}}}));
  const ReadResult theResult = Read(thePlain);
  EXPECT_EQ(theResult.mSites, (std::vector<std::string>{"1:0:2", "1:3000000000:2", "1:2147483648:2"}));
}
