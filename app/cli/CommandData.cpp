/*
 * Fills exactly one of the two stores, so that Names() finds the names belonging to the loaded
 * data.
 */
#include "cli/CommandData.h"

CommandData LoadCommandData(const DatasetOptions& iOptions, std::ostream& ioErr) {
  CommandData theData;
  if (TakesPackedDataset(iOptions)) {
    theData.mPacked.emplace(LoadPackedDataset(iOptions, ioErr));
  } else {
    theData.mModel = LoadCommandDataset(iOptions, ioErr, &theData.mTableNames);
  }
  return theData;
}
