// A 64-bit FNV-1a checksum, fed piece by piece: enough to tell a file from
// another or a damaged copy, not meant to resist deliberate forgery.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace yarl {

class Checksum {
 public:
  void Add(std::string_view iBytes);
  std::uint64_t Value() const { return mValue; }
  // Sixteen lower-case hexadecimal digits.
  std::string Hex() const;

 private:
  std::uint64_t mValue = 14695981039346656037ULL;  // the FNV offset basis
};

// The checksum of a whole file; throws FileOpenError when it cannot be read.
std::string FileChecksum(const std::string& iPath);

}  // namespace yarl
