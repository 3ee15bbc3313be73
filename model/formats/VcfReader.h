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

// What a file held that a reader should hear of, as counts of records: the
// data are read all the same (see ReadVcf for how).
struct VcfNotes {
  long mSymbolic = 0;    // records with a symbolic ALT allele such as <DEL>, kept as an allele
  long mUnspecified = 0; // records with the ALT allele *, <*> or <NON_REF>, whose calls are read as missing
  long mUnordered = 0;   // records below the position of the record before them, or on a chromosome met before
  long mRepeated = 0;    // records at the chromosome and position of the record before them
};

// One line a kind of record noted ("VCF file: 2 records ..."), none when nothing was.
std::vector<std::string> DescribeVcfNotes(const VcfNotes& iNotes);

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
// A header htslib refuses is read again as text to name the fault (a
// sample named twice, a FORMAT column without samples); a bgzip-compressed
// file without its end block is said to be cut short.
// Records of unusual content are read and counted in *oNotes when given: a
// symbolic ALT allele (<DEL>, <INS>, ...) is an allele of its site like any
// other; a call of the allele *, <*> or <NON_REF> (a base deleted by an
// overlapping record, or any allele not named) is missing, as it names no
// state of the site; records out of position order, or at the position of
// the record before them, are loci of their own in file order.
void ReadVcf(const std::string& iPath, const std::function<void(const VcfSamples&)>& iOnSamples,
             const std::function<void(const VcfSite&, std::span<const int>)>& iOnSite, VcfNotes* oNotes = nullptr);

// True when the file at iPath is a VCF or BCF (plain, bgzip), judged by htslib from content.
bool IsVcfFile(const std::string& iPath);
