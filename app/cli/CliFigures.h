// The --figures option of the diversity, plot and theta commands: once a run
// has written its result files, the figures are drawn from those files and
// written beside them (staged and renamed like them), and listed with them
// on standard output. The text results are complete before the first figure
// is drawn, and no figure can change them.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

#include "runs/AnalysisRun.h"
#include "snp/PackedDiversity.h"

namespace CLI {
class App;
}

void AddFiguresOption(CLI::App& ioCommand, bool& oDoFigures);

// Draws the figures of the result files listed in ioResult (the statistics
// and pairwise files, the plot file, the theta file), writes them named after
// those files and adds them to ioResult's files. The subtitle holds the data
// file, the groupings, iRunSettings (e.g. "99 randomisations") and the seed.
// Says on ioErr when the results hold nothing to draw.
void WriteRunFigures(const TessarinModel& iModel, const RunContext& iContext, const std::string& iRunSettings,
                     RunResult& ioResult, std::ostream& ioErr);

// iRunSettings and the context's seed, as a subtitle ends.
std::string RunSettingsWithSeed(const RunContext& iContext, const std::string& iRunSettings);
// The subtitle WriteRunFigures gives the figures.
std::string RunFigureSubtitle(const TessarinModel& iModel, const RunContext& iContext, const std::string& iRunSettings);
// The same for data in the packed store, from the settings of its runs.
std::string RunFigureSubtitle(const PackedRunSettings& iData, std::size_t iNumLoci, const RunContext& iContext,
                              const std::string& iRunSettings);
// WriteRunFigures with the subtitle given (the merge of a run's pieces has no model).
void WriteResultFigures(const std::string& iSubtitle, const RunContext& iContext, RunResult& ioResult,
                        std::ostream& ioErr);
