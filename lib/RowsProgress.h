// RowsProgress: one progress count over several rows of work that each
// report their own progress from 1 to the same total: row r's step i is
// told as step r * total + i of rows * total.
#pragma once

#include "Progress.h"

namespace yarl {

class RowsProgress : public ProgressObserver {
 public:
  RowsProgress(ProgressObserver& ioTotal, long iNumRows) : mTotal(ioTotal), mNumRows(iNumRows) {}
  void StartRow(long iRow) { mRow = iRow; }
  void Update(long iDone, long iTotal) override { mTotal.Update(mRow * iTotal + iDone, mNumRows * iTotal); }

 private:
  ProgressObserver& mTotal;
  long mNumRows;
  long mRow = 0;
};

}  // namespace yarl
