/*
 * Checks how output names are formed from a data file's path, how a path is split into folder and
 * name, and when two paths mean the same file. The name cases are rows of a table run through one
 * loop. The files named need not exist, since only their paths matter here.
 */
#include <gtest/gtest.h>

#include <string>

#include "FilePaths.h"

namespace {

TEST(FilePathsTest, OutputNamesAreWhole) {
  struct NameCase {
    const char* dataPath;
    const char* suffix;
    // True appends the suffix to the full name, as in "pop.txt.plot"; false first removes the
    // extension, giving "pop.stats". A leading dot starts no extension, so ".gz" becomes
    // ".gz.stats".
    bool keepExt;
    const char* expected;
  };
  const NameCase kCases[] = {
      {"pop.txt", ".stats", false, "pop.stats"},
      {"pop.txt", ".plot", true, "pop.txt.plot"},
      {"pop", ".stats", false, "pop.stats"},
      {"d.x/pop", ".stats", false, "d.x/pop.stats"},  // the folder's dot is no extension
      {"d.x/pop.txt", ".paup", false, "d.x/pop.paup"},
      {"/a/b/.hidden", ".part", true, "/a/b/.hidden.part"},
      // Long names are kept whole: results of files that differ only at the end never collide.
      {"wheat_rust_field_survey_2024_plateA_chr1.vcf", ".stats", false,
       "wheat_rust_field_survey_2024_plateA_chr1.stats"},
      {"wheat_rust_field_survey_2024_plateA_chr2.vcf", ".windows", false,
       "wheat_rust_field_survey_2024_plateA_chr2.windows"},
      {"a_very_long_folder_name_of_more_than_31/abcdefghijklmnopqrstuvwxyz1234.txt", ".stats", false,
       "a_very_long_folder_name_of_more_than_31/abcdefghijklmnopqrstuvwxyz1234.stats"},
      {"abcdefghijklmnopqrstuvwxyz1234.txt", ".theta", true, "abcdefghijklmnopqrstuvwxyz1234.txt.theta"},
      {"dir/", ".stats", false, "dir/.stats"},
      {"d/snps.vcf.gz", ".stats", false, "d/snps.stats"},  // a compressed file's two extensions count as one
      {"snps.vcf.gz", ".plot", true, "snps.vcf.gz.plot"},
      {"snps.gz", ".stats", false, "snps.stats"},
      {"SNPS.VCF.GZ", ".stats", false, "SNPS.stats"},
      {".gz", ".stats", false, ".gz.stats"},
  };
  for (const NameCase& theCase : kCases) {
    EXPECT_EQ(yarl::FormOutputName(theCase.dataPath, theCase.suffix, theCase.keepExt), theCase.expected)
        << theCase.dataPath;
  }
}

TEST(FilePathsTest, SplitFolder) {
  // Filled beforehand to show that both results are overwritten, even when the folder comes out
  // empty. The folder keeps its final slash, so folder and name joined give the path again.
  std::string theFolder = "x";
  std::string theName = "x";
  yarl::SplitFolder("a/b/c.txt", theFolder, theName);
  EXPECT_EQ(theFolder, "a/b/");
  EXPECT_EQ(theName, "c.txt");
  yarl::SplitFolder("c.txt", theFolder, theName);
  EXPECT_EQ(theFolder, "");
  EXPECT_EQ(theName, "c.txt");
}

// The folder does not exist, so the answer has to come from the paths themselves, with "." and
// "y/.." resolved. Names that differ only in their extension are different files.
TEST(FilePathsTest, SameFile) {
  EXPECT_TRUE(yarl::IsSameFile("no_such_dir/x.txt", "no_such_dir/./x.txt"));
  EXPECT_TRUE(yarl::IsSameFile("no_such_dir/x.txt", "no_such_dir/y/../x.txt"));
  EXPECT_FALSE(yarl::IsSameFile("no_such_dir/x.txt", "no_such_dir/x.stats"));
}

}  // namespace
