// SNP data for a command of the command line, read straight from the VCF or
// BCF file into the packed store with the isolates' and populations' names:
// the one reader of SNP data every command shares.
//
// A command takes this path when its data are SNP data (a VCF or BCF file)
// and none of the options only the text table has is given: the exclusions
// of missing data and the clone correction, which keep the text table's
// behaviour. Commands add their own conditions (diversity's --pairwise and
// --paup; distance's bruvo is refused instead, SNP data having no repeats).
#pragma once

#include <iosfwd>

#include "cli/DatasetOptions.h"
#include "data/Partition.h"
#include "snp/PackedDiversity.h"
#include "snp/PackedGenotypes.h"

struct PackedDataset {
  PackedGenotypes mGenotypes;
  Partition mPops;      // consecutive rows; one population unless --populations or --pop-map
  Partition mLinkages;  // consecutive sites; one group a site unless --linkage-groups
  DatasetNames mNames;  // the samples' names; populations named by the map, else by number
};

// Whether the data file and the options allow the packed store.
bool TakesPackedDataset(const DatasetOptions& iOptions);

// Reads the data file of iOptions, grouped by --linkage-groups and by
// --populations or --pop-map
// (the isolates the map does not name left out, their count told on
// ioErr). Throws UsageError for lists or a map that do not fit the data,
// and the reader's errors, after "Error: The datafile cannot be loaded!" on
// ioErr, for a file that cannot be read.
PackedDataset LoadPackedDataset(const DatasetOptions& iOptions, std::ostream& ioErr);

// The settings of the packed runs for the dataset and the options: its
// groupings, the treatment of missing data, the jobs (every core by default).
PackedRunSettings PackedSettingsOf(const PackedDataset& iDataset, const DatasetOptions& iOptions);
