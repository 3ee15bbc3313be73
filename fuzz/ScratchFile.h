// The scratch file of a fuzz target whose reader takes a path: one file of
// this process's own, rewritten with every input.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "Assert.h"

// Writes the input to the target's scratch file (named after iTarget) and returns its path.
inline const std::string& WriteScratchFile(const char* iTarget, const std::uint8_t* iData, std::size_t iSize) {
  static const std::string thePath = "/tmp/tessarin-" + std::string(iTarget) + "-fuzz-" + std::to_string(::getpid());
  std::FILE* theFile = std::fopen(thePath.c_str(), "wb");
  YARL_ASSERT(theFile != nullptr);
  YARL_ASSERT(std::fwrite(iData, 1, iSize, theFile) == iSize);
  YARL_ASSERT(std::fclose(theFile) == 0);
  return thePath;
}
