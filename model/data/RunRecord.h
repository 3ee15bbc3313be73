// What a run of the command line adds to the settings block of its result
// files, so that a file tells how it was made and the run can be repeated:
// a few lines (the program's version, the command, the seed), and the short
// form of a grouping of one element per group, which a dataset of many loci
// would otherwise write as one line of every locus number. The interactive
// session's files have neither: its record is empty.
#pragma once

#include <string>
#include <vector>

struct RunRecord {
  std::vector<std::string> mLines;  // written in order, one a line, after the settings
  bool mIsCompact = false;          // a long grouping of single elements in one short line

  bool operator==(const RunRecord&) const = default;
};
