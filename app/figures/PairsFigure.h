// The matrix of the pairwise statistic: one shaded cell for every pair of
// loci (first locus across, second down), a colour scale with its legend,
// every locus labelled, and, when there were randomisations, the pairs
// significant at 0.05 marked with an asterisk. Labels and asterisks shrink
// with the cells; past about forty loci only every 2nd, 5th, ... locus is
// labelled.
#pragma once

#include <string>

#include "figures/FigureData.h"

// A pair is significant when its P value, or the bound written as "< P",
// is at most this level.
constexpr double kPairSignificance = 0.05;

// True when the pairs file holds at least one pair of loci.
bool CanDrawPairs(const PairsData& iPairs);

// The SVG document of the matrix; iPairs holds at least one pair.
std::string DrawPairs(const PairsData& iPairs, const std::string& iSubtitle);
