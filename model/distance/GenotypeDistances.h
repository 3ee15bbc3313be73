// Distances between the isolates of a dataset, or between its populations,
// by one of several methods: the program's relaxed distance summed over loci
// (diss), the distances of allele frequencies (Prevosti, Rogers, Edwards'
// angular, Nei's standard, Reynolds, Weir and Cockerham's coancestry), each
// isolate being its own frequency vector, and Bruvo's distance for
// microsatellites. A cell with a missing allele counts as untyped for every
// method but diss; a pair with no locus typed in both has no distance (NaN).
#pragma once

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TessarinModel;

enum class DistanceMethod { kDiss, kPrevosti, kRogers, kEdwards, kNei, kReynolds, kBruvo };

// The word naming a method on the command line and in file names ("nei").
const char* MethodKeyword(DistanceMethod iMethod);
std::optional<DistanceMethod> MethodFromKeyword(std::string_view iKeyword);
// The methods that compare allele frequencies, and so also populations.
bool IsFrequencyMethod(DistanceMethod iMethod);

// A square matrix of distances, row by row; the diagonal is 0.
struct DistanceMatrix {
  std::size_t mSize = 0;
  std::vector<double> mValues;  // mSize * mSize
  double At(std::size_t i, std::size_t j) const { return mValues[i * mSize + j]; }
  // Pairs of different units with no distance (NaN).
  std::size_t NumUndefined() const;
};

// The settings of one computation: the method, and for Bruvo's distance the
// repeat length of every locus in base pairs.
struct DistanceSettings {
  DistanceMethod mMethod = DistanceMethod::kDiss;
  std::vector<double> mRepeats;
};

// Between the rows iRows of the working data (every row when empty), in
// that order. Throws yarl::Error when Bruvo's distance is asked of alleles
// that are not whole numbers or without one positive repeat length per locus.
DistanceMatrix IsolateDistances(const TessarinModel& iModel, const DistanceSettings& iSettings,
                                const std::vector<unsigned int>& iRows = {});

// Between the populations, from their pooled allele frequencies (the
// alleles of their typed cells). Frequency methods only.
DistanceMatrix PopulationDistances(const TessarinModel& iModel, DistanceMethod iMethod);

// A distance in the fewest digits that read back to the same number, or
// "Inf" or "NaN".
std::string FormatDistance(double iValue);

// The relaxed PHYLIP matrix: the count, then a line per unit, its name and
// its distances separated by tabs, each written by FormatDistance.
void WritePhylip(std::ostream& oStream, const DistanceMatrix& iMatrix, const std::vector<std::string>& iNames);
