// TessarinModel: one loaded dataset and everything derived from it. It holds
// the genotype table of isolates (rows) by loci (columns), haploid or diploid,
// in three copies (working, original, backup); the linkage groups and the
// populations; the missing-data settings; the random source of the
// randomisation tests; and the working values of the analyses.
//
// The class is spread over several source files by concern:
//   TessarinModel.cpp             tables, copies, missing data, selection
//   TessarinModelParser.cpp       reading a data file
//   TessarinModelFastParser.cpp   reading clean data straight from the text
//   TessarinModelReports.cpp      settings report, listing, file headers
//   TessarinModelShuffle.cpp      randomisation of the table
//   TessarinModelDiplotypes.cpp   diplotype translation
//   TessarinModelDistances.cpp    distances and genotype counting
//   TessarinModelStats.cpp        linkage disequilibrium statistics
//   TessarinModelPairwise.cpp     pairwise locus statistics
//   TessarinModelDiversityRun.cpp the diversity and linkage disequilibrium run
//   TessarinModelFastStats.cpp    the same statistics from class counts (FastStats)
//   TessarinModelNexus.cpp        NEXUS export
//   TessarinModelPlot.cpp         diversity versus number of loci
//   TessarinModelTheta.cpp        population differentiation
//   TessarinModelPartitions.cpp   partition test
//   TessarinModelClones.cpp       clone correction, copies of one population
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "plot/Combination.h"
#include "data/Genotypes.h"
#include "data/Partition.h"
#include "data/RunRecord.h"
#include "Progress.h"
#include "RandomService.h"

namespace yarl {
class StreamScanner;
}
class FastStats;
struct DiversityPiece;
struct PlotTally;
struct ThetaPiece;
struct PartitionsPiece;
struct PartitionsData;

bool IsNotDigit(const char& iChar);

// One statistic of an analysis as its result file writes it: its name, its
// observed value and its P value (empty without randomisations).
struct StatSummary {
  std::string mName;
  std::string mObserved;
  std::string mPValue;
};

class TessarinModel {
 public:
  TessarinModel();
  ~TessarinModel();
  TessarinModel(const TessarinModel&) = delete;
  TessarinModel& operator=(const TessarinModel&) = delete;

  // Where the model writes console messages (warnings, progress lines);
  // the standard output unless the application sets its own stream.
  void SetConsole(std::ostream& ioConsole) { mConsole = &ioConsole; }
  std::ostream& Console() { return *mConsole; }
  yarl::RandomService& Rng() { return mRng; }
  const yarl::RandomService& Rng() const { return mRng; }

  // Starts the random numbers of the next analysis from iSeed: the shuffles'
  // generator at once, and the plot's sampling of loci when it begins.
  void SetSeed(long iSeed);
  // Told once per replicate or sample of the analyses; not owned, may be null.
  void SetProgress(yarl::ProgressObserver* iProgress) { mProgress = iProgress; }
  yarl::ProgressObserver* GetProgress() const { return mProgress; }
  // How many threads the randomised datasets, plot samples and partition
  // searches of the fast computation are spread over (at least 1; by default
  // yarl::AvailableCores()). The results do not depend on it.
  void SetNumJobs(unsigned int iNumJobs) { mNumJobs = iNumJobs == 0 ? 1 : iNumJobs; }
  unsigned int GetNumJobs() const { return mNumJobs; }

  // --- Dimensions, cells and missing data (TessarinModel.cpp) ---
  unsigned int GetNumRows() const;
  unsigned int GetNumCols() const;
  ploidy_t GetPloidy() const { return mPloidy; }
  const char* GetDataString(unsigned int iRowIndex, unsigned int iColIndex) const;
  const HaploTable* HaploData() const { return mHaploData.get(); }
  const DiploTable* DiploData() const { return mDiploData.get(); }
  const std::string& GetDataName() const { return mDataName; }
  // Names the dataset anew: files the results refer to (the PAUP log) are
  // named from it. The parser sets it to the data file name.
  void SetDataName(const std::string& iName) { mDataName = iName; }

  static bool IsMissing(const char* ikSymbol);
  static bool IsMissing(const std::string& ikSymbol);
  bool IsMissing(unsigned int iRowIndex, unsigned int iColIndex) const;
  bool IsHomozygous(unsigned int iRowIndex, unsigned int iColIndex) const;
  bool IsColMissing(unsigned int iColIndex) const;
  bool IsColMissing() const;
  bool IsRowMissing(unsigned int iRowIndex) const;
  bool IsRowMissing() const;
  static bool IsAlleleRankable(const std::string& iAlleleStr);
  bool IsDataRankable() const;
  bool GetIsDataRankable() const { return mIsDataRankable; }
  std::size_t GetNumPairsIsolates() const { return mNumPairsIsolates; }
  std::size_t GetNumPairsSites() const { return mNumPairsSites; }

