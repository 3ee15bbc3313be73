// The subtitle of a figure: the data file's name and the settings of the
// run it shows, e.g. "pop.txt; 3 populations (1-15, 16-28, 29-40); 99
// randomisations".
#pragma once

#include <string>

class TessarinModel;

// iDataPath's file name, the model's populations (and its linkage groups
// when some hold more than one locus), then iRunSettings when not empty.
std::string FigureSubtitle(const std::string& iDataPath, const TessarinModel& iModel, const std::string& iRunSettings);
