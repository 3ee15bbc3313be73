/*
 * Carries out the theta analysis on either data store through one shared body. Each RunTheta wraps
 * its store in a ThetaData, whose callbacks seed the generator and calculate, and hands it to
 * RunThetaOn. That function does the file work itself for a whole run, or passes over to
 * RunThetaPiece when the context asks for a piece. On both paths the output is opened first, the
 * generator is seeded before the calculation, and the files are committed last.
 */
#include "runs/ThetaRun.h"

#include <functional>
#include <sstream>

#include "runs/OutputFiles.h"
#include "runs/PieceFiles.h"
#include "data/StatFormat.h"
#include "runs/ThetaFileName.h"
#include "snp/PackedTheta.h"
#include "theta/ThetaTally.h"

const char* const kThetaTooFewPops = "Differentiation analysis requires 2 or more populations";

// The caller shows the returned text as the reason, so a null result means the analysis can go
// ahead.
const char* ThetaRefusal(const TessarinModel& iModel) {
  return iModel.mPops.GetNumParts() < 2 ? kThetaTooFewPops : nullptr;
}

namespace {

// What the run takes from the data, whichever store holds them: the seeding
// of its generator, and the theta file written (with the arguments of
// TessarinModel::CalcThetaChoiceLoop).
struct ThetaData {
  std::function<void(long)> mSeed;
  std::function<double(std::ostream&, Combination&, unsigned int, std::string*, ThetaPiece*)> mCalc;
};

// A piece of the run: the theta file's text and the piece's tally, gathered into one piece file.
ThetaRunResult RunThetaPiece(const ThetaData& iData, const RunContext& iContext, ThetaSettings& ioSettings) {
  PieceFiles theFiles(iContext, *iContext.mPiece);
  const std::string theSuffix = FormThetaFileSuffix(ioSettings.mSelection, ioSettings.mIsAll);
  std::ofstream& theThetaFile = theFiles.Open("theta", theSuffix.c_str(), true);
  // Seeding has to come before mCalc, which draws the random numbers; with no seed in the context
  // the generator is left as it is.
  if (iContext.mSeed) iData.mSeed(*iContext.mSeed);
  ThetaPiece thePiece;
  thePiece.mFirst = iContext.mPiece->mFirst;
  thePiece.mLast = iContext.mPiece->mLast;
  ThetaRunResult theResult;
  // The P value pointer is null here, because the counts of a piece come back in thePiece.mTally
  // instead.
  theResult.mTheta = iData.mCalc(theThetaFile, ioSettings.mSelection, ioSettings.mNumRandomizations, nullptr, &thePiece);
  theResult.mStats.push_back(ThetaSummary(thePiece.mTally, theThetaFile, false));
  std::ostringstream theTally;
  thePiece.mTally.Write(theTally);
  // mHeadSize is read after mCalc has had thePiece to fill. An exception from the calculation
  // leaves the function before Commit is reached.
  theResult.mFiles.emplace_back("piece", theFiles.Commit({thePiece.mHeadSize}, theTally.str()));
  return theResult;
}

// iSettings is a copy because mCalc takes the selection by non-const reference and may reorder it;
// the caller's selection stays as it was.
ThetaRunResult RunThetaOn(const ThetaData& iData, const RunContext& iContext, ThetaSettings iSettings) {
  if (iContext.mPiece) return RunThetaPiece(iData, iContext, iSettings);
  // The name is formed from mSelection before mCalc sees it, so the selection must arrive sorted.
  const std::string theFileName = FormThetaFileName(iContext.mOutputBase, iSettings.mSelection, iSettings.mIsAll);
  ResultFiles theFiles(iContext.mDataPath, iContext.mIsStaged);
  std::ofstream& theThetaFile = theFiles.Open(theFileName);
  if (iContext.mSeed) iData.mSeed(*iContext.mSeed);
  ThetaRunResult theResult;
  StatSummary theSummary;
  theSummary.mName = "theta";
  theResult.mTheta = iData.mCalc(theThetaFile, iSettings.mSelection, iSettings.mNumRandomizations, &theSummary.mPValue,
                                 nullptr);
  std::ostringstream theText;
  // copyfmt takes over the precision and flags of the theta file's stream but not its text, so the
  // observed value in the summary is formatted as that stream would format it.
  theText.copyfmt(theThetaFile);
  WriteStat(theText, theResult.mTheta);
  theSummary.mObserved = theText.str();
  theFiles.Commit();

  theResult.mStats.push_back(theSummary);
  theResult.mFiles.emplace_back("theta", theFileName);
  return theResult;
}

}  // namespace

ThetaRunResult RunTheta(TessarinModel& ioModel, const RunContext& iContext, ThetaSettings iSettings) {
  // The callbacks capture by reference, which holds because theData is used only within this call.
  const ThetaData theData{
      [&](long iSeed) { ioModel.SetSeed(iSeed); },
      [&](std::ostream& ioFile, Combination& ioPops, unsigned int iNumRandomizations, std::string* oPValue,
          ThetaPiece* ioPiece) {
        return ioModel.CalcThetaChoiceLoop(ioFile, ioPops, iNumRandomizations, oPValue, ioPiece);
      },
  };
  return RunThetaOn(theData, iContext, std::move(iSettings));
}

ThetaRunResult RunTheta(const PackedGenotypes& iData, const PackedRunSettings& iDataSettings,
                        yarl::ProgressObserver* iProgress, const RunContext& iContext, ThetaSettings iSettings) {
  // The packed store brings no generator, so each run makes its own; it is declared before theData
  // because the callbacks refer to it.
  yarl::RandomService theRng;
  const ThetaData theData{
      [&](long iSeed) { theRng.SetSeed(iSeed); },
      [&](std::ostream& ioFile, Combination& ioPops, unsigned int iNumRandomizations, std::string* oPValue,
          ThetaPiece* ioPiece) {
        ioPops.Sort();
        return CalcPackedTheta(iData, iDataSettings, ioPops, iNumRandomizations, theRng, iProgress, ioFile, oPValue,
                               ioPiece);
      },
  };
  return RunThetaOn(theData, iContext, std::move(iSettings));
}
