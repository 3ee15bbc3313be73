// The table of a result file, as --table-only keeps it.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "runs/ResultTable.h"

// Each case gives a whole result file as text and the table expected out of it. A field count is
// the number of tabs plus one, which is why a trailing tab adds an empty field.
TEST(ResultTableTest, TheHeaderRowAndTheRowsAlone) {
  struct Case {
    const char* mName;
    const char* mText;
    std::optional<std::string> mTable;
  };
  // With "h\ta", "1\t2", "note", "3\t4" the table stops at "note", which has one field instead of
  // two, and the later two-field row is not picked up again. A three-field line further down
  // outranks two-field rows above it, even when it stands alone.
  const Case kCases[] = {
      {"settings, then a short key-value table, then the widest",
       "Title:\n------\n\nThere is 1 population: 1-4 \n\nIso   Loci:    1\n\n---\n\nRandomizations\t0\n\n"
       "Pop\tN\tMLG\n1\t4\t2\nTotal\t4\t2\n",
       "Pop\tN\tMLG\n1\t4\t2\nTotal\t4\t2\n"},
      {"blank lines between rows left out; a last row of as many fields kept",
       "x\n---\n\nReplicate\tA\tB\n\nObserved\t1\t2\n1\t3\t4\n\nP_Values\t0.5\t1\n",
       "Replicate\tA\tB\nObserved\t1\t2\n1\t3\t4\nP_Values\t0.5\t1\n"},
      {"rows end where the number of fields changes", "---\nh\ta\n1\t2\nnote\n3\t4\n", "h\ta\n1\t2\n"},
      {"the first of the widest lines heads the table", "---\nh\ta\n1\t2\nwide\t1\t2\n", "wide\t1\t2\n"},
      {"a trailing tab counts as a field", "---\nh\t1&2\t\nObserved\t0.5\t\n", "h\t1&2\t\nObserved\t0.5\t\n"},
      {"the last separator closes the settings", "---\nfirst\tx\n---\nTheta:\t0.5\n", "Theta:\t0.5\n"},
      {"no settings block: no table", "#NEXUS\nBEGIN DATA;\n", std::nullopt},
      {"a separator but no tab: no table", "Settings\n---\n\nnothing here\n", std::nullopt},
      {"a line of dashes that is an underline is no separator", "Title\n-----\na\tb\n", std::nullopt},
  };
  for (const Case& theCase : kCases) EXPECT_EQ(ResultTableOf(theCase.mText), theCase.mTable) << theCase.mName;
}