  // --- The three copies and data selection (TessarinModel.cpp) ---
  void BackupOriginal();
  void RestoreOriginal();
  void BackupWorkingData();
  void RestoreWorkingData();
  void IncludeAllData();
  bool ExcludeMissingIso();
  bool ExcludeMissingLoci();
  void DeleteCol(unsigned int iColIndex);
  void DeleteRow(unsigned int iRowIndex);
  void DetermineDimensions();

  // --- Reading a data file (TessarinModelParser.cpp) ---
  // Reads the whole dataset from a stream positioned at the start of the
  // file; the model must be fresh. Throws a ParseError on bad data.
  void ParseInput(std::istream& ioInputFile, const char* iDataFileName);
  // The same from the whole text of the file.
  void ParseText(std::string_view iText, const char* iDataFileName);

  // --- Reports and result file headers (TessarinModelReports.cpp) ---
  void PrintSettings(std::ostream& oSettingsStream) const;
  // Population p's name (from 0): from mPopNames, else its number from 1.
  std::string PopulationName(int p) const;
  void PrintDataSet(std::ostream& ioOutStream) const;
  void InitFileWithSettings(std::ostream& iFileStream) const;
  void InitStatsFile(std::ostream& iStatsStream) const;
  void InitPairsFile(std::ostream& iPairsStream) const;
  void InitPlotFile(std::ostream& ioPlotStream) const;
  void InitThetaFile(std::ostream& iThetaStream) const;
  void InitSummaryFile(std::ostream& iSummaryStream) const;

  // --- Randomisation of the table (TessarinModelShuffle.cpp) ---
  void ShuffleDataset();
  void SwapAllele(int iAllelePosn, int iFromIso, int iToIso);

  // --- Diplotype translation (TessarinModelDiplotypes.cpp) ---
  void InitDTypeTranslations();
  static char GenerateDTypeSymbol(unsigned int iDipTypeIndex);
  const std::vector<tAllelePair>& GetDiploTrans() const { return mDiploTrans; }
  const std::vector<std::vector<int>>& GetStepMatrix() const { return mStepMatrix; }

  // --- Distances and genotype counting (TessarinModelDistances.cpp) ---
  static int Distance(const std::string& iChar1, const std::string& iChar2);
  static int Distance(const tAllelePair& iChar1, const tAllelePair& iChar2);
  static int StrictDistance(const std::string& iChar1, const std::string& iChar2);
  static int StrictDistance(const tAllelePair& iChar1, const tAllelePair& iChar2);
  // Relaxed distance between two isolates at one locus of the working data.
  int LocusDistance(unsigned int iRow1, unsigned int iRow2, unsigned int iCol) const;
  void CalcIsoDistArray(std::vector<int>& oDistArray, distance_t iIsDistStrict) const;
  void CountFreqsFromDist(const std::vector<int>& oDistArray, std::vector<int>& oGtypeFreq) const;
  unsigned int CountGtypesFromDist(const std::vector<int>& oDistArray) const;
  double CalcDivFromDist(const std::vector<int>& oDistArray) const;
  // How many isolates each multilocus genotype counted by NumDiff holds (the
  // same greedy grouping at relaxed distance 0), in the order of the groups'
  // first isolates.
  std::vector<int> GenotypeCounts() const;

  // --- Linkage disequilibrium statistics (TessarinModelStats.cpp) ---
  void CalcNumDiff(double& iDiversity, int& iNumDiff, int& iMaxFreq) const;
  void CalcPorpCompat(double& iPorpCompat) const;
  void CalcIndexAssocRBarD(double& oIndexAssoc, double& oRBarD) const;
  void CalcVarDistances();
  void PrepRBarSCalc();
  void CalcRBarS(double& oRBarS) const;
  const std::vector<double>& GetVarDist() const { return mVarDist; }
  double GetSumVarDist() const { return mSumVarDist; }
  double GetMaxSumCov1() const { return mMaxSumCov1; }

  // --- Pairwise locus statistics (TessarinModelPairwise.cpp) ---
  void CalcPairwiseStats(std::ostream& oOutStream, std::vector<double>& oPairwiseRVals,
                         std::vector<double>& oPVals, bool iIsOriginalData) const;

  // --- The diversity and linkage disequilibrium run (TessarinModelDiversityRun.cpp) ---
  // Returns the seven statistics of the observed data, as the statistics file
  // writes them. With ioPiece, only its replicates are computed and their
  // tally is handed back in it instead of the P values being written.
  std::vector<StatSummary> CalcDiversity(bool iDoPairwiseStats, long iNumRandomizations, bool iDoPaupOutput,
                     std::ostream& iStatsStream, std::ostream& iPairsStream, std::ostream& iPaupStream,
                     DiversityPiece* ioPiece = nullptr);

