/*
 * Computes the statistics of the observed packed data and of its randomised datasets, and writes
 * the result files from them. CalcPackedDiversity writes the openings and column heads, then runs
 * RunPackedDatasets with two callbacks: one makes a dataset's texts on the thread that computed
 * its statistics, the other writes them in dataset order on the calling thread and adds up the
 * tally. Each replicate sets its generator to the same first state and skips to its own draws, so
 * its data depend neither on the number of jobs nor on the piece it falls in. P values need the
 * finished tally and come last.
 */
#include "snp/PackedDiversity.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <sstream>
#include <ostream>
#include <string>

#include "Assert.h"
#include "Jobs.h"
#include "data/ResultFileHead.h"
#include "diversity/ShuffleMap.h"
#include "diversity/PairwiseCell.h"
#include "diversity/StatsFileRows.h"
#include "snp/PackedNexus.h"
#include "snp/PackedPairwise.h"
#include "snp/PackedStats.h"

namespace {

// What one worker keeps from replicate to replicate.
struct ReplicateWorker {
  yarl::RandomService mRng;
  // Starts as a copy of the input. Each replicate rewrites it from the input, not from its own
  // last contents, so shuffles do not pile up.
  PackedGenotypes mData;
  std::vector<std::uint32_t> mWordSources;  // the sources of the biallelic sites of one word, site by site
};

}  // namespace

PackedRunSettings DefaultPackedSettings(const PackedGenotypes& iData) {
  PackedRunSettings theSettings;
  theSettings.mPops.SetNumElements(static_cast<int>(iData.NumSamples()));
  theSettings.mPops.MergeAll();
  theSettings.mLinkages.SetNumElements(static_cast<int>(iData.NumSites()));
  theSettings.mLinkages.SplitAll();
  return theSettings;
}

PackedRunSettings PackedSettingsOf(const TessarinModel& iModel) {
  // The number of randomisations and the clone correction are not taken from the model. They keep
  // their defaults of 0, so a run gives only the observed data until the caller sets
  // mNumRandomizations.
  PackedRunSettings theSettings;
  theSettings.mPops = iModel.mPops;
  theSettings.mPopNames = iModel.mPopNames;
  theSettings.mLinkages = iModel.mLinkages;
  // Every other missing-data mode of the model becomes false here.
  theSettings.mIsMissingFixed = iModel.mDoMissingShuffle == kMissing_Fixed;
  theSettings.mExcludeLoci = iModel.mExcludeLoci;
  theSettings.mExcludeIso = iModel.mExcludeIso;
  theSettings.mNumJobs = iModel.GetNumJobs();
  theSettings.mRecord = iModel.mRunRecord;
  return theSettings;
}

void WritePackedSettings(std::ostream& oStream, const PackedRunSettings& iSettings) {
  WriteSettingsReport(oStream, iSettings.mLinkages, iSettings.mPops, iSettings.mExcludeLoci, iSettings.mExcludeIso,
                      iSettings.mRecord.mIsCompact);
  WritePopulationNames(oStream, iSettings.mPopNames);
  if (iSettings.mNumBeforeCloneCorrection != 0) {
    WriteCloneCorrection(oStream, iSettings.mNumAfterCloneCorrection, iSettings.mNumBeforeCloneCorrection,
                         iSettings.mCloneGroupName);
  }
  WriteRunRecord(oStream, iSettings.mRecord);
}

void WritePackedListing(std::ostream& oStream, const PackedGenotypes& iData, std::size_t iMaxCells) {
  const std::size_t n = iData.NumSamples();
  const std::size_t theNumSites = iData.NumSites();
  // At the default limit 2000 isolates x 500 loci, exactly 1000000 cells, are still listed; 501
  // loci are not.
  if (n * theNumSites > iMaxCells) {
    oStream << "Listing of " << n << " isolates x " << theNumSites << " loci left out (more than " << iMaxCells
            << " cells)." << std::endl;
    return;
  }
  WriteListing(oStream, static_cast<unsigned int>(n), static_cast<unsigned int>(theNumSites),
               [&](unsigned int r, unsigned int k) { return iData.CellText(r, k); });
}

void WritePackedFileOpening(std::ostream& oStream, const char* iTitle, const PackedGenotypes& iData,
                            const PackedRunSettings& iSettings) {
  WriteFileOpening(
      oStream, iTitle, [&](std::ostream& ioStream) { WritePackedSettings(ioStream, iSettings); },
      [&](std::ostream& ioStream) { WritePackedListing(ioStream, iData); });
}

