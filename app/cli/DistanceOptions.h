// The options of the commands that compare isolates by a distance (distance,
// msn): --method and, for Bruvo's distance, --repeats.
#pragma once

#include <cstddef>
#include <string>

#include "distance/GenotypeDistances.h"

namespace CLI {
class App;
}
class TessarinModel;

struct DistanceOptions {
  std::string mMethod;   // a method's keyword
  std::string mRepeats;  // --repeats as typed; empty when not given
};

// iDefault: the method when --method is not given; none: it is required.
void AddDistanceOptions(CLI::App& ioCommand, DistanceOptions& oOptions, const char* iDefault);

// The settings the options give, checked before the data are read. Throws
// UsageError for --repeats with any method but bruvo, bruvo without them, or
// a list that is not of positive numbers.
DistanceSettings ParseDistanceOptions(const DistanceOptions& iOptions);

// Throws UsageError for Bruvo's distance, which SNP data cannot have.
void RefuseBruvoOnSnpData(const DistanceOptions& iOptions);
// The same for the loaded data; throws UsageError also when there is not
// one repeat length per locus.
DistanceSettings ResolveDistanceSettings(const DistanceOptions& iOptions, const TessarinModel& iModel);
DistanceSettings ResolveDistanceSettings(const DistanceOptions& iOptions, std::size_t iNumLoci);
// The same for SNP data, which have no repeat units: also throws UsageError
// for the bruvo method.
DistanceSettings ResolveSnpDistanceSettings(const DistanceOptions& iOptions, std::size_t iNumLoci);
