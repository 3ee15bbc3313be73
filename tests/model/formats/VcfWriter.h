// Test data in VCF: a small writer of VCF text from samples and records, and
// its bgzip-compressed and BCF copies made by htslib itself.
#pragma once

#include <htslib/hts.h>
#include <htslib/vcf.h>

#include <fstream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

struct TestVcfRecord {
  std::string mChrom;
  long long mPosition;
  std::string mAlt;                 // "C" or "C,G"; REF is always A
  std::vector<std::string> mCells;  // one per sample: "0/1", "1|0", ".", ...
  std::string mFormat = "GT";
};

// The text of a VCF with these samples and records; every chromosome gets a
// contig line and GT and DP their FORMAT lines, as BCF needs.
inline std::string VcfText(const std::vector<std::string>& iSamples, const std::vector<TestVcfRecord>& iRecords) {
  std::string theText = "##fileformat=VCFv4.2\n";
  std::set<std::string> theContigs;
  for (const TestVcfRecord& theRecord : iRecords) {
    if (theContigs.insert(theRecord.mChrom).second) theText += "##contig=<ID=" + theRecord.mChrom + ">\n";
  }
  theText += "##FORMAT=<ID=GT,Number=1,Type=String,Description=\"Genotype\">\n";
  theText += "##FORMAT=<ID=DP,Number=1,Type=Integer,Description=\"Read depth\">\n";
  theText += "#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\tFORMAT";
  for (const std::string& theSample : iSamples) theText += "\t" + theSample;
  theText += "\n";
  for (const TestVcfRecord& theRecord : iRecords) {
    theText += theRecord.mChrom + "\t" + std::to_string(theRecord.mPosition) + "\t.\tA\t" + theRecord.mAlt +
               "\t.\t.\t.\t" + theRecord.mFormat;
    for (const std::string& theCell : theRecord.mCells) theText += "\t" + theCell;
    theText += "\n";
  }
  return theText;
}

inline void WriteTextFile(const std::string& iPath, const std::string& iText) {
  std::ofstream(iPath, std::ios::binary) << iText;
}

// Copies the VCF or BCF at iFrom to iTo through htslib: iMode "wz" writes
// bgzip-compressed VCF, "wb" BCF, "w" plain VCF.
inline void CopyVcf(const std::string& iFrom, const std::string& iTo, const char* iMode) {
  htsFile* theIn = hts_open(iFrom.c_str(), "r");
  htsFile* theOut = hts_open(iTo.c_str(), iMode);
  bcf_hdr_t* theHeader = theIn != nullptr ? bcf_hdr_read(theIn) : nullptr;
  bcf1_t* theRecord = bcf_init();
  bool isOk = theOut != nullptr && theHeader != nullptr && bcf_hdr_write(theOut, theHeader) == 0;
  while (isOk && bcf_read(theIn, theHeader, theRecord) == 0) isOk = bcf_write(theOut, theHeader, theRecord) == 0;
  bcf_destroy(theRecord);
  if (theHeader != nullptr) bcf_hdr_destroy(theHeader);
  if (theOut != nullptr && hts_close(theOut) != 0) isOk = false;
  if (theIn != nullptr) hts_close(theIn);
  if (!isOk) throw std::runtime_error("could not copy " + iFrom + " to " + iTo);
}
