// Distances of the packed store as sums over its loci, so that the
// distances over loci drawn with replacement (a bootstrap) are weighted
// sums computed from the store as it is.
//
// Between isolates a weighting is whole multiplicities per locus, split in
// bit planes: plane b holds the biallelic loci whose weight has bit b set,
// packed 64 a word, and the counts of a pair are the sum over the planes of
// 2^b times the counts of plane b, by the word-level kernels (the cost of a
// weighting is that of the data's distances times the mean number of set
// bits per weight, below 1 for a bootstrap). Every count and sum is whole
// (or a multiple of 1/4), so the distances are those of the text table's
// weighted sums to the last bit. Multi-allelic loci are added locus by
// locus, their terms times their weights.
//
// Between populations each locus's terms are computed from the
// populations' allele counts and added times their weights, locus by
// locus in locus order, as the text table adds them (O(P^2 L)).
#pragma once

#include <vector>

#include "data/Partition.h"
#include "distance/GenotypeDistances.h"
#include "snp/PackedGenotypes.h"

// iData must outlive the result. iMethod is not Bruvo's.
LocusDistanceTerms PackedIsolateDistanceTerms(const PackedGenotypes& iData, DistanceMethod iMethod);
// Between the groups of consecutive rows iPops. A frequency method.
LocusDistanceTerms PackedPopulationDistanceTerms(const PackedGenotypes& iData, const Partition& iPops,
                                                 DistanceMethod iMethod);

// The weighted distances between isolates pair by pair and locus by locus,
// a locus weighing w added w times, for the tests.
std::vector<DistanceMatrix> PackedWeightedDistancesPlainly(const PackedGenotypes& iData, DistanceMethod iMethod,
                                                           const std::vector<std::vector<double>>& iWeights);
