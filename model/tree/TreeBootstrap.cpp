/*
 * Runs the bootstrap replicates in blocks through three steps: thePrepare draws the loci, theWork
 * computes the distances and trees, and theFinish hands the trees to the caller. The block carries
 * the weights from the first step to the second and the trees from the second to the third.
 * Randomness is used only in thePrepare, so the workers' timing has no bearing on the draws as
 * long as blocks are prepared in order.
 */
#include "tree/TreeBootstrap.h"

#include <algorithm>

#include "Error.h"
#include "Jobs.h"

namespace {

// Replicates computed together share the reading of each pair's terms; their
// matrices together stay within this many values.
constexpr std::size_t kBlockValues = std::size_t{1} << 24;
constexpr std::size_t kMaxBlock = 16;

// A block of replicates carried from the draws to the trees.
struct Block {
  std::vector<std::vector<double>> mWeights;  // per replicate, how often each locus was drawn
  std::vector<PhyloTree> mTrees;
};

}  // namespace

void BootstrapTrees(const LocusDistanceTerms& iTerms, const BootstrapSettings& iSettings, yarl::RandomService& ioRng,
                    const std::function<void(std::size_t, const PhyloTree&)>& iEachTree) {
  const std::size_t theNumUnits = iTerms.NumUnits();
  const std::size_t theNumLoci = iTerms.NumLoci();
  // With 100 units the quotient is 1677, cut to 16; with 2000 units it is 4; with 5000 it is 0,
  // raised to 1 so that each block holds a replicate.
  const std::size_t theBlockSize =
      std::clamp<std::size_t>(kBlockValues / std::max<std::size_t>(1, theNumUnits * theNumUnits), 1, kMaxBlock);
  // Rounded up: 100 replicates in blocks of 16 make 7 blocks, the last holding 4.
  const std::size_t theNumBlocks = (iSettings.mNumReplicates + theBlockSize - 1) / theBlockSize;
  std::vector<int> theDraws;
  const auto thePrepare = [&](std::size_t iBlock, Block& oBlock) {
    const std::size_t theFirst = iBlock * theBlockSize;
    const std::size_t theSize = std::min(theBlockSize, iSettings.mNumReplicates - theFirst);
    oBlock.mWeights.assign(theSize, std::vector<double>(theNumLoci, 0.0));
    for (std::vector<double>& theWeights : oBlock.mWeights) {
      // The generator and theDraws are shared by all blocks, so this step must not run for two
      // blocks at once.
      ioRng.UniformWholes(0, static_cast<long>(theNumLoci) - 1, theNumLoci, theDraws);
      // A locus drawn twice weighs 2 and one not drawn 0; a replicate's weights add up to the
      // number of loci.
      for (const int k : theDraws) theWeights[static_cast<std::size_t>(k)] += 1.0;
    }
  };
  // Each worker's matrices, their storage reused from block to block.
  std::vector<std::vector<DistanceMatrix>> theScratch(std::max(1u, iSettings.mNumJobs));
  const auto theWork = [&](unsigned int iWorker, std::size_t iBlock, Block& ioBlock) {
    std::vector<DistanceMatrix>& theMatrices = theScratch[iWorker];
    iTerms.Weighted(ioBlock.mWeights, theMatrices);
    ioBlock.mTrees.clear();
    for (std::size_t r = 0; r < theMatrices.size(); ++r) {
      if (const auto thePair = FirstUndefinedPair(theMatrices[r])) {
        const auto [i, j] = *thePair;
        // Replicates are numbered from 1 in the message but from 0 for iEachTree: r = 3 of block
        // 2, at 16 a block, is named 36.
        throw yarl::Error(("in bootstrap replicate " + std::to_string(iBlock * theBlockSize + r + 1) + ", the " +
                           iSettings.mMethodName + " distance between '" + iSettings.mNames[i] + "' and '" +
                           iSettings.mNames[j] + "' is " + FormatDistance(theMatrices[r].At(i, j)) +
                           "; a tree needs a finite distance between every two units")
                              .c_str());
      }
      ioBlock.mTrees.push_back(ReplicateTree(theMatrices[r], iSettings.mTree));
    }
  };
  const auto theFinish = [&](std::size_t iBlock, Block& ioBlock) {
    for (std::size_t r = 0; r < ioBlock.mTrees.size(); ++r) iEachTree(iBlock * theBlockSize + r, ioBlock.mTrees[r]);
    ioBlock.mTrees.clear();
  };
  yarl::RunInOrder<Block>(iSettings.mNumJobs, theNumBlocks, thePrepare, theWork, theFinish);
}
