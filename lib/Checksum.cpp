/*
 * Folds bytes one at a time into a running 64-bit value, and reads a whole file through it in
 * blocks.
 */
#include "Checksum.h"

#include <array>
#include <cstdio>
#include <fstream>

#include "Error.h"

namespace yarl {

void Checksum::Add(std::string_view iBytes) {
  constexpr std::uint64_t kPrime = 1099511628211ULL;  // the 64-bit FNV prime
  for (const char theByte : iBytes) {
    // The cast keeps bytes from 0x80 up from being sign-extended into the high bits.
    mValue ^= static_cast<unsigned char>(theByte);
    mValue *= kPrime;
  }
}

std::string Checksum::Hex() const {
  // Sixteen digits plus the terminating null.
  std::array<char, 17> theText{};
  std::snprintf(theText.data(), theText.size(), "%016llx", static_cast<unsigned long long>(mValue));
  return theText.data();
}

std::string FileChecksum(const std::string& iPath) {
  std::ifstream theFile(iPath, std::ios::binary);
  if (!theFile) throw FileOpenError((iPath + " could not be read").c_str(), iPath.c_str());
  Checksum theSum;
  std::array<char, 65536> theBuffer{};
  // The last, partial read fails yet still delivers bytes: 70000 bytes arrive as 65536, then 4464.
  while (theFile.read(theBuffer.data(), theBuffer.size()) || theFile.gcount() > 0) {
    theSum.Add(std::string_view(theBuffer.data(), static_cast<std::size_t>(theFile.gcount())));
  }
  if (theFile.bad()) throw FileOpenError((iPath + " could not be read").c_str(), iPath.c_str());
  return theSum.Hex();
}

}  // namespace yarl
