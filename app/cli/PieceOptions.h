// --replicates FROM-TO: the commands that randomise compute only those
// replicates and write one piece file, for tessarin merge to join with the
// run's other pieces into the files the whole run writes.
#pragma once

#include <string>
#include <vector>

#include "cli/DatasetOptions.h"
#include "runs/AnalysisRun.h"

namespace CLI {
class App;
}

struct PieceOptions {
  std::string mReplicates;  // as typed; empty: the whole run
  std::string mRegion;      // --region CHROM[:FROM-TO] as typed; empty: none
};

void AddPieceOptions(CLI::App& ioCommand, PieceOptions& oOptions);
// --region, for the commands that compute windows along the genome.
void AddRegionOption(CLI::App& ioCommand, PieceOptions& oOptions);

// The command's options that shape its results, as typed and in the order
// the command lists them: every option but those of where the files go,
// how the work is spread and shown, and the piece itself.
std::string ResultSettings(const CLI::App& iCommand);
// The same, word by word: each option's name, then its values.
std::vector<std::string> ResultSettingWords(const CLI::App& iCommand);

// Checks the piece asked for against the other options, before the data
// file is read, so that a command line that cannot be obeyed is told at
// once: throws UsageError when a piece is asked for without --seed (each
// piece would draw a seed of its own; a piece of a region needs it only
// when the run draws, iIsRandom), with --figures or --table-only (the merge
// draws the figures and writes the files), or with a range that is
// malformed or passes the run's iNumReplicates.
void CheckPieceOptions(const PieceOptions& iOptions, const DatasetOptions& iDataset, long iNumReplicates,
                       bool iDoFigures, bool iIsTableOnly, bool iIsRandom = true);

// Puts the piece asked for into ioContext, if any. iNumReplicates is the
// run's number of replicates, iSubtitle its figures' subtitle. Throws
// UsageError when the range does not fit the run, or with --figures (the
// merge draws them).
void RequestPiece(const CLI::App& iCommand, const PieceOptions& iOptions, const DatasetOptions& iDataset,
                  long iNumReplicates, bool iDoFigures, const std::string& iSubtitle, RunContext& ioContext);

// A part of the genome: a chromosome, or the base pairs mFrom to mTo of it.
struct GenomeRegion {
  std::string mChrom;
  long long mFrom = 1;
  long long mTo = 0;  // 0: to the chromosome's end
};

// Reads --region: CHROM, or CHROM:FROM-TO in base pairs (a name holding ':'
// is taken whole unless it ends in a range). Throws UsageError when the
// range is malformed or the chromosome is not among iChromNames.
GenomeRegion ParseRegion(const std::string& iText, const std::vector<std::string>& iChromNames);

// Puts the piece of a run along the genome that computes the windows
// iFirstWindow to iLastWindow (numbered from 1 of iNumWindows; none when
// iLast < iFirst) into ioContext, as RequestPiece does for replicates.
void RequestWindowsPiece(const CLI::App& iCommand, const DatasetOptions& iDataset, long iNumReplicates,
                         long iNumWindows, long iFirstWindow, long iLastWindow, bool iDoFigures,
                         const std::string& iSubtitle, RunContext& ioContext);
