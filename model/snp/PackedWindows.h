// Statistics along the genome: every window of SIZE base pairs, moved STEP
// at a time along each chromosome, analysed as a dataset of its own (its
// sites alone, each its own linkage group, randomised from the run's seed),
// and the table of windows; and the statistics of random sets of sites.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

#include "snp/PackedDiversity.h"

struct WindowShape {
  long long mSize = 0;
  long long mStep = 0;
};

// One window with at least 2 sites: its chromosome, first and last base pair
// (inclusive), and its sites in file order.
struct GenomeWindow {
  std::size_t mChrom = 0;
  long long mStart = 0;
  long long mEnd = 0;
  std::vector<std::size_t> mSites;
};

// The windows in genome order: chromosomes in the file's order, start =
// 1 + k x step up to the chromosome's last site; a site at position 0 falls
// in the first window, which then starts at 0.
std::vector<GenomeWindow> ListWindows(const PackedGenotypes& iData, const WindowShape& iShape);

// The rows of a table a piece of a run computes: mFirst to mLast, numbered
// from 1 (none when mLast < mFirst); the table's head (opening and header
// line), which every piece writes alike, is mHeadSize bytes long.
struct RowRange {
  long mFirst = 1;
  long mLast = 0;
  long long mHeadSize = 0;
};

// The opening, the header "chrom start end loci" and each statistic (with
// "p.NAME" after it when randomised), then a row a window. Windows are spread
// over the settings' jobs; each window's randomisations start from ioRng's
// state. Returns each window's statistics and counts, in the rows' order.
// With ioRange, only its windows.
std::vector<StatCounts> WritePackedWindows(const PackedGenotypes& iData, const PackedRunSettings& iSettings,
                                           const WindowShape& iShape, yarl::RandomService& ioRng,
                                           yarl::ProgressObserver* iProgress, std::ostream& oWindows,
                                           RowRange* ioRange = nullptr);

// iNumSamplings sets of iNumSites sites drawn without replacement (in turn
// from ioRng, then analysed over the settings' jobs): IndAssoc and rBarD of
// each, as the opening, the header "sampling IndAssoc rBarD" and a row a
// set. Returns the pairs of values. With ioRange, only its sets, each drawn
// as the whole run draws it.
std::vector<std::pair<double, double>> WritePackedSamplings(const PackedGenotypes& iData,
                                                            const PackedRunSettings& iSettings,
                                                            std::size_t iNumSites, long iNumSamplings,
                                                            yarl::RandomService& ioRng,
                                                            yarl::ProgressObserver* iProgress,
                                                            std::ostream& oSamples, RowRange* ioRange = nullptr);
