// Reading clean data straight from the text against the character scanner:
// the same table, the same warnings and the same errors for every text.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Error.h"
#include "ModelFixtures.h"
#include "data/TessarinModel.h"

namespace {

// What one load leaves to compare. After a parse error mCells stays empty and mError holds the
// message; after a good load mError is empty.
struct LoadResult {
  std::vector<std::vector<std::string>> mCells;
  std::string mConsole;
  std::string mError;
};

// Uses a fresh model for each call, so nothing carries over between the two readers. The reader is
// chosen before ParseInput, and the console stream is declared before the model so that it
// outlives it.
LoadResult Load(const std::string& iText, bool iUseReference) {
  LoadResult theResult;
  std::ostringstream theConsole;
  TessarinModel theModel;
  theModel.SetConsole(theConsole);
  theModel.UseReferenceComputation(iUseReference);
  std::istringstream theInput(iText);
  try {
    theModel.ParseInput(theInput, "test.txt");
    theResult.mCells = CellTexts(theModel);
  } catch (const yarl::ParseError& theError) {
    theResult.mError = theError.what();
  }
  // Read after the catch, so warnings printed before an error are compared too.
  theResult.mConsole = theConsole.str();
  return theResult;
}

}  // namespace

TEST(FastParserTest, SameTableWarningsAndErrorsAsTheScanner) {
  const char* const kTexts[] = {
      "1\t2\n3\t4\n",
      "1\t2\n3\t4",
      "1\t2\n3\t4\n\n5\t6\n",
      "a1\t?\n-\tBB\n",
      "1/2\t?/3\n4/4\t-/-\n",
      "1/2\t3/4\n5/6\t7\n",
      "1\t2\n3\t4\t5\n",
      "1\t2\n3\n",
      "1\t2\n 3\t4\n",
      "1\t2 \n3\t4\n",
      "1\t2\r\n3\t4\r\n",
      "1\t2\r3\t4\n",
      "1\t2\n\r3\t4\n\r",
      "1\t2\t\n3\t4\n",
      "1\t\t2\n3\t\t4\n",
      "1\t2\n3\t4*\n",
      "1\t2\n3\t?\?\n",
      "1/2\t3/4\n1/2/3\t3/4\n",
      "1\t2\n1/2\t3\n",
      "\r1\t2\n",
      "1234567890ab\tx\n1\ty\n",
  };
  // The first load, with the reference computation, sets the expectation. The texts include
  // refused ones, where both readers must fail with the same message.
  for (const char* theText : kTexts) {
    SCOPED_TRACE(theText);
    const LoadResult thePlain = Load(theText, true);
    const LoadResult theFast = Load(theText, false);
    EXPECT_EQ(thePlain.mCells, theFast.mCells);
    EXPECT_EQ(thePlain.mConsole, theFast.mConsole);
    EXPECT_EQ(thePlain.mError, theFast.mError);
  }
}
