// Reading VCF (plain or bgzip-compressed) and BCF files through htslib: the
// samples' names once, then every record's genotypes as allele numbers,
// streamed to a callback so that nothing per cell is kept as text.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

// One site of a VCF/BCF file: where it is and how many alleles it has (REF + ALTs).
struct VcfSite {
  std::string mChrom;
  long long mPosition = 0;  // 1-based, as in the file
  int mAlleleCount = 0;
};

// The samples' names and the ploidy (1 or 2) shared by every sample and record.
struct VcfSamples {
  std::vector<std::string> mNames;
  int mPloidy = 0;
};

// Reads the file at iPath: iOnSamples once, after the first record settles
// the ploidy, then iOnSite for every record in file order with the allele
// numbers of every sample, sample-major: sample s's alleles at
// [s*ploidy, (s+1)*ploidy); 0 = REF, 1 = first ALT, ...; -1 = missing.
// A diploid cell's two alleles are normalised: the smaller first, a missing
// allele last ("1/0" gives 0,1; "./1" gives 1,-1), so phasing leaves no trace.
// A cell written as a lone "." is missing at either ploidy; a record of such
// cells alone settles no ploidy (the next record does; a file of nothing
// else is haploid). Throws yarl::FileOpenError when the file cannot be
// opened, and yarl::ParseError ("VCF file, chromosome 2, position 1200: ...")
// on a file that is no VCF/BCF, on a file with no samples or no records (a
// dataset needs a locus: iOnSamples is then never called), on a record
// without GT, with a ploidy other than 1 or 2 or another than the first
// record's, with an allele number beyond its alleles, or with another number
// of samples than the header names, and on any line htslib cannot parse. The
// callbacks have then seen part of the file: a caller keeps nothing of it.
void ReadVcf(const std::string& iPath, const std::function<void(const VcfSamples&)>& iOnSamples,
             const std::function<void(const VcfSite&, std::span<const int>)>& iOnSite);

// True when the file at iPath is a VCF or BCF (plain, bgzip), judged by htslib from content.
bool IsVcfFile(const std::string& iPath);
