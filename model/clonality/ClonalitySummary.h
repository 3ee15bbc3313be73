// The clonality summary: for every population of a model, and for all its
// isolates taken as one population, the number of isolates and of multilocus
// genotypes, the rarefied number of genotypes, the indices of genotypic
// diversity and evenness, the mean gene diversity over loci, and the index
// of association and rBarD with their randomisation tests. Each row's linkage
// disequilibrium comes from the diversity run on a model holding only that
// row's isolates, so it is the value that run writes to its .stats file.
#pragma once

#include <string>
#include <vector>

#include "data/TessarinModel.h"
#include "diversity/DiversityTally.h"

struct SummarySettings {
  // The smallest rarefaction sample the default may choose.
  static constexpr int kMinRarefaction = 10;

  long mNumRandomizations = 0;  // randomised datasets per row for the P values
  int mRarefyTo = 0;            // g; 0: the smallest population, at least kMinRarefaction
  // A piece of the run: only replicates mFirstReplicate to mLastReplicate of
  // each row; 0 for the whole run.
  long mFirstReplicate = 0;
  long mLastReplicate = 0;
  // The multilocus lineage of every row of the working data, counted in
  // place of the multilocus genotypes; empty: the genotypes are counted.
  std::vector<unsigned int> mLineageOfRow;
};

// One row of the table. A number that is not defined for the row is a NaN.
struct SummaryRow {
  std::string mName;                // the population's name (else its number from 1), or "Total"
  unsigned int mNumIsolates = 0;    // N
  int mNumGenotypes = 0;            // MLG (identical cells, a missing cell equal to a missing cell only), or MLL
  double mExpectedGenotypes = 0.0;  // eMLG; MLG itself when N < g
  double mExpectedStdError = 0.0;   // SE of eMLG; NaN when N < g
  double mShannon = 0.0;            // H
  double mStoddartTaylor = 0.0;     // G
  double mSimpson = 0.0;            // lambda
  double mEvenness = 0.0;           // E.5
  double mGeneDiversity = 0.0;      // Hexp, averaged over the loci where it is defined
  // Ia and rbarD with their P values, as the diversity run of the row's
  // isolates writes them to its .stats file (P empty without randomisations).
  StatSummary mIndexAssoc;
  StatSummary mRBarD;
};

struct ClonalitySummary {
  int mRarefyTo = 0;  // the g used
  long mNumRandomizations = 0;
  bool mCountsLineages = false;  // the genotypes counted are multilocus lineages
  std::vector<SummaryRow> mRows;  // the populations in order, then "Total"
  // A piece of the run: each row's tally of its replicates (the rows' P values are then empty).
  std::vector<DiversityTally> mRowTallies;
};

// Computes the table of the model's working data. Every row's randomisations
// start from the model's random state as it is on entry, so a row holding
// every isolate repeats the diversity run of the whole model with that seed.
// The model itself is left unchanged.
ClonalitySummary SummarizeClonality(const TessarinModel& iModel, const SummarySettings& iSettings);

// The sample size g the settings give for these population sizes.
// How many of the rows iFirst .. iLast each group holds, in the order of the
// groups' first rows.
std::vector<int> GroupCounts(const std::vector<unsigned int>& iGroupOfRow, unsigned int iFirst, unsigned int iLast);

int RarefactionSize(const std::vector<unsigned int>& iPopSizes, const SummarySettings& iSettings);