  // --- Plain or fast computation (TessarinModelFastStats.cpp) ---
  // The analyses compute from counts of genotype classes unless told to use
  // the plain computation over every pair of isolates, kept as the reference
  // that the fast one must match to the byte.
  void UseReferenceComputation(bool iUseReference) { mUseReference = iUseReference; }
  bool GetUseReferenceComputation() const { return mUseReference; }

  // --- NEXUS export (TessarinModelNexus.cpp) ---
  void InitPaupFile(std::ostream& iPaupStream);
  // Lines D1 to D4: the opening of one dataset's DATA block.
  void WritePaupDataOpening(std::ostream& iPaupStream, long iReplicate) const;
  // The matrix of the working data; with iSources (see ShuffleMap), of the
  // randomised dataset whose cell (r, k) is cell ((*iSources)[k * N + r], k).
  void OutputAsPaup(std::ostream& iPaupStream, const std::vector<std::uint32_t>* iSources = nullptr) const;

  // --- Diversity versus number of loci (TessarinModelPlot.cpp) ---
  // With ioPiece, only its samplings are computed and handed back in it,
  // and no row is written. iLociCounts (ascending) names the numbers of loci
  // plotted; none: every number from 1 to the number of loci.
  void PlotDiv(int iNumSamples, std::ostream& ioPlotStream, PlotTally* ioPiece = nullptr,
               const std::vector<unsigned int>* iLociCounts = nullptr);

  // --- Population differentiation (TessarinModelTheta.cpp) ---
  // Returns the observed theta; oPValue, when given, receives the P value as
  // the file writes it (empty without randomisations). With ioPiece (and
  // randomisations), only its replicates are computed and their tally is
  // handed back in it instead of the P value being written.
  double CalcThetaChoiceLoop(std::ostream& ioResults, Combination& iSelectedPops, unsigned int iNumRandomizations,
                             std::string* oPValue = nullptr, ThetaPiece* ioPiece = nullptr);
  void CalcThetaChoice(double& oTheta, Combination& iSelectedPops) const;
  void ShufflePops(Combination& iSelectedPops);

  // --- Partition test (TessarinModelPartitions.cpp) ---
  // The largest number of splits CountSplits gives exactly: 10^18.
  static constexpr std::uint64_t kMaxCountedSplits = 1000000000000000000ULL;
  // The number of splits FindParts tests for that many isolates (the subsets
  // of 2 to n/2 isolates); false when it is above kMaxCountedSplits.
  static bool CountSplits(unsigned int iNumIsolates, std::uint64_t& oNumSplits);
  // The partitions run's view of the working data (PartitionsSearch.h).
  PartitionsData PartitionsDataOf();
  // Returns the number of partitions found in all datasets; oNumObserved,
  // when given, receives the number found in the observed data. With
  // ioPiece, only its replicates are searched (after replaying the shuffles
  // before them) and its tally stands for the closing line.
  int FindPartsLoop(std::ostream& ioPartStream, unsigned int iNumRandomizations, int* oNumObserved = nullptr,
                    PartitionsPiece* ioPiece = nullptr);
  // Writes the splits found in dataset iRepNum of the working data as they
  // are now (0: the observed data, listed isolate by isolate) and their
  // sizes; returns how many there are.
  int FindParts(std::ostream& ioPartStream, unsigned int iRepNum);
  // The plain walk over every subset: the first groups of the valid splits.
  std::vector<std::vector<int>> WalkSplits() const;
  bool TestPart(const std::vector<int>& iPart1, const std::vector<int>& iPart2) const;

  // --- Clone correction and copies of one population (TessarinModelClones.cpp) ---
  // Keeps, in each population, the first isolate of every multilocus
  // genotype: isolates whose cells are identical at every locus, a diploid
  // cell up to the order of its alleles and a missing cell equal to any
  // missing cell only. Populations shrink accordingly; the linkage groups
  // stay. The settings report then tells how many isolates were kept.
  // Returns the rows kept, numbered as before.
  std::vector<unsigned int> CloneCorrect();
  // The same with the groups given: iGroupOfRow numbers the group of every
  // row (e.g. its multilocus lineage), named iGroupName in the settings report.
  std::vector<unsigned int> CloneCorrect(const std::vector<unsigned int>& iGroupOfRow, const std::string& iGroupName);
  bool IsCloneCorrected() const { return mNumBeforeCloneCorrection != 0; }
  // The multilocus genotype of every row, with the identity clone correction
  // uses, numbered from 0 in the order of their first rows.
  std::vector<unsigned int> GenotypeOfRows() const;
  // A new model holding the isolates iFirst .. iLast of the working data as
  // its only population, with the same linkage groups, missing-data settings,
  // data name, computation, console and progress observer; it is seeded
  // with iSeed.
  std::unique_ptr<TessarinModel> CopyIsolates(unsigned int iFirst, unsigned int iLast, long iSeed) const;

