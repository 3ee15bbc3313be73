#include "snp/PackedVcfReading.h"

#include <memory>
#include <numeric>

#include "formats/VcfReader.h"

PackedGenotypes ReadPackedVcf(
    const std::string& iPath,
    const std::function<std::vector<std::size_t>(const std::vector<std::string>&)>& iChooseRows) {
  std::unique_ptr<PackedGenotypes> theData;
  std::vector<std::size_t> theRows;
  std::vector<int> theKept;
  std::size_t thePloidy = 0;
  ReadVcf(
      iPath,
      [&](const VcfSamples& iSamples) {
        thePloidy = static_cast<std::size_t>(iSamples.mPloidy);
        if (iChooseRows) {
          theRows = iChooseRows(iSamples.mNames);
        } else {
          theRows.resize(iSamples.mNames.size());
          std::iota(theRows.begin(), theRows.end(), std::size_t{0});
        }
        theData = std::make_unique<PackedGenotypes>(theRows.size(), iSamples.mPloidy);
        theKept.resize(theRows.size() * thePloidy);
      },
      [&](const VcfSite& iSite, std::span<const int> iAlleles) {
        for (std::size_t i = 0; i < theRows.size(); ++i) {
          for (std::size_t a = 0; a < thePloidy; ++a) theKept[i * thePloidy + a] = iAlleles[theRows[i] * thePloidy + a];
        }
        theData->AddSite(iSite.mChrom, iSite.mPosition, theKept);
      });
  return std::move(*theData);
}
