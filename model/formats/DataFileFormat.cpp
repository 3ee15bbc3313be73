#include "formats/DataFileFormat.h"

#include <htslib/hfile.h>
#include <htslib/hts.h>
#include <htslib/hts_log.h>

namespace {

// What htslib makes of the file's first bytes (decompressed where they are
// compressed); none when the file cannot be opened or judged.
std::optional<htsFormat> ContentFormat(const std::string& iPath) {
  hts_set_log_level(HTS_LOG_OFF);
  hFILE* theFile = hopen(iPath.c_str(), "r");
  if (theFile == nullptr) return std::nullopt;
  htsFormat theFormat;
  const bool isJudged = hts_detect_format(theFile, &theFormat) == 0;
  hclose_abruptly(theFile);
  if (!isJudged) return std::nullopt;
  return theFormat;
}

}  // namespace

std::optional<DataFormat> DataFileFormat(const std::string& iPath, std::optional<DataFormat> iForced) {
  if (iForced) return iForced;
  const std::optional<htsFormat> theContent = ContentFormat(iPath);
  const bool isVariant = theContent && (theContent->format == vcf || theContent->format == bcf);
  const bool isBinary = theContent && (theContent->format == bcf || theContent->compression != no_compression);
  if (isVariant && isBinary) return DataFormat::kVcf;
  if (const std::optional<DataFormat> theNamed = FormatFromFileName(iPath)) return theNamed;
  if (isVariant) return DataFormat::kVcf;
  return std::nullopt;
}
