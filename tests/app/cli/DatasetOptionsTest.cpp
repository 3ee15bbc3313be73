/*
 * Checks that ParseSizeList turns comma-separated positive whole numbers into a vector in the
 * order given, and that it answers other text with a UsageError naming the option and quoting the
 * text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/DatasetOptions.h"
#include "cli/UsageError.h"

namespace {

TEST(DatasetOptionsTest, SizeListsAreWholePositiveNumbersSeparatedByCommas) {
  EXPECT_EQ(ParseSizeList("3,2,3", "--x"), (std::vector<int>{3, 2, 3}));
  EXPECT_EQ(ParseSizeList("40", "--x"), (std::vector<int>{40}));
  // Nine digits are the longest size accepted here; the ten of 1234567890 below are refused
  // although that number would fit a 32-bit int.
  EXPECT_EQ(ParseSizeList("999999999", "--x"), (std::vector<int>{999999999}));
  for (const std::string theBad : {"", ",", "3,", ",3", "3,,2", "0", "3,0", "-3", "3 ,2", " 3", "3.5", "x",
                                   "1234567890", "99999999999999999999"}) {
    try {
      ParseSizeList(theBad, "--populations");
      ADD_FAILURE() << "accepted '" << theBad << "'";
    } catch (const UsageError& theError) {
      EXPECT_EQ(std::string(theError.what()), "--populations: '" + theBad + "' is not a list of sizes such as 3,2,3");
    }
  }
}

}  // namespace
