/*
 * Picks the rows to keep by walking each population in turn and recording the first row of each
 * group met there.
 */
#include "clonality/FirstOfEachGroup.h"

#include <unordered_set>

#include "Assert.h"

KeptIsolates FirstOfEachGroup(const Partition& iPops, const std::vector<unsigned int>& iGroupOfRow) {
  YARL_ASSERT(iPops.GetNumElements() == static_cast<int>(iGroupOfRow.size()));
  KeptIsolates theKept;
  for (int p = 0; p < iPops.GetNumParts(); ++p) {
    int theFirst = 0;
    int theLast = 0;
    iPops.GetBounds(p, theFirst, theLast);
    // Starts empty for each population, so a group kept in one is kept again in the next.
    std::unordered_set<unsigned int> theSeen;
    int theNumKept = 0;
    for (int r = theFirst; r <= theLast; ++r) {
      if (theSeen.insert(iGroupOfRow[static_cast<std::size_t>(r)]).second) {
        theKept.mRows.push_back(static_cast<unsigned int>(r));
        ++theNumKept;
      }
    }
    theKept.mPopSizes.push_back(theNumKept);
  }
  return theKept;
}
