#include "clones/CloneCalling.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

#include "Assert.h"
#include "data/ResultFileHead.h"
#include "data/TessarinModel.h"

namespace {

std::size_t IndexOf(Linkage iLinkage) {
  return static_cast<std::size_t>(std::find(std::begin(kLinkages), std::end(kLinkages), iLinkage) -
                                  std::begin(kLinkages));
}

std::string LogText(double iValue) {
  char theText[32];
  std::snprintf(theText, sizeof theText, "%.6g", iValue);
  return theText;
}

void WriteCloneSettings(std::ostream& oStream, const CloneCallSettings& iSettings) {
  oStream << "Distance\t" << MethodKeyword(iSettings.mDistance.mMethod) << '\n'
          << "Algorithm\t" << LinkageKeyword(iSettings.mLinkage) << '\n'
          << "Threshold\t" << (iSettings.mThreshold ? FormatDistance(*iSettings.mThreshold) : "none") << '\n';
  if (iSettings.mPgen) {
    oStream << "Allele frequencies for pgen\t" << (iSettings.mPgen->mByPopulation ? "population" : "all isolates")
            << '\n'
            << "psex\t" << (iSettings.mPgen->mPsex == PsexForm::kSingle ? "single" : "multiple") << '\n';
  }
}

}  // namespace

const std::vector<double>& MergesOf(const CloneCalling& iCalling, Linkage iLinkage) {
  return iCalling.mMerges[IndexOf(iLinkage)];
}

CloneCalling CallClones(const TessarinModel& iModel, const CloneCallSettings& iSettings) {
  YARL_ASSERT(!iSettings.mThreshold || *iSettings.mThreshold >= 0.0);
  CloneCalling theCalling;
  theCalling.mGenotypes = GroupGenotypes(iModel);
  const DistanceMatrix theDistances =
      GenotypeDistances(iModel, iSettings.mDistance, theCalling.mGenotypes.mFirstRows);
  for (std::size_t i = 0; i < theDistances.mSize; ++i) {
    for (std::size_t j = i + 1; j < theDistances.mSize; ++j) theCalling.mPairDistances.push_back(theDistances.At(i, j));
  }
  theCalling.mLineageOfRow = theCalling.mGenotypes.mOfRow;
  for (const Linkage theLinkage : kLinkages) {
    const Dendrogram theDendrogram = ClusterByLinkage(theDistances, theLinkage);
    theCalling.mMerges[IndexOf(theLinkage)] = MergeDistances(theDendrogram);
    theCalling.mSuggested[IndexOf(theLinkage)] = SuggestedThreshold(theCalling.mMerges[IndexOf(theLinkage)]);
    if (iSettings.mThreshold && theLinkage == iSettings.mLinkage) {
      theCalling.mLineageOfRow = LineagesOfRows(theCalling.mGenotypes, theDendrogram, *iSettings.mThreshold);
    }
  }
  for (const unsigned int theLineage : theCalling.mLineageOfRow) {
    theCalling.mNumLineages = std::max<std::size_t>(theCalling.mNumLineages, theLineage + 1u);
  }
  if (iSettings.mPgen) theCalling.mPgen = ComputePgen(iModel, theCalling.mGenotypes.mOfRow, *iSettings.mPgen);
  return theCalling;
}

void WriteClonesFile(std::ostream& oStream, const TessarinModel& iModel, const CloneCalling& iCalling,
                     const CloneCallSettings& iSettings, const std::vector<std::string>& iIsolateNames,
                     const std::vector<std::string>& iPopNames) {
  YARL_ASSERT(iIsolateNames.size() == iModel.GetNumRows());
  WriteFileOpening(
      oStream, "Clones:",
      [&](std::ostream& ioStream) {
        iModel.PrintSettings(ioStream);
        WriteCloneSettings(ioStream, iSettings);
      },
      [&iModel](std::ostream& ioStream) { iModel.PrintDataSet(ioStream); });

  oStream << "isolate\tpopulation\tMLG\tMLL" << (iCalling.mPgen ? "\tlog.pgen\tpsex" : "") << '\n';
  for (int p = 0; p < iModel.mPops.GetNumParts(); ++p) {
    int theFirst = 0;
    int theLast = 0;
    iModel.mPops.GetBounds(p, theFirst, theLast);
    for (auto r = static_cast<std::size_t>(theFirst); r <= static_cast<std::size_t>(theLast); ++r) {
      oStream << iIsolateNames[r] << '\t' << iPopNames[static_cast<std::size_t>(p)] << '\t'
              << iCalling.mGenotypes.mOfRow[r] + 1 << '\t' << iCalling.mLineageOfRow[r] + 1;
      if (iCalling.mPgen) {
        oStream << '\t' << LogText(iCalling.mPgen->mLogPgen[r]) << '\t'
                << FormatLogProbability(iCalling.mPgen->mLogPsex[r]);
      }
      oStream << '\n';
    }
  }
  oStream << '\n' << "algorithm\tmerges\n";
  for (const Linkage theLinkage : kLinkages) {
    oStream << LinkageKeyword(theLinkage);
    for (const double theMerge : MergesOf(iCalling, theLinkage)) oStream << '\t' << FormatDistance(theMerge);
    oStream << '\n';
  }
  oStream << '\n';
  for (const Linkage theLinkage : kLinkages) {
    oStream << "suggested\t" << LinkageKeyword(theLinkage) << '\t'
            << FormatDistance(iCalling.mSuggested[IndexOf(theLinkage)]) << '\n';
  }
}
