// The subtitle of a figure: the data file's name and the settings of the
// run it shows, e.g. "pop.txt; 3 populations (1-15, 16-28, 29-40); 99
// randomisations".
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "data/Partition.h"

class TessarinModel;

// iDataPath's file name, the model's populations (and its linkage groups
// when some hold more than one locus), then iRunSettings when not empty.
std::string FigureSubtitle(const std::string& iDataPath, const TessarinModel& iModel, const std::string& iRunSettings);
// The same from the groupings themselves (data in the packed store): iPopNames
// may be empty; the linkage groups are described when fewer than iNumLoci.
std::string FigureSubtitle(const std::string& iDataPath, const Partition& iPops,
                           const std::vector<std::string>& iPopNames, const Partition& iLinkages, std::size_t iNumLoci,
                           const std::string& iRunSettings);
