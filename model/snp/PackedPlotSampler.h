// One sample of the diversity plot on the packed store: the number of
// genotypes of the isolates over a set of sampled sites (greedy grouping in
// isolate order at relaxed distance 0, a missing allele matching any) and
// their diversity (the share of pairs at a distance above 0), as
// FastPlotSampler finds them on the text table.
//
// Every pair of isolates is compared word by word over the biallelic words
// holding sampled sites, under the word's mask of them, and stops at the
// first word where the pair differs, so that the cost of a sample hardly
// grows with its number of sites; the sampled multi-allelic sites are
// compared by their classes' distances after.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "plot/Combination.h"
#include "plot/FastPlot.h"
#include "snp/PackedGenotypes.h"

class PackedPlotSampler {
 public:
  explicit PackedPlotSampler(const PackedGenotypes& iData);
  // iSortedLoci: site indices, ascending.
  PlotSample Sample(const Combination& iSortedLoci);

 private:
  bool AreMatching(std::size_t i, std::size_t j) const;

  const PackedGenotypes& mData;
  // Scratch of one sample: the sampled words (their first row's planes and
  // the mask of their sampled sites), and the sampled multi-allelic sites.
  std::vector<const std::uint64_t*> mWords;
  std::vector<std::uint64_t> mMasks;
  std::vector<std::size_t> mMultiSites;
  std::vector<char> mIsRep;
};

// The same sample cell by cell from PackedGenotypes::Cell: the plain reference.
PlotSample PlainPackedPlotSample(const PackedGenotypes& iData, const Combination& iSortedLoci);
