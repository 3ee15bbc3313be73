// A VCF/BCF file as a tab-format table: the records come site by site, the
// table is written sample by sample, so each sample's row grows as the sites
// pass.
#include <string>
#include <vector>

#include "formats/DataFormats.h"
#include "formats/VcfReader.h"

ImportedData ImportVcfFile(const std::string& iPath) {
  std::vector<std::string> theRows;
  VcfSamples theSamples;
  VcfNotes theNotes;
  ReadVcf(
      iPath,
      [&](const VcfSamples& iSamples) {
        theSamples = iSamples;
        theRows.resize(iSamples.mNames.size());
      },
      [&](const VcfSite&, std::span<const int> iAlleles) {
        const std::size_t thePloidy = static_cast<std::size_t>(theSamples.mPloidy);
        for (std::size_t s = 0; s < theRows.size(); ++s) {
          std::string& theRow = theRows[s];
          for (std::size_t a = 0; a < thePloidy; ++a) {
            if (a == 0 && !theRow.empty()) theRow += '\t';
            if (a > 0) theRow += '/';
            const int theAllele = iAlleles[s * thePloidy + a];
            theRow += theAllele < 0 ? std::string("?") : std::to_string(theAllele);
          }
        }
      },
      &theNotes);
  ImportedData theData;
  theData.mNotes = DescribeVcfNotes(theNotes);
  theData.mFormat = DataFormat::kVcf;
  for (const std::string& theRow : theRows) theData.mTable += theRow + '\n';
  theData.mPopSizes = {static_cast<int>(theRows.size())};
  theData.mIsolateNames = std::move(theSamples.mNames);
  theData.mPopNames = {"1"};
  return theData;
}
