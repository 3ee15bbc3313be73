// The table of a result file alone, for --table-only: the header row and the
// rows, tab-separated, without the settings block before them, so that a
// table reader (R's read.delim, pandas) takes the file as it is.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The table of a result file's text: past the line "---" that closes the
// settings block (the last such line), the first of the lines with the most
// tab-separated fields is the header, and the rows are the lines after it
// with as many fields, blank lines left out, up to the first line with
// another number. None when the text has no such block or no tab-separated
// line after it (a NEXUS or PHYLIP file, for instance).
std::optional<std::string> ResultTableOf(std::string_view iText);
