// The figure of a theta run with randomisations: the histogram of the
// randomised thetas with the observed theta marked, from the theta file.
#pragma once

#include <string>

#include "figures/FigureFiles.h"

// Reads the theta file iThetaFile and, when it holds randomisations and a
// theta, writes iBaseName + ".theta.svg" through ioFiles; returns the files written.
FigureFileList WriteThetaFigure(const std::string& iThetaFile, const std::string& iBaseName,
                                const std::string& iSubtitle, ResultFiles& ioFiles);
