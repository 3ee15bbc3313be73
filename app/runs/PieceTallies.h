// The closing lines of a run cut into pieces: each command that can be cut
// tells how its pieces' tallies add up and writes its closing lines from the
// sum, through the same writers the whole run uses.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "data/TessarinModel.h"

class PieceTally {
 public:
  virtual ~PieceTally() = default;
  // Adds a piece's tally text; false when it does not read, or belongs to
  // other observed data than the tallies added before.
  virtual bool Add(const std::string& iText) = 0;
  // Writes the closing lines to the result files, given by kind, and
  // returns the observed results with their P values.
  virtual std::vector<StatSummary> Close(const std::vector<std::pair<std::string, std::ostream*>>& ioFiles) = 0;
};

// The tally of a run of iCommand, or null when that command cannot be cut.
std::unique_ptr<PieceTally> MakePieceTally(const std::string& iCommand);
