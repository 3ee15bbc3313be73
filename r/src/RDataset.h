// The dataset an R object of class "tessarin" points to: the data as read
// (a data file's content, or a table converted from an R object) and, for
// SNP data, the packed store. Every analysis loads a fresh model from the
// content with its own options, as a command of the command line loads the
// data file, so that options such as the clone correction never change the
// dataset the R object holds.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/DatasetOptions.h"
#include "cli/DistanceOptions.h"
#include "runs/DataFileReading.h"
#include "snp/PackedDiversity.h"
#include "snp/PackedGenotypes.h"

struct RDataset {
  std::string mPath;            // the data file, or a name for a converted object
  std::string mFormat;          // the format keyword the file was read in; empty: judged by the reader
  std::string mPopulations;     // population sizes as the command line takes them ("15,13,12"); empty: the file's
  std::string mLinkageGroups;   // linkage group sizes; empty: one group per locus
  std::string mPopMapPath;      // the population map the content was grouped by
  bool mIsConverted = false;    // converted from an R object: no file behind it
  std::optional<DataFileContent> mContent;  // the table; read on first use for SNP data
  std::optional<PackedGenotypes> mPacked;   // SNP data: the packed store
  // SNP data: the populations over the packed store (empty: one, or the
  // sizes of mPopulations) and the samples' names in the store's order.
  std::vector<int> mPackedPopSizes;
  std::vector<std::string> mPackedPopNames;
  std::vector<std::string> mPackedNames;
};

// What an analysis asks of the data besides the dataset's own grouping.
struct RDataOptions {
  bool mFixMissing = false;
  bool mCloneCorrect = false;
  bool mExcludeLoci = false;
  bool mExcludeIsolates = false;
  unsigned int mNumJobs = 1;
  // Genotypes merged into lineages, counted in their place or kept one per
  // lineage by the clone correction: the threshold as typed (empty: none),
  // the linkage and the distance that merge them.
  std::string mThreshold;
  std::string mAlgorithm = "farthest";
  DistanceOptions mLineageDistance{"diss", ""};
};

// The command line's options for this dataset and these analysis options.
DatasetOptions CommandOptionsOf(const RDataset& iData, const RDataOptions& iOptions);

// The table of the dataset: its content, read from the file or written
// from the packed store on first use.
const DataFileContent& TableContent(RDataset& ioData);

// A fresh model of the dataset with the options applied, as the command
// line loads it; its names go to *oNames.
std::unique_ptr<TessarinModel> LoadModel(RDataset& ioData, const RDataOptions& iOptions, DatasetNames* oNames);

// Whether an analysis of linkage disequilibrium takes the packed path, as
// the command line's diversity does on SNP data.
bool TakesPackedPath(const RDataset& iData, const RDataOptions& iOptions);

// The packed run's settings: the dataset's grouping and the options.
PackedRunSettings PackedSettings(const RDataset& iData, const RDataOptions& iOptions);

// A stream that drops what it is given: the model's console lines.
std::ostream& DroppedLines();