void RunPackedDatasets(const PackedGenotypes& iData, const PackedRunSettings& iSettings, bool iDoPrCompat,
                       yarl::RandomService& ioRng, const std::function<void(long, const StatRow&)>& iOnRow,
                       long iFirst, long iLast) {
  // With a null text maker only mStats is filled, which is all that iOnRow gets.
  RunPackedDatasets(iData, iSettings, iDoPrCompat, ioRng, nullptr,
                    [&](long i, const DatasetTexts& iTexts) { iOnRow(i, iTexts.mStats); }, iFirst, iLast);
}

void RunPackedDatasets(const PackedGenotypes& iData, const PackedRunSettings& iSettings, bool iDoPrCompat,
                       yarl::RandomService& ioRng, const DatasetTextMaker& iMakeTexts,
                       const std::function<void(long, const DatasetTexts&)>& iOnDataset, long iFirst, long iLast) {
  // Computed once and used for the replicates too: a shuffle moves a site's cells among the
  // isolates and leaves the make-up of the site as it was.
  const PackedLocusTerms theTerms = ComputeLocusTerms(iData);
  const unsigned int theNumJobs = std::max(iSettings.mNumJobs, 1u);
  DatasetTexts theObserved;
  theObserved.mStats = ComputePackedStats(iData, theTerms, iDoPrCompat, theNumJobs);
  if (iMakeTexts) iMakeTexts(0, iData, theNumJobs, theObserved);
  iOnDataset(0, theObserved);
  const long theNumReps = iSettings.mNumRandomizations;
  // Returns before ioRng is touched, so a run without randomisations leaves the generator where it
  // was.
  if (theNumReps <= 0) return;
  const long theLast = iLast < 0 ? theNumReps : iLast;
  YARL_ASSERT(1 <= iFirst && theLast <= theNumReps);
  const ShuffleMap theShuffles(iData.NumSamples(), iSettings.mPops, iSettings.mLinkages, iSettings.mIsMissingFixed,
                               [&](unsigned int r, unsigned int k) { return iData.IsMissing(r, k); });
  const long theFirstState = ioRng.GetState();
  // Replicates 41 to 60 make 20 items; a range that ends before it starts makes none.
  const auto theNumComputed = static_cast<std::size_t>(std::max(theLast - iFirst + 1, 0L));
  // Every worker holds a full copy of the data, so memory grows with the number of jobs. No copy
  // is made when there is nothing to compute.
  std::vector<ReplicateWorker> theWorkers(theNumComputed > 0 ? theNumJobs : 0, ReplicateWorker{{}, iData, {}});
  const auto theWork = [&](unsigned int iWorker, std::size_t iItem, DatasetTexts& oTexts) {
    ReplicateWorker& theWorker = theWorkers[iWorker];
    // The draws depend on the replicate's number alone, whichever worker takes it. With iFirst =
    // 41, item 2 is replicate 43 and skips the draws of the 42 shuffles before it. This holds only
    // while every shuffle uses exactly DrawsPerShuffle() draws.
    theWorker.mRng.SetSeed(theFirstState);
    theWorker.mRng.Skip(theShuffles.DrawsPerShuffle() * (static_cast<std::uint64_t>(iFirst - 1) + iItem));
    // Sites are moved as soon as their shuffles are drawn, while their
    // sources are in cache: a word of biallelic sites once its last site's are.
    const std::size_t n = iData.NumSamples();
    theWorker.mWordSources.resize(64 * n);
    // The sites must be drawn in full and in the order of DrawByLocus, since they share one run of
    // random numbers; the lambda only moves cells and draws nothing.
    theShuffles.DrawByLocus(theWorker.mRng, [&](std::size_t k, const std::uint32_t* iSources) {
      if (!iData.IsBiallelic(k)) {
        iData.PermuteSite(k, iSources, theWorker.mData);
        return;
      }
      const std::size_t theBit = iData.IndexInKind(k);
      // Each site has a block of n sources at its place within the word: biallelic site 70 goes to
      // block 6 of word 1.
      std::copy(iSources, iSources + n, &theWorker.mWordSources[(theBit % 64) * n]);
      // Relies on biallelic sites arriving in ascending order. With 130 of them the words are
      // moved at bits 63, 127 and 129, the last test catching the word that is not full.
      if (theBit % 64 == 63 || theBit + 1 == iData.NumBiallelic()) {
        iData.PermuteWord(theBit / 64, theWorker.mWordSources.data(), theWorker.mData);
      }
    });
    // One job each, as the replicates themselves already occupy the workers.
    oTexts.mStats = ComputePackedStats(theWorker.mData, theTerms, iDoPrCompat, 1);
    if (iMakeTexts) iMakeTexts(iFirst + static_cast<long>(iItem), theWorker.mData, 1, oTexts);
  };
  const auto theFinish = [&](std::size_t iItem, const DatasetTexts& iTexts) {
    iOnDataset(iFirst + static_cast<long>(iItem), iTexts);
  };
  yarl::RunInOrder<DatasetTexts>(theNumJobs, theNumComputed, [](std::size_t, DatasetTexts&) {}, theWork, theFinish);
  // Skips the shuffles of the whole run, not just those computed here: a piece of replicates 41 to
  // 60 out of 100 still moves the generator on by 100 shuffles. The workers drew from generators
  // of their own, so ioRng has not moved until now.
  ioRng.SetSeed(theFirstState);
  ioRng.Skip(theShuffles.DrawsPerShuffle() * static_cast<std::uint64_t>(theNumReps));
}

