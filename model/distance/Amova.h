// Analysis of molecular variance (Excoffier, Smouse and Quattro 1992) from
// a matrix of squared Euclidean distances between isolates: one level
// (isolates within populations) or two (populations within regions). The
// variance components use the n coefficients of unbalanced designs; the Phi
// statistics are tested by permutation: isolates among populations (Phi_ST),
// isolates among the populations of their region (Phi_SC), whole populations
// among regions (Phi_CT).
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "distance/GenotypeDistances.h"

namespace yarl {
class RandomService;
class ProgressObserver;
}  // namespace yarl

// Who is nested in what. Populations and regions are numbered from 0; every
// number below the count is used.
struct AmovaDesign {
  std::vector<int> mPopOfIsolate;  // per isolate (matrix row)
  std::vector<int> mRegionOfPop;   // per population; empty: one level
  int NumPops() const;
  int NumRegions() const;
};

struct AmovaRow {
  std::string mSource;
  long mDf = 0;
  double mSsd = 0.0;
  double mMsd = 0.0;
  double mSigma2 = 0.0;
  double mPercent = 0.0;
};

struct AmovaPhi {
  std::string mName;  // "Phi_ST", "Phi_SC", "Phi_CT"
  double mValue = 0.0;
  long mNumAsLarge = 0;  // permuted values at least as large as mValue
};

struct AmovaResult {
  std::vector<AmovaRow> mRows;  // from the highest level down, then Within populations and Total
  std::vector<AmovaPhi> mPhis;  // Phi_ST, then Phi_SC and Phi_CT with two levels
  long mNumRandomizations = 0;
};

// Throws yarl::Error when the design cannot be analysed: fewer than two
// populations (or regions), no population with two isolates, or as many
// regions as populations.
void CheckAmovaDesign(const AmovaDesign& iDesign);

// A piece of a run: only permutations mFirst to mLast (numbered from 1) are made.
struct AmovaPiece {
  long mFirst = 1;
  long mLast = 0;
};

// The table and the Phi statistics, each tested with iNumRandomizations
// permutations drawn from ioRng in order, worked on iNumJobs threads; the
// result does not depend on iNumJobs. iProgress (may be null) is told of
// every permutation. With iPiece, only its permutations are made, drawn as
// the whole run draws them, and counted in the result.
AmovaResult CalcAmova(const DistanceMatrix& iDistances, const AmovaDesign& iDesign, long iNumRandomizations,
                      yarl::RandomService& ioRng, unsigned int iNumJobs, yarl::ProgressObserver* iProgress,
                      const AmovaPiece* iPiece = nullptr);

// The Phi statistics' part of a result (values, counts, randomisations) as
// text, every number exact; Read returns false on anything else.
void WriteAmovaTally(std::ostream& ioStream, const AmovaResult& iResult);
bool ReadAmovaTally(std::istream& ioStream, AmovaResult& oResult);
// Adds the counts of iOther, a piece of the same run, to ioSum; false,
// changing nothing, when its Phi statistics or randomisations differ.
bool AddAmovaTally(AmovaResult& ioSum, const AmovaResult& iOther);
