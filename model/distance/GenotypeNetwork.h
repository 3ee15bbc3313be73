// The minimum spanning network of a dataset's multilocus genotypes: a node
// per genotype (isolates identical at every locus, as clone correction
// groups them) with its isolates and how many of them each population holds,
// and the edges of the minimum spanning network of the distances between
// genotypes. Written as GraphML.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "data/Partition.h"
#include "distance/GenotypeDistances.h"
#include "distance/SpanningNetwork.h"

class TessarinModel;

struct GenotypeNode {
  std::vector<unsigned int> mRows;  // its isolates, rows of the working data in order
  std::vector<int> mPopCounts;      // per population, how many of mRows it holds
};

struct GenotypeNetwork {
  std::vector<GenotypeNode> mNodes;  // genotypes in the order of their first isolates
  std::vector<NetworkEdge> mEdges;   // between indexes of mNodes
};

// iGroupOfRow: a node per group of rows numbered from 0 in the order of their
// first rows (multilocus lineages), each at the place of its first isolate;
// empty: a node per genotype.
GenotypeNetwork BuildGenotypeNetwork(const TessarinModel& iModel, const DistanceSettings& iSettings,
                                     const std::vector<unsigned int>& iGroupOfRow = {});
// The same from the genotype of every row (numbered 0, 1, ... in order of
// first row) and the populations over the rows; iDistances gives the
// distances between the rows it is given (each genotype's first row).
GenotypeNetwork BuildGenotypeNetwork(
    const std::vector<unsigned int>& iGenotypeOfRows, const Partition& iPops,
    const std::function<DistanceMatrix(const std::vector<unsigned int>&)>& iDistances);

// GraphML: node attributes genotype (its number from 1), isolates, names
// (the isolates' names separated by commas) and population:NAME (a count per
// population); edge attribute distance.
void WriteGraphml(std::ostream& oStream, const GenotypeNetwork& iNetwork, const std::vector<std::string>& iIsolateNames,
                  const std::vector<std::string>& iPopNames);
