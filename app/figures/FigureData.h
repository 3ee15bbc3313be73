// Reading the text result files back for the figures: the rows of the
// statistics file with its P values, the observed row of the pairwise file
// with its P values, the rows of the plot file, the thetas of a theta file,
// and the rows of the windows and sampled loci of SNP data. Figures are drawn from these files alone, so they show what the
// files say and can never change them. A value written "N/A" reads as NaN;
// a file that is not laid out as the analyses write it is a FormatError.
#pragma once

#include <cstddef>
#include <fstream>
#include <iosfwd>
#include <string>
#include <vector>

// A .stats file: the observed row and one row per randomised dataset.
struct DiversityStatsData {
  std::vector<std::string> mNames;               // the statistics' column heads, NumDiff to rBarS
  std::vector<double> mObserved;                 // one value per name
  std::vector<std::vector<double>> mReplicates;  // one row per randomised dataset, in order
  std::vector<std::string> mPValues;             // as written on the P_Values line; empty without randomisations

  // The column of a statistic, or mNames.size() when there is none.
  std::size_t Column(const std::string& iName) const;
};

// A .pairs file: the observed statistic of every pair of loci.
struct PairsData {
  unsigned int mNumLoci = 0;          // loci of the data, at least 2 when there are pairs
  std::vector<unsigned int> mFirst;   // first locus of each pair, counted from 1
  std::vector<unsigned int> mSecond;  // second locus of each pair, greater than the first
  std::vector<double> mObserved;      // one value per pair
  std::vector<std::string> mPValues;  // one per pair, as written ("< 0.01", "0.2", "N/A")
  std::size_t mNumReplicates = 0;     // randomised datasets in the file
};

// One line of a .plot file.
struct PlotRow {
  unsigned int mNumLoci = 0;
  double mMeanGenotypes = 0.0;
  double mGenotypesError = 0.0;
  double mMeanDiversity = 0.0;
  double mDiversityError = 0.0;
};

// A .theta file: the observed theta and the randomised ones, if any.
struct ThetaData {
  double mObserved = 0.0;
  std::vector<double> mReplicates;  // in order; empty without randomisations
  std::string mPValue;              // as written; empty without randomisations
};

// A .windows file: each window's place, rBarD and the P value of rBarD.
struct WindowRow {
  std::string mChrom;
  long long mStart = 0;
  long long mEnd = 0;
  double mRBarD = 0.0;
  double mRBarDP = 1.0;  // as written, or its bound when written "< bound"; NaN without randomisations
};

// Opens a result file for reading; throws FileOpenError naming it.
void OpenResultFile(std::ifstream& oFile, const std::string& iName);

DiversityStatsData ReadDiversityStats(std::istream& iStream);
PairsData ReadPairs(std::istream& iStream);
std::vector<PlotRow> ReadPlot(std::istream& iStream);
ThetaData ReadTheta(std::istream& iStream);
std::vector<WindowRow> ReadWindows(std::istream& iStream);
// The rBarD of each set of a .samples file, in order.
std::vector<double> ReadSampledRBarD(std::istream& iStream);

// A statistic or P value as written: a number, "N/A" (NaN), or "< number"
// (the number, with oIsBound set). Throws FormatError on anything else.
double ReadResultNumber(const std::string& iText, bool* oIsBound = nullptr);
