// AlleleCodes: codes by first appearance, the text of each code, and the
// codes in the order of their texts.
#include "data/AlleleCodes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ModelFixtures.h"

TEST(AlleleCodesTest, CodesKeepTheirTextsAndSortByThem) {
  // Locus 1 meets 9, 100, 10 in that order; "?" is missing.
  const auto theModel = LoadModel("9/100\t1/1\n10/?\t1/2\n100/9\t2/2\n");
  const AlleleCodes theCodes(*theModel);
  ASSERT_EQ(theCodes.NumAlleles(0), 3u);
  EXPECT_EQ(theCodes.Allele(0, 0, 0), 0u);
  EXPECT_EQ(theCodes.Allele(0, 0, 1), 1u);
  EXPECT_EQ(theCodes.Allele(2, 0, 0), 1u);
  EXPECT_EQ(theCodes.Allele(1, 0, 1), AlleleCodes::kMissing);
  EXPECT_TRUE(theCodes.IsMissing(1, 0));
  EXPECT_EQ(theCodes.Text(0, 0), "9");
  EXPECT_EQ(theCodes.Text(0, 1), "100");
  EXPECT_EQ(theCodes.Text(0, 2), "10");
  // Byte order of the texts: "10" < "100" < "9".
  EXPECT_EQ(theCodes.CodesInTextOrder(0), (std::vector<std::uint32_t>{2, 1, 0}));
  EXPECT_EQ(theCodes.CodesInTextOrder(1), (std::vector<std::uint32_t>{0, 1}));
}
