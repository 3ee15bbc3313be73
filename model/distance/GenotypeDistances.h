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
#include <memory>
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

// What computes the distances of LocusDistanceTerms: the text table's cell
// classes, or the packed store of SNP data.
class DistanceComputation {
 public:
  virtual ~DistanceComputation() = default;
  virtual std::size_t NumUnits() const = 0;
  virtual std::size_t NumLoci() const = 0;
  // One matrix per weighting (iWeights[r][k]: how often locus k counts, a
  // whole number >= 0). Matrices already of the right size are overwritten
  // in place.
  virtual void Compute(const std::vector<std::vector<double>>& iWeights,
                       std::vector<DistanceMatrix>& oMatrices) const = 0;
};

// The distances as sums over the loci, each locus's terms computed once, so
// that the distances over loci drawn with replacement are weighted sums (a
// locus drawn twice weighs 2, one left out 0) without reading the data again.
class LocusDistanceTerms {
 public:
  explicit LocusDistanceTerms(std::unique_ptr<DistanceComputation> iComputation);
  LocusDistanceTerms(LocusDistanceTerms&&) noexcept;
  LocusDistanceTerms& operator=(LocusDistanceTerms&&) noexcept;
  ~LocusDistanceTerms();

  std::size_t NumUnits() const;
  std::size_t NumLoci() const;
  // Every locus counted once: the distances of the data.
  DistanceMatrix Distances() const;
  // One matrix per weighting; iWeights[r][k] is how often locus k counts in
  // weighting r (a whole number >= 0). Several weightings at once share the
  // reading of each pair's terms.
  std::vector<DistanceMatrix> Weighted(const std::vector<std::vector<double>>& iWeights) const;
  // The same into ioMatrices, reusing their storage.
  void Weighted(const std::vector<std::vector<double>>& iWeights, std::vector<DistanceMatrix>& ioMatrices) const;

 private:
  std::unique_ptr<DistanceComputation> mComputation;
};

// The terms behind IsolateDistances and PopulationDistances, with the same
// errors.
LocusDistanceTerms IsolateDistanceTerms(const TessarinModel& iModel, const DistanceSettings& iSettings,
                                        const std::vector<unsigned int>& iRows = {});
LocusDistanceTerms PopulationDistanceTerms(const TessarinModel& iModel, DistanceMethod iMethod);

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