  // Read and written directly by the application.
  Partition mLinkages;                       // the linkage groups: a grouping of the loci
  Partition mPops;                           // the populations: a grouping of the isolates
  // The populations' names, one per part of mPops, where the data named
  // them (a population map, a foreign file); empty: they go by number.
  std::vector<std::string> mPopNames;
  bool mExcludeLoci = false;                 // loci with missing data are excluded
  bool mExcludeIso = false;                  // isolates with missing data are excluded
  missing_t mDoMissingShuffle = kMissing_Free;  // how randomisations treat missing cells
  RunRecord mRunRecord;  // what a command-line run adds to its files' settings; empty in the session

 private:
  void ParseHaploidInput(yarl::StreamScanner& iScanner, unsigned int iNumCols);
  void ParseDiploidInput(yarl::StreamScanner& iScanner, unsigned int iNumCols);
  bool ReadCleanTable(const std::string& iText, unsigned int iNumCols, bool iIsDiploid);
  static bool IsValidAllele(const std::string& iAlleleStr);
  void ShufflePop(int iFrom, int iTo);
  // Tells the progress observer, if any, that iDone of iTotal steps are done.
  void NoteProgress(long iDone, long iTotal) const {
    if (mProgress != nullptr) mProgress->Update(iDone, iTotal);
  }
  void ShuffleBlock(int iFromAllele, int iToAllele, int iFromIso, int iToIso);
  void CalcVarDistances(const FastStats& iSums);
  void CalcDiversityStats(const FastStats& iSums, double& oDiversity, int& oNumDiff, int& oMaxFreq,
                          double& oPorpCompat) const;
  void CalcIndexAssocRBarD(const FastStats& iSums, double& oIndexAssoc, double& oRBarD) const;
  void CalcPairwiseStats(const FastStats& iSums, std::ostream& oOutStream, std::vector<double>& oPairwiseRVals,
                         std::vector<double>& oPVals, bool iIsOriginalData) const;
  // rBarS of randomised datasets given as ShuffleMap sources, from the cell
  // scores of the working data taken once; safe to call from several threads.
  std::function<double(const std::vector<std::uint32_t>&)> MakeShuffledRBarS() const;

  void RecountIsolates();

  bool mUseReference = false;          // the plain computation instead of the fast one
  unsigned int mNumBeforeCloneCorrection = 0;  // isolates before clone correction; 0 when not applied
  unsigned int mNumAfterCloneCorrection = 0;   // isolates it kept
  std::string mCloneGroupName;                 // what clone correction kept one isolate of
  unsigned int mNumJobs = 1;           // threads of the fast computation's replicates, at least 1
  std::size_t mNumPairsIsolates = 0;   // N(N-1)/2 for N isolates of the working data
  std::size_t mNumPairsSites = 0;      // L(L-1)/2 for L loci
  bool mIsDataRankable = true;         // every present allele is digits only
  std::vector<double> mVarDist;        // per locus: variance of the distance over pairs of isolates
  double mSumVarDist = 0.0;            // sum of mVarDist
  double mMaxSumCov1 = 0.0;            // sum over pairs of loci of sqrt(V_j V_k)
  double mSumVar2 = 0.0;               // sum over loci of the score variance
  double mMaxSumCov2 = 0.0;            // sum over pairs of loci of sqrt of score variances' product
  std::vector<tAllelePair> mDiploTrans;            // diplotype representatives, by symbol number
  std::vector<std::vector<int>> mStepMatrix;       // distances between representatives
  std::vector<std::vector<std::string>> mHaploTrans;  // NEXUS: per locus, alleles by symbol number

  ploidy_t mPloidy = kPloidy_None;
  std::unique_ptr<HaploTable> mHaploData;          // working data, haploid
  std::unique_ptr<DiploTable> mDiploData;          // working data, diploid
  std::unique_ptr<HaploTable> mBackupHaploData;    // backup copy, haploid
  std::unique_ptr<DiploTable> mBackupDiploData;    // backup copy, diploid
  std::unique_ptr<HaploTable> mOriginalHaploData;  // original copy, haploid
  std::unique_ptr<DiploTable> mOriginalDiploData;  // original copy, diploid
  yarl::RandomService mRng;                        // random source of the shuffles
  std::string mDataName;                           // data file name as the user gave it
  mutable std::string mDiploStringBuffer;          // shared buffer of GetDataString
  std::ostream* mConsole;                          // not owned
  yarl::ProgressObserver* mProgress = nullptr;     // not owned; null when nobody watches
  bool mIsSeeded = false;                          // SetSeed was called: the plot seeds its sampling too
  long mSeed = 0;                                  // the seed given to SetSeed
};
