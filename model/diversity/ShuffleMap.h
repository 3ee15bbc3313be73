// ShuffleMap: the randomisation of TessarinModel::ShuffleDataset given as the
// row each cell comes from instead of moving the cells. It draws from the
// generator exactly as ShuffleDataset does (one draw per isolate of every
// population of two or more, per linkage group), so the same seed gives the
// same replicate; missing cells stay put when the model's missing data are
// fixed. The number of draws of a replicate does not depend on the data, so
// replicate i starts where the generator is after (i - 1) times that many
// draws, which lets replicates be drawn on any thread. The draws are those
// of the minimal standard generator from the given generator's state (it is
// skipped ahead, not asked for numbers).
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "RandomService.h"

class Partition;
class TessarinModel;

class ShuffleMap {
 public:
  // Takes the populations, linkage groups, missing cells and missing-data
  // setting of the model's working data.
  explicit ShuffleMap(const TessarinModel& iModel);
  // The same from the pieces: iNumRows isolates grouped by iPops, loci by
  // iGroups, iIsMissing(r, k) telling a missing cell (asked only when
  // missing data are fixed).
  ShuffleMap(std::size_t iNumRows, const Partition& iPops, const Partition& iGroups, bool iIsMissingFixed,
             const std::function<bool(unsigned int, unsigned int)>& iIsMissing);

  std::uint64_t DrawsPerShuffle() const { return mDrawsPerShuffle; }
  // One randomisation: oSources[k * N + r] is the row of the working data
  // whose cell at locus k lands in row r.
  void Draw(yarl::RandomService& ioRng, std::vector<std::uint32_t>& oSources) const;
  // The same randomisation handed out locus by locus in locus order:
  // iOnLocus(k, theSources) with theSources[r] as oSources[k * N + r] above,
  // valid during the call. Leaves ioRng where Draw does.
  void DrawByLocus(yarl::RandomService& ioRng,
                   const std::function<void(std::size_t, const std::uint32_t*)>& iOnLocus) const;

 private:
  std::size_t mNumRows = 0;
  std::vector<std::pair<int, int>> mPops;    // first and last row of each population
  std::vector<std::pair<int, int>> mGroups;  // first and last locus of each linkage group
  bool mIsMissingFixed = false;
  std::vector<char> mIsMissing;  // [k * N + r]: the cell is missing (kept only when missing data are fixed)
  std::uint64_t mDrawsPerShuffle = 0;
};
