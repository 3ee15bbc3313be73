// The one rule that decides how a data file is read, for every command and
// the session: a format given by the user is obeyed; BCF or compressed VCF
// content is read as VCF whatever the file's name (such content is no text
// any other reader could take); a plain text file is read in the format its
// extension names; failing that, VCF text is recognised by its content.
#pragma once

#include <optional>
#include <string>

#include "formats/DataFormats.h"

// The format to read the file at iPath in: iForced when given, else as above;
// none for a text whose content decides (DetectFormat). A file that cannot
// be opened has none either: reading it gives the error.
std::optional<DataFormat> DataFileFormat(const std::string& iPath, std::optional<DataFormat> iForced = std::nullopt);