std::vector<StatSummary> CalcPackedDiversity(const PackedGenotypes& iData, const PackedRunSettings& iSettings,
                                             yarl::RandomService& ioRng, yarl::ProgressObserver* iProgress,
                                             std::ostream& ioConsole, std::ostream& ioNotes, std::ostream& ioStats,
                                             DiversityPiece* ioPiece, const PackedDiversityFiles& iFiles) {
  // Every piece of a run cut by replicates counts the whole run's datasets, so all agree.
  const auto theNumDatasets = static_cast<std::size_t>(std::max(iSettings.mNumRandomizations, 0L)) + 1;
  const std::size_t theNumSites = iData.NumSites();
  YARL_ASSERT(!iFiles.mPairs || IsPairwiseAffordable(iData.NumSamples(), theNumSites, theNumDatasets));
  YARL_ASSERT(!iFiles.mNexus || (!ioPiece && IsNexusAffordable(iData.NumSamples(), theNumSites, theNumDatasets)));
  // Made first: data it cannot write stop the run before any file is written.
  const std::optional<PackedNexus> theNexus =
      iFiles.mNexus ? std::optional<PackedNexus>(std::in_place, iData) : std::nullopt;
  // Decided once and passed on for the observed data and every replicate alike, so no dataset has
  // a PrCompat that the others lack.
  const bool isPrCompatDone = IsPrCompatAffordable(iData.NumSamples(), theNumSites, theNumDatasets);
  if (!isPrCompatDone) {
    ioNotes << "PrCompat written N/A: its pairs of loci take too long with " << theNumSites << " loci of "
            << iData.NumSamples() << " isolates"
            << (theNumDatasets > 1 ? " and " + std::to_string(theNumDatasets - 1) + " randomisations" : "")
            << "; --windows gives it along the genome." << std::endl;
  }
  WritePackedFileOpening(ioStats, kStatsFileTitle, iData, iSettings);
  WriteStatsColumnHeads(ioStats);
  if (theNexus) theNexus->WriteHead(*iFiles.mNexus, iData, iSettings, iFiles.mDataName);
  const long theNumReps = iSettings.mNumRandomizations;
  DiversityTally theTally;
  theTally.mIsRankable = true;  // the alleles of SNP data are numbers
  theTally.mNumRandomizations = theNumReps;
  std::vector<double> theVarDist;
  std::vector<double> thePairRVals;
  if (iFiles.mPairs) {
    WritePackedFileOpening(*iFiles.mPairs, kPairsFileTitle, iData, iSettings);
    WritePairsColumnHeads(*iFiles.mPairs, static_cast<unsigned int>(theNumSites));
    theVarDist = ComputeLocusTerms(iData).mVarDist;
    // One entry for each unordered pair of sites: 5 sites make 10. The tally's counts get the same
    // length because both are indexed by pair.
    thePairRVals.assign(theNumSites * (theNumSites - 1) / 2, 0.0);
    theTally.mPairCounts.assign(thePairRVals.size(), 0.0);
  }
  StatsFileRows theRows(ioStats, theTally);
  // Without a piece the range is the whole run; with one, only its replicates are computed, though
  // the observed data are done in either case.
  const long theFirst = ioPiece ? ioPiece->mFirst : 1;
  const long theLast = ioPiece ? ioPiece->mLast : theNumReps;
  // The replicates' texts are formatted as the files' heads leave them.
  std::ostringstream theFormat;
  // Taken after the heads are written, so that any number format they set on the file also holds
  // for the rows.
  if (iFiles.mPairs) theFormat.copyfmt(*iFiles.mPairs);
  const auto theMakeTexts = [&](long i, const PackedGenotypes& iDataset, unsigned int iNumJobs, DatasetTexts& oTexts) {
    if (iFiles.mPairs && i == 0) {
      // The observed row goes straight to the file, its values kept, before any replicate.
      *iFiles.mPairs << "Observed\t";
      WritePackedPairsRow(iDataset, theVarDist, iNumJobs, *iFiles.mPairs, thePairRVals, oTexts.mPairHits, true);
    } else if (iFiles.mPairs) {
      // Built in a stream of its own, since workers finish in no fixed order and the file belongs
      // to the calling thread. The format comes from theFormat for the same reason: the file's
      // stream may be in use at that moment.
      std::ostringstream theRow;
      theRow.copyfmt(theFormat);
      // All workers share thePairRVals without a lock. That works because the observed dataset
      // fills it before the first replicate starts and the replicates only compare against it.
      WritePackedPairsRow(iDataset, theVarDist, iNumJobs, theRow, thePairRVals, oTexts.mPairHits, false);
      oTexts.mPairs = theRow.str();
    }
    if (theNexus) {
      std::ostringstream theBlocks;
      // Kept as text for the same reason as the pairwise row; theOnDataset puts it in the file
      // when the dataset's turn comes.
      theNexus->WriteDataset(theBlocks, iDataset, i);
      oTexts.mNexus = theBlocks.str();
    }
  };
  const auto theOnDataset = [&](long i, const DatasetTexts& iTexts) {
    if (i > 0 && i % 10 == 0) ioConsole << "Doing randomization " << i << " of " << theNumReps << " ..." << std::endl;
    // Progress counts within the piece, while the console line above uses the run's numbering: in
    // a piece of 41 to 60, replicate 45 is reported as 5 of 20.
    if (i > 0 && iProgress != nullptr) iProgress->Update(i - theFirst + 1, theLast - theFirst + 1);
    theRows.Record(i, iTexts.mStats);
    if (iFiles.mPairs) {
      if (i == 0) {
        *iFiles.mPairs << std::endl;
      } else {
        *iFiles.mPairs << i << "\t" << iTexts.mPairs;
        // Adding the 0s and 1s gives, for each pair, the number of replicates that reach the
        // observed value. It is done on the calling thread, so the tally needs no lock.
        for (std::size_t p = 0; p < iTexts.mPairHits.size(); ++p) theTally.mPairCounts[p] += iTexts.mPairHits[p];
      }
    }
    if (theNexus) *iFiles.mNexus << iTexts.mNexus;
    // Measured once the observed data are recorded and before any replicate is, so the sizes end
    // where the replicates' rows begin. A file that is not written has size 0.
    if (i == 0 && ioPiece) {
      ioPiece->mHeadSizes = {static_cast<long long>(ioStats.tellp()),
                             iFiles.mPairs ? static_cast<long long>(iFiles.mPairs->tellp()) : 0};
    }
  };
  const bool hasTexts = iFiles.mPairs != nullptr || theNexus.has_value();
  // When neither extra file is wanted, a null maker spares every dataset the work on texts.
  RunPackedDatasets(iData, iSettings, isPrCompatDone, ioRng, hasTexts ? DatasetTextMaker(theMakeTexts) : nullptr,
                    theOnDataset, theFirst, theLast);
  // Has to wait for the run, which fills thePairRVals, and has to come before the tally is copied
  // to a piece or used for P values.
  if (iFiles.mPairs) theTally.mPairHasPValue = PairsWithPValues(theVarDist, thePairRVals);
  if (ioPiece) {
    // The observed statistics; their P values are the merge's.
    std::vector<StatSummary> theSummary = theRows.Summary();
    for (StatSummary& theStat : theSummary) theStat.mPValue.clear();
    ioPiece->mTally = theTally;
    return theSummary;
  }
  // Reached only by a run that is not cut into pieces, after its last replicate. The pairwise
  // stream is null when that file is not wanted.
  WriteDiversityPValues(theTally, ioStats, iFiles.mPairs);
  return theRows.Summary();
}
