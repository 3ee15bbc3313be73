// Distances between the isolates of the packed store, or between groups of
// them (populations), by every method but Bruvo's, giving the same numbers
// to the last bit as the text table's computation (GenotypeDistances) for
// the same data.
//
// Between isolates: the biallelic loci by counts of 64 loci a word over
// every pair (n^2 L / 64 word operations), pairs taken in tiles of 64 x 64
// isolates, tiles of rows spread over threads; multi-allelic loci from a
// table of the terms of every two cell classes. Between populations: the
// allele counts of each population at each locus (O(n L)), then the terms
// of every two populations locus by locus, in locus order.
#pragma once

#include <cstddef>
#include <vector>

#include "data/Partition.h"
#include "distance/GenotypeDistances.h"
#include "snp/PackedGenotypes.h"

// Between every two isolates, rows in store order. iMethod is not Bruvo's.
// The result does not depend on iNumJobs.
DistanceMatrix PackedIsolateDistances(const PackedGenotypes& iData, DistanceMethod iMethod, unsigned int iNumJobs);
// The same pair by pair and cell by cell, for the tests.
DistanceMatrix PackedIsolateDistancesPlainly(const PackedGenotypes& iData, DistanceMethod iMethod);

// Between the groups of consecutive rows iPops, from their pooled allele
// frequencies (the alleles of their complete cells). A frequency method.
DistanceMatrix PackedPopulationDistances(const PackedGenotypes& iData, const Partition& iPops, DistanceMethod iMethod);
