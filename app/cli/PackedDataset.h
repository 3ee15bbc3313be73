// SNP data for a command of the command line, read straight from the VCF or
// BCF file into the packed store with the isolates' and populations' names:
// the one reader of SNP data every command shares.
//
// A command takes this path when its data are SNP data (a VCF or BCF file).
// The exclusions of missing data, the groupings and the clone correction
// are applied on the store in the text table's order and with its
// meaning. Commands add their own limits (distance's bruvo is refused, SNP
// data having no repeats; partitions, --pairwise and --paup refuse data too
// large for them).
#pragma once

#include <iosfwd>
#include <string>

#include "cli/DatasetOptions.h"
#include "data/Partition.h"
#include "snp/PackedDiversity.h"
#include "snp/PackedGenotypes.h"

struct PackedDataset {
  PackedGenotypes mGenotypes;
  Partition mPops;      // consecutive rows; one population unless --populations or --pop-map
  Partition mLinkages;  // consecutive sites; one group a site unless --linkage-groups
  DatasetNames mNames;  // the samples' names; populations named by the map, else by number
  bool mExcludeLoci = false;  // --exclude-loci-with-missing was applied
  bool mExcludeIso = false;   // --exclude-isolates-with-missing was applied
  unsigned int mNumBeforeCloneCorrection = 0;  // the isolates before --clone-correct; 0 without it
  std::string mCloneGroupName = "multilocus genotype";  // what --clone-correct kept one isolate of
};

// Whether the data file and the options allow the packed store.
bool TakesPackedDataset(const DatasetOptions& iOptions);

// Reads the data file of iOptions (the isolates a --pop-map does not name
// left out, their count told on ioErr), then, as the text table's loading
// does: leaves out the isolates with missing data, then the loci with
// missing data among the isolates left, then groups what remains by
// --linkage-groups and by --populations or the map (a map's population
// left with no isolate is dropped), then calls the lineages of --threshold
// (DatasetOptions::mPackedLineages) into mNames.mLineages, then keeps the
// first isolate of each multilocus genotype (of each lineage, with
// --threshold) in each population. Throws UsageError for lists or a map
// that do not fit the data and for exclusions that would leave nothing, and
// the reader's errors, after "Error: The datafile cannot be loaded!" on
// ioErr, for a file that cannot be read.
PackedDataset LoadPackedDataset(const DatasetOptions& iOptions, std::ostream& ioErr);

// The settings of the packed runs for the dataset and the options: its
// groupings, the data included, the clone correction, the treatment of
// missing data, the jobs (every core by default).
PackedRunSettings PackedSettingsOf(const PackedDataset& iDataset, const DatasetOptions& iOptions);
