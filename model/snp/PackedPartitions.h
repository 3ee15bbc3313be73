// The partitions run on haploid SNP data in the packed store: the same file
// as the text table's run writes for the same data and seed, the splits
// searched on allele codes taken from the store, the randomised datasets
// drawn as the text table's shuffles draw them (ShuffleMap), each from the
// one before.
#pragma once

#include <iosfwd>

#include "Progress.h"
#include "RandomService.h"
#include "data/AlleleCodes.h"
#include "snp/PackedDiversity.h"
#include "snp/PackedGenotypes.h"

struct PartitionsPiece;

// The store's allele numbers as codes for the fast analyses.
AlleleCodes PackedAlleleCodes(const PackedGenotypes& iData);

// Writes the partitions file of haploid iData grouped as iSettings say
// (its randomised datasets spread over their jobs) and returns the number
// of partitions found in all datasets; see SearchPartitions. Draws from
// ioRng as the text table's run draws from its generator.
int FindPackedPartitions(std::ostream& ioPartStream, const PackedGenotypes& iData, const PackedRunSettings& iSettings,
                         unsigned int iNumRandomizations, yarl::RandomService& ioRng,
                         yarl::ProgressObserver* iProgress, int* oNumObserved = nullptr,
                         PartitionsPiece* ioPiece = nullptr);
