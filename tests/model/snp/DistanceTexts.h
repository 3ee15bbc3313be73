// The distance methods the packed store computes, and a distance matrix as
// the text of its PHYLIP file (units named u1, u2, ...): the form in which
// the packed and the plain matrices are compared to the byte.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "distance/GenotypeDistances.h"

inline constexpr DistanceMethod kPackedMethods[] = {DistanceMethod::kDiss,    DistanceMethod::kPrevosti,
                                                    DistanceMethod::kRogers,  DistanceMethod::kEdwards,
                                                    DistanceMethod::kNei,     DistanceMethod::kReynolds};

inline std::string Phylip(const DistanceMatrix& iMatrix) {
  std::vector<std::string> theNames;
  for (std::size_t i = 0; i < iMatrix.mSize; ++i) theNames.push_back("u" + std::to_string(i + 1));
  std::ostringstream theText;
  WritePhylip(theText, iMatrix, theNames);
  return theText.str();
}
