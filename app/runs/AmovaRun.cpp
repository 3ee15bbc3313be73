/*
 * Runs the AMOVA on a matrix of distances between isolates and writes its table, then, when asked,
 * the Phi_ST of the population pairs. The two RunAmova functions only wrap their store in an
 * AmovaData, so RunAmovaOn treats the model and the packed store alike. RunAmovaOn checks the
 * design, seeds, computes the distances once and then either hands over to RunAmovaPiece or writes
 * the result files itself. The table and the pairs share that one matrix and one random number
 * generator, so the order of seeding and drawing matters to the P values.
 */
#include "runs/AmovaRun.h"

#include <functional>
#include <sstream>

#include "FilePaths.h"
#include "RandomService.h"
#include "distance/AmovaReport.h"
#include "distance/PairwiseAmova.h"
#include "runs/OutputFiles.h"
#include "runs/PieceFiles.h"
#include "snp/PackedDistances.h"

namespace {

// What the run takes from the data, whichever store holds them.
struct AmovaData {
  std::function<DistanceMatrix()> mDistances;  // the diss distance between isolates
  ResultFileOpening mOpening;
  // A reference: the run may reseed it and draws from it, so the caller's generator can have moved
  // on afterwards.
  yarl::RandomService& mRng;
  unsigned int mNumJobs = 1;
  yarl::ProgressObserver* mProgress = nullptr;
};

// A piece of the run: the file up to the Phi statistics and the piece's
// counts of permutations, gathered into one piece file.
AmovaRunResult RunAmovaPiece(const AmovaData& iData, const RunContext& iContext, const AmovaRunSettings& iSettings,
                             const DistanceMatrix& iDistances) {
  // Dereferences mPiece unchecked, so this may only be called when the context holds a piece.
  PieceFiles theFiles(iContext, *iContext.mPiece);
  std::ofstream& theFile = theFiles.Open("amova", kAmovaFileSuffix, false);
  const AmovaPiece thePiece{iContext.mPiece->mFirst, iContext.mPiece->mLast};
  AmovaRunResult theResult;
  theResult.mAmova = CalcAmova(iDistances, iSettings.mDesign, iSettings.mNumRandomizations, iData.mRng,
                               iData.mNumJobs, iData.mProgress, &thePiece);
  WriteAmovaFileHead(theFile, iData.mOpening, iSettings.mDesignNote, theResult.mAmova);
  // Only the head has been written so far, so the position is its length in bytes. RunMerge
  // compares these sizes to tell whether pieces belong to one run.
  const auto theHeadSize = static_cast<long long>(theFile.tellp());
  std::ostringstream theTally;
  WriteAmovaTally(theTally, theResult.mAmova);
  theResult.mFileName = theFiles.Commit({theHeadSize}, theTally.str());
  theResult.mIsPiece = true;
  return theResult;
}

AmovaRunResult RunAmovaOn(const AmovaData& iData, const RunContext& iContext, const AmovaRunSettings& iSettings) {
  ReportStage(iContext, "Initialising output files");
  CheckAmovaDesign(iSettings.mDesign);
  AmovaRunResult theResult;
  theResult.mFileName = yarl::FormOutputName(iContext.mOutputBase, kAmovaFileSuffix, false);
  ResultFiles theFiles(iContext.mDataPath, iContext.mIsStaged);
  if (!iContext.mPiece) theFiles.Refuse(theResult.mFileName);
  ReportStage(iContext, "Calculating the AMOVA");
  // Comes before the branch for pieces, so that a piece and the whole run start from the same
  // seed.
  if (iContext.mSeed) iData.mRng.SetSeed(*iContext.mSeed);
  const DistanceMatrix theDistances = iData.mDistances();
  // A piece ends here: no pairwise file is made for it, even with mDoPairwise set.
  if (iContext.mPiece) return RunAmovaPiece(iData, iContext, iSettings, theDistances);
  theResult.mAmova = CalcAmova(theDistances, iSettings.mDesign, iSettings.mNumRandomizations, iData.mRng,
                               iData.mNumJobs, iData.mProgress);
  WriteAmovaFile(theFiles.Open(theResult.mFileName), iData.mOpening, iSettings.mDesignNote, theResult.mAmova);
  theFiles.Close(theResult.mFileName);
  if (iSettings.mDoPairwise) {
    ReportStage(iContext, "Calculating the pairwise Phi_ST");
    theResult.mPairwiseFileName = yarl::FormOutputName(iContext.mOutputBase, kPairwiseAmovaFileSuffix, false);
    theFiles.Refuse(theResult.mPairwiseFileName);
    // The pairs' permutations start from the seed again: the first pair's P value is the one its own run gives.
    if (iContext.mSeed) iData.mRng.SetSeed(*iContext.mSeed);
    const PairwiseAmova thePairs = CalcPairwiseAmova(theDistances, iSettings.mDesign, iSettings.mNumRandomizations,
                                                     iData.mRng, iData.mNumJobs);
    WritePairwiseAmovaFile(theFiles.Open(theResult.mPairwiseFileName), iData.mOpening, iSettings.mDesignNote,
                           iSettings.mPopNames, thePairs);
    theFiles.Close(theResult.mPairwiseFileName);
  }
  // One commit for both files: when staged, a failure in the pairwise step leaves no AMOVA file
  // either.
  theFiles.Commit();
  return theResult;
}

}  // namespace

AmovaRunResult RunAmova(TessarinModel& ioModel, const RunContext& iContext, const AmovaRunSettings& iSettings) {
  // Filled by position, so the entries must follow the order of AmovaData's fields.
  const AmovaData theData{
      [&] { return IsolateDistances(ioModel, DistanceSettings{DistanceMethod::kDiss, {}}); },
      [&](std::ostream& oStream) { ioModel.InitFileWithSettings(oStream); },
      ioModel.Rng(),
      ioModel.GetNumJobs(),
      ioModel.GetProgress(),
  };
  return RunAmovaOn(theData, iContext, iSettings);
}

AmovaRunResult RunAmova(const PackedGenotypes& iData, const PackedRunSettings& iDataSettings,
                        yarl::ProgressObserver* iProgress, const RunContext& iContext,
                        const AmovaRunSettings& iSettings) {
  // Must be declared before theData, which keeps a reference to it.
  yarl::RandomService theRng;
  const AmovaData theData{
      [&] { return PackedIsolateDistances(iData, DistanceMethod::kDiss, iDataSettings.mNumJobs); },
      [&](std::ostream& oStream) { WritePackedFileOpening(oStream, "", iData, iDataSettings); },
      theRng,
      iDataSettings.mNumJobs,
      iProgress,
  };
  return RunAmovaOn(theData, iContext, iSettings);
}
