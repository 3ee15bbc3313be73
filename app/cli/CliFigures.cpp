/*
 * Draws the SVG figures of a finished run from the result files it listed, and builds the
 * subtitles they carry. WriteRunFigures makes the subtitle from a model and passes it to
 * WriteResultFigures, which can also be called directly with a ready one. There each kind of
 * result file is looked up by name in the RunResult, and those present are given to their figure
 * writers. All figures go through one ResultFiles object, which is committed once before their
 * names join the result.
 */
#include "cli/CliFigures.h"

#include <CLI/CLI.hpp>

#include <cstring>
#include <ostream>

#include "figures/DiversityFigures.h"
#include "figures/FigureSubtitle.h"
#include "figures/GenomeFigures.h"
#include "figures/PlotFigure.h"
#include "session/TessarinApp.h"
#include "figures/ThetaFigure.h"

namespace {

// The name of the file of kind iKind the run wrote, or "" when none.
std::string FileOfKind(const RunResult& iResult, const std::string& iKind) {
  // The first file of the kind wins, should a kind be listed twice.
  for (const auto& [theKind, theName] : iResult.mFiles) {
    if (theKind == iKind) return theName;
  }
  return "";
}

// The base of the figures' names: the result file's name without its suffix
// ("pop.stats" gives "pop", so its figures are "pop.IndAssoc.svg", ...).
std::string FigureBase(const std::string& iResultFile, const char* iSuffix) {
  const std::size_t theLength = std::strlen(iSuffix);
  // The strict > keeps the subtraction from wrapping below zero and leaves a name that is nothing
  // but the suffix whole, so the base is never cut to "". A name with another ending is also kept
  // as it is.
  const bool hasSuffix =
      iResultFile.size() > theLength && iResultFile.compare(iResultFile.size() - theLength, theLength, iSuffix) == 0;
  return hasSuffix ? iResultFile.substr(0, iResultFile.size() - theLength) : iResultFile;
}

}  // namespace

void AddFiguresOption(CLI::App& ioCommand, bool& oDoFigures) {
  ioCommand.add_flag("--figures", oDoFigures, "Also draw the results as SVG figures beside the result files");
}

std::string RunSettingsWithSeed(const RunContext& iContext, const std::string& iRunSettings) {
  std::string theSettings = iRunSettings;
  // The test is for the presence of a seed, not its value, so seed 0 is written too. "99
  // randomisations" with seed 5 gives "99 randomisations, seed 5", and empty settings give "seed
  // 5".
  if (iContext.mSeed) theSettings += (theSettings.empty() ? "seed " : ", seed ") + std::to_string(*iContext.mSeed);
  return theSettings;
}

std::string RunFigureSubtitle(const TessarinModel& iModel, const RunContext& iContext, const std::string& iRunSettings) {
  return FigureSubtitle(iContext.mDataPath, iModel, RunSettingsWithSeed(iContext, iRunSettings));
}

std::string RunFigureSubtitle(const PackedRunSettings& iData, std::size_t iNumLoci, const RunContext& iContext,
                              const std::string& iRunSettings) {
  std::string theSettings = iRunSettings;
  // The same ending as RunSettingsWithSeed builds; the two must stay alike for both stores to give
  // equal subtitles.
  if (iContext.mSeed) theSettings += (theSettings.empty() ? "seed " : ", seed ") + std::to_string(*iContext.mSeed);
  return FigureSubtitle(iContext.mDataPath, iData.mPops, iData.mPopNames, iData.mLinkages, iNumLoci, theSettings);
}

void WriteRunFigures(const TessarinModel& iModel, const RunContext& iContext, const std::string& iRunSettings,
                     RunResult& ioResult, std::ostream& ioErr) {
  WriteResultFigures(RunFigureSubtitle(iModel, iContext, iRunSettings), iContext, ioResult, ioErr);
}

void WriteResultFigures(const std::string& iSubtitle, const RunContext& iContext, RunResult& ioResult,
                        std::ostream& ioErr) {
  const std::string& theSubtitle = iSubtitle;

  ResultFiles theFiles(iContext.mDataPath, iContext.mIsStaged);
  FigureFileList theFigures;
  const auto Add = [&theFigures](const FigureFileList& iMore) {
    theFigures.insert(theFigures.end(), iMore.begin(), iMore.end());
  };
  // The pairs name may be "" here, since the statistics file alone decides whether this block
  // runs.
  if (const std::string theStats = FileOfKind(ioResult, "stats"); !theStats.empty()) {
    Add(WriteDiversityFigures(theStats, FileOfKind(ioResult, "pairs"), FigureBase(theStats, kStatFileSuffix),
                              theSubtitle, theFiles));
  }
  if (const std::string theStats = FileOfKind(ioResult, "stats"); !theStats.empty()) {
    Add(WriteGenomeFigures(theStats, FileOfKind(ioResult, "windows"), FileOfKind(ioResult, "samples"), theSubtitle,
                           theFiles));
  }
  if (const std::string thePlot = FileOfKind(ioResult, "plot"); !thePlot.empty()) {
    Add(WritePlotFigure(thePlot, FigureBase(thePlot, kPlotFileSuffix), theSubtitle, theFiles));
  }
  if (const std::string theTheta = FileOfKind(ioResult, "theta"); !theTheta.empty()) {
    Add(WriteThetaFigure(theTheta, FigureBase(theTheta, kThetaFileSuffix), theSubtitle, theFiles));
  }
  // Reached once all writers have returned. If one throws, neither this commit nor the additions
  // to ioResult take place.
  theFiles.Commit();
  if (theFigures.empty()) {
    ioErr << "Note: no figures, the results hold nothing to draw (histograms need randomizations)" << std::endl;
  }
  // Appended last, so the text results stay ahead of the figures in the report.
  ioResult.mFiles.insert(ioResult.mFiles.end(), theFigures.begin(), theFigures.end());
}
