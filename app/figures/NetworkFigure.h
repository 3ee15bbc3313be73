// The drawing of a minimum spanning network with Graphviz (its C library;
// neato layout, sfdp above 400 genotypes): a circle per genotype whose area grows with its isolates,
// cut in wedges by population, edges as long as their distance and labelled
// with it, and a legend of the populations. The layout starts from the seed,
// so the same network and seed give the same bytes.
#pragma once

#include <string>
#include <vector>

#include "distance/GenotypeNetwork.h"

// The SVG text. Throws yarl::Error when Graphviz cannot lay out or render.
std::string DrawNetworkSvg(const GenotypeNetwork& iNetwork, const std::vector<std::string>& iPopNames, long iSeed);
