/*
 * Turns the dataset held for R into what the command line's loading and the packed runs take.
 * LoadModel gets the table from TableContent, builds the options with CommandOptionsOf and passes
 * both to LoadContentDataset. TableContent fills mContent once, from the packed store or from the
 * file, and later calls reuse it. PackedSettings goes round the table and works on mPacked, so
 * that store must be present before it is called; TakesPackedPath checks this.
 */
#include "RDataset.h"

#include <memory>
#include <string>
#include <utility>

#include "cli/CloneOptions.h"
#include "cli/UsageError.h"
#include "snp/PackedVcfReading.h"

// With a null buffer the stream is in a failed state from the start, so insertions write nothing.
// All callers share the one static object.
std::ostream& DroppedLines() {
  static std::ostream theStream(nullptr);
  return theStream;
}

DatasetOptions CommandOptionsOf(const RDataset& iData, const RDataOptions& iOptions) {
  DatasetOptions theOptions;
  theOptions.mDataPath = iData.mPath;
  theOptions.mFormat = iData.mFormat;
  theOptions.mPopulations = iData.mPopulations;
  theOptions.mLinkageGroups = iData.mLinkageGroups;
  theOptions.mPopMapPath = iData.mPopMapPath;
  theOptions.mFixMissing = iOptions.mFixMissing;
  theOptions.mCloneCorrect = iOptions.mCloneCorrect;
  theOptions.mExcludeLoci = iOptions.mExcludeLoci;
  theOptions.mExcludeIsolates = iOptions.mExcludeIsolates;
  theOptions.mNumJobs = iOptions.mNumJobs;
  theOptions.mQuiet = true;
  if (!iOptions.mThreshold.empty()) {
    // The loading calls back as long as the options live: they own what it reads.
    auto theClones = std::make_shared<CloneOptions>();
    theClones->mThreshold = iOptions.mThreshold;
    theClones->mAlgorithm = iOptions.mAlgorithm;
    theClones->mOwnDistance = iOptions.mLineageDistance;
    // mDistance points into the same CloneOptions object, so that object must stay at one address.
    // The shared pointer sees to it: copies of the callback share the object instead of copying
    // it.
    theClones->mDistance = &theClones->mOwnDistance;
    theOptions.mLineages = [theClones](const TessarinModel& iModel) { return MergedLineages(*theClones, iModel); };
    theOptions.mHasThreshold = true;
  }
  return theOptions;
}

namespace {

// The packed store as the program's own table: alleles as numbers, "?"
// for a missing one; the populations and names as a foreign file gives them.
DataFileContent ContentOfPacked(const RDataset& iData) {
  const PackedGenotypes& thePacked = *iData.mPacked;
  ImportedData theImport;
  theImport.mFormat = DataFormat::kVcf;
  const auto theAllele = [](int iAllele) { return iAllele < 0 ? std::string("?") : std::to_string(iAllele); };
  for (std::size_t r = 0; r < thePacked.NumSamples(); ++r) {
    for (std::size_t k = 0; k < thePacked.NumSites(); ++k) {
      const PackedGenotypes::ClassAlleles theCell = thePacked.Cell(r, k);
      if (k > 0) theImport.mTable += '\t';
      theImport.mTable += theAllele(theCell.first);
      // A diploid cell holding 3 and a negative allele becomes "3/?"; for other ploidies the
      // second allele is left out.
      if (thePacked.Ploidy() == 2) theImport.mTable += '/' + theAllele(theCell.second);
    }
    theImport.mTable += '\n';
  }
  theImport.mIsolateNames = iData.mPackedNames;
  theImport.mPopSizes = iData.mPackedPopSizes;
  theImport.mPopNames = iData.mPackedPopNames;
  // Without sizes all samples form one population: 40 samples give the sizes {40} and the single
  // name "1".
  if (theImport.mPopSizes.empty()) {
    theImport.mPopSizes = {static_cast<int>(thePacked.NumSamples())};
    theImport.mPopNames = {"1"};
  }
  DataFileContent theContent;
  theContent.mImport = std::move(theImport);
  return theContent;
}

}  // namespace

const DataFileContent& TableContent(RDataset& ioData) {
  if (!ioData.mContent) {
    if (ioData.mIsConverted) {
      ioData.mContent = ContentOfPacked(ioData);
    } else {
      // Default analysis options are used because the content is kept for later analyses, which
      // may ask for other ones.
      ioData.mContent = ReadCommandContent(CommandOptionsOf(ioData, RDataOptions{}), DroppedLines());
    }
  }
  return *ioData.mContent;
}

std::unique_ptr<TessarinModel> LoadModel(RDataset& ioData, const RDataOptions& iOptions, DatasetNames* oNames) {
  const DataFileContent& theContent = TableContent(ioData);
  DatasetOptions theOptions = CommandOptionsOf(ioData, iOptions);
  // A table converted from an R object carries its populations already.
  if (ioData.mIsConverted) theOptions.mPopulations.clear();
  return LoadContentDataset(theContent, theOptions, DroppedLines(), oNames);
}

bool TakesPackedPath(const RDataset& iData, const RDataOptions& iOptions) {
  // Fixing missing data and the number of jobs don't rule out this path, since PackedSettings
  // passes both on.
  return iData.mPacked.has_value() && !iOptions.mExcludeIsolates && !iOptions.mExcludeLoci && !iOptions.mCloneCorrect &&
         iOptions.mThreshold.empty();
}

PackedRunSettings PackedSettings(const RDataset& iData, const RDataOptions& iOptions) {
  const PackedGenotypes& theData = *iData.mPacked;
  PackedRunSettings theSettings = DefaultPackedSettings(theData);
  theSettings.mIsMissingFixed = iOptions.mFixMissing;
  theSettings.mNumJobs = iOptions.mNumJobs;
  ApplyGrouping(theSettings.mLinkages, iData.mLinkageGroups, "--linkage-groups", static_cast<int>(theData.NumSites()),
                2, "loci");
  // Sizes stored with the packed data win over mPopulations, which is read only when there are
  // none.
  if (!iData.mPackedPopSizes.empty()) {
    theSettings.mPops.SetParts(iData.mPackedPopSizes);
  } else {
    ApplyGrouping(theSettings.mPops, iData.mPopulations, "--populations", static_cast<int>(theData.NumSamples()), 1,
                  "isolates");
  }
  return theSettings;
}
