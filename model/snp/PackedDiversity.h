// The diversity run on packed data: the statistics file of the observed data
// and of every randomised dataset, written as the text table's run writes
// it, and drawn from the generator as it draws (ShuffleMap), so the same
// data and seed give the same file to the byte.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "data/Partition.h"
#include "data/RunRecord.h"
#include "data/TessarinModel.h"
#include "diversity/StatsFileRows.h"
#include "Progress.h"
#include "RandomService.h"
#include "snp/PackedGenotypes.h"

// How the data are grouped and randomised, and what the settings report says.
struct PackedRunSettings {
  Partition mPops;           // populations over the isolates
  std::vector<std::string> mPopNames;  // one per population where they are named; else empty
  Partition mLinkages;       // linkage groups over the sites
  bool mIsMissingFixed = false;
  bool mExcludeLoci = false;
  bool mExcludeIso = false;
  // The isolates before and after clone correction (0 before: not clone
  // corrected), and what it kept one isolate of.
  unsigned int mNumBeforeCloneCorrection = 0;
  unsigned int mNumAfterCloneCorrection = 0;
  std::string mCloneGroupName = "multilocus genotype";
  long mNumRandomizations = 0;
  unsigned int mNumJobs = 1;
  RunRecord mRecord;  // what a command-line run adds to its files' settings
};

// One population and one linkage group per site.
PackedRunSettings DefaultPackedSettings(const PackedGenotypes& iData);
// The grouping and missing-data settings of a loaded model, and its jobs.
PackedRunSettings PackedSettingsOf(const TessarinModel& iModel);

// The listing in result files is left out above this many cells.
inline constexpr std::size_t kMaxListedCells = 1000000;
// The opening of a result file on packed data: title, settings, listing.
void WritePackedFileOpening(std::ostream& oStream, const char* iTitle, const PackedGenotypes& iData,
                            const PackedRunSettings& iSettings);
// Its pieces: the settings report with the run's record, and the listing.
void WritePackedSettings(std::ostream& oStream, const PackedRunSettings& iSettings);
// The listing, or one line saying it was left out above iMaxCells cells.
void WritePackedListing(std::ostream& oStream, const PackedGenotypes& iData,
                        std::size_t iMaxCells = kMaxListedCells);

// The statistics of the observed data (i = 0) and of the randomised
// datasets iFirst to iLast (-1: the last), told to iOnRow in order on the
// calling thread; the replicates are spread over the settings' jobs and
// drawn from ioRng as the text table's run draws them, leaving it where
// that run leaves it.
void RunPackedDatasets(const PackedGenotypes& iData, const PackedRunSettings& iSettings, bool iDoPrCompat,
                       yarl::RandomService& ioRng, const std::function<void(long, const StatRow&)>& iOnRow,
                       long iFirst = 1, long iLast = -1);

// What a dataset adds to the pairwise and NEXUS files, made by the thread
// that computes its statistics.
struct DatasetTexts {
  StatRow mStats{};
  std::string mPairs;              // the pairwise file's row after the dataset's name
  std::vector<char> mPairHits;     // per pair of sites: 1 where a replicate reaches the observed value
  std::string mNexus;              // the NEXUS blocks of the dataset
};
// Makes the texts of dataset i (0: the observed data, on the calling thread
// with every job, before any replicate; a replicate on a worker, one job).
using DatasetTextMaker =
    std::function<void(long i, const PackedGenotypes& iDataset, unsigned int iNumJobs, DatasetTexts& oTexts)>;
// The same run, each dataset's texts made beside its statistics and told
// with them.
void RunPackedDatasets(const PackedGenotypes& iData, const PackedRunSettings& iSettings, bool iDoPrCompat,
                       yarl::RandomService& ioRng, const DatasetTextMaker& iMakeTexts,
                       const std::function<void(long, const DatasetTexts&)>& iOnDataset, long iFirst = 1,
                       long iLast = -1);

// The files a diversity run writes besides the statistics, when given.
struct PackedDiversityFiles {
  std::ostream* mPairs = nullptr;  // every pair of sites (IsPairwiseAffordable must hold)
  std::ostream* mNexus = nullptr;  // every dataset as NEXUS (IsNexusAffordable must hold; no piece)
  std::string mDataName;           // the data file, which names the NEXUS file's log
};

// Writes the statistics file to ioStats, and the files iFiles gives as the
// text table's run writes them; console lines ("Doing randomization ...")
// to ioConsole; one note to ioNotes when PrCompat is left out. The
// generator ends where the randomisations leave it. With ioPiece, only its
// replicates are computed and the P values are left to its tally (the
// statistics returned have none). Throws
// FormatError, before writing anything, when the data cannot be written
// as NEXUS.
std::vector<StatSummary> CalcPackedDiversity(const PackedGenotypes& iData, const PackedRunSettings& iSettings,
                                             yarl::RandomService& ioRng, yarl::ProgressObserver* iProgress,
                                             std::ostream& ioConsole, std::ostream& ioNotes, std::ostream& ioStats,
                                             DiversityPiece* ioPiece = nullptr, const PackedDiversityFiles& iFiles = {});
