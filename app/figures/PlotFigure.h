// The figure of diversity against the number of loci sampled: the mean
// number of genotypes (upper panel) and the mean diversity (lower panel) for
// 1 to L loci, with their standard errors as bars, from the plot file.
#pragma once

#include <string>
#include <vector>

#include "figures/FigureData.h"
#include "figures/FigureFiles.h"

// True when at least one row has a number of genotypes or a diversity.
bool CanDrawPlot(const std::vector<PlotRow>& iRows);

// The SVG document of the figure.
std::string DrawPlot(const std::vector<PlotRow>& iRows, const std::string& iSubtitle);

// Reads the plot file iPlotFile and writes iBaseName + ".plot.svg" through
// ioFiles; returns the files written (none when there is nothing to draw).
FigureFileList WritePlotFigure(const std::string& iPlotFile, const std::string& iBaseName, const std::string& iSubtitle,
                               ResultFiles& ioFiles);
