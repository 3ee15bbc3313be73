// UsageError: a command line that cannot be obeyed (an unknown option, a
// malformed number, group sizes that do not fit the data). The command line
// reports it with a pointer to the command's help and exits with status 2.
#pragma once

#include <string>

#include "Error.h"

class UsageError : public yarl::Error {
 public:
  explicit UsageError(const std::string& iWhat) : yarl::Error(iWhat.c_str()) {}
};
