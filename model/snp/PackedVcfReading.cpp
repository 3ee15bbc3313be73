/*
 * Builds a packed store from two callbacks given to ReadVcf: the first settles the rows and
 * creates the store, the second adds one site to it at a time. The samples must be announced
 * before the first site, because the second callback uses the store and the row choice that the
 * first one sets.
 */
#include "snp/PackedVcfReading.h"

#include <memory>

#include "formats/VcfReader.h"

PackedGenotypes ReadPackedVcf(
    const std::string& iPath,
    const std::function<std::vector<std::size_t>(const std::vector<std::string>&)>& iChooseRows, VcfNotes* oNotes,
    std::vector<std::string>* oNames) {
  std::unique_ptr<PackedGenotypes> theData;
  std::vector<std::size_t> theRows;
  std::vector<int> theKept;
  std::size_t thePloidy = 0;
  ReadVcf(
      iPath,
      [&](const VcfSamples& iSamples) {
        thePloidy = static_cast<std::size_t>(iSamples.mPloidy);
        if (oNames != nullptr) *oNames = iSamples.mNames;
        // Without a choice every sample is kept in file order: a site's alleles are added as they come.
        if (iChooseRows) theRows = iChooseRows(iSamples.mNames);
        const std::size_t theNumRows = iChooseRows ? theRows.size() : iSamples.mNames.size();
        theData = std::make_unique<PackedGenotypes>(theNumRows, iSamples.mPloidy);
        theKept.resize(theNumRows * thePloidy);
      },
      [&](const VcfSite& iSite, std::span<const int> iAlleles) {
        if (!iChooseRows) {
          theData->AddSite(iSite.mChrom, iSite.mPosition, iAlleles);
          return;
        }
        for (std::size_t i = 0; i < theRows.size(); ++i) {
          // With rows {2, 0} and ploidy 2, theKept takes alleles 4, 5, 0, 1 of the site. The
          // buffer is refilled in full for every site.
          for (std::size_t a = 0; a < thePloidy; ++a) theKept[i * thePloidy + a] = iAlleles[theRows[i] * thePloidy + a];
        }
        theData->AddSite(iSite.mChrom, iSite.mPosition, theKept);
      },
      oNotes);
  return std::move(*theData);
}
