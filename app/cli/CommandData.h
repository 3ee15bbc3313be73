// The data of a command that runs on either store: SNP data in the packed
// store, other data in the text table.
#pragma once

#include <iosfwd>
#include <memory>
#include <optional>

#include "cli/DatasetOptions.h"
#include "cli/PackedDataset.h"
#include "data/TessarinModel.h"

struct CommandData {
  std::optional<PackedDataset> mPacked;   // SNP data (TakesPackedDataset)
  std::unique_ptr<TessarinModel> mModel;  // other data
  DatasetNames mTableNames;               // the text table's names; the store's are mPacked->mNames

  const DatasetNames& Names() const { return mPacked ? mPacked->mNames : mTableNames; }
};

// Loads the data file of iOptions into the store it takes, as
// LoadPackedDataset or LoadCommandDataset does.
CommandData LoadCommandData(const DatasetOptions& iOptions, std::ostream& ioErr);
