// A VCF text file is read line by line and each line parsed by htslib, so
// that the columns a line really has can be counted (htslib fills a short
// line's absent samples in silently); a BCF file is read record by record.
#include "formats/VcfReader.h"

#include <htslib/hfile.h>
#include <htslib/hts.h>
#include <htslib/hts_log.h>
#include <htslib/kseq.h>
#include <htslib/kstring.h>
#include <htslib/vcf.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "Error.h"

namespace {

struct FileCloser {
  void operator()(htsFile* iFile) const { hts_close(iFile); }
};
struct HeaderDestroyer {
  void operator()(bcf_hdr_t* iHeader) const { bcf_hdr_destroy(iHeader); }
};
struct RecordDestroyer {
  void operator()(bcf1_t* iRecord) const { bcf_destroy(iRecord); }
};
struct Freer {
  void operator()(void* iMemory) const { std::free(iMemory); }
};

// htslib would print its own warnings and errors beside the program's messages.
void SilenceHtslib() { hts_set_log_level(HTS_LOG_OFF); }

bool IsVariantFormat(const htsFormat& iFormat) { return iFormat.format == vcf || iFormat.format == bcf; }

[[noreturn]] void Fail(const std::string& iWhat) {
  const std::string theMessage = "VCF file: " + iWhat;
  throw yarl::ParseError(theMessage.c_str(), "");
}

// A field of a line as an error message quotes it: at most 40 characters.
std::string Shortened(std::string_view iText) {
  return iText.size() <= 40 ? std::string(iText) : std::string(iText.substr(0, 40)) + "...";
}

[[noreturn]] void FailAt(std::string_view iChrom, std::string_view iPosition, const std::string& iWhat) {
  const std::string theMessage =
      "VCF file, chromosome " + Shortened(iChrom) + ", position " + Shortened(iPosition) + ": " + iWhat;
  throw yarl::ParseError(theMessage.c_str(), "");
}

// A record's allele numbers, one row of ploidy alleles per sample, and the
// ploidy the record shows; a cell written as a lone "." is missing at any
// ploidy, so a record of such cells alone shows none. One pass over the
// cells, with few branches that depend on the data: reading is the first
// cost of a large file.
class GenotypeDecoder {
 public:
  GenotypeDecoder(const bcf_hdr_t* iHeader, int iNumSamples) : mHeader(iHeader), mNumSamples(iNumSamples) {}

  // The record's ploidy (nullopt when every cell is a lone "."), its allele
  // numbers kept for Alleles(). Fails on anything but a proper GT field.
  std::optional<int> Decode(bcf1_t* iRecord, const VcfSite& iSite) {
    int32_t* theValues = mValues.release();
    const int theCount = bcf_get_genotypes(mHeader, iRecord, &theValues, &mCapacity);
    mValues.reset(theValues);
    const auto theFail = [&](const std::string& iWhat) {
      FailAt(iSite.mChrom, std::to_string(iSite.mPosition), iWhat);
    };
    if (theCount <= 0) theFail("the record has no genotypes (GT)");
    if (theCount % mNumSamples != 0) theFail("the genotypes do not fit the samples");
    // The widest cell: a record's ploidy unless all its cells are lone ".".
    const int theWidth = theCount / mNumSamples;
    if (theWidth > 2) theFail("ploidy " + std::to_string(theWidth) + " (only 1 or 2)");
    mAlleles.resize(static_cast<std::size_t>(theCount));
    // Allele numbers plus one, as unsigned: missing is 0, any allele the site lacks is above its count.
    const unsigned theLimit = static_cast<unsigned>(iSite.mAlleleCount);
    bool hasCall = false;
    bool isValid = true;
    if (theWidth == 1) {
      for (int s = 0; s < mNumSamples; ++s) {
        const int theAllele = theValues[s] == bcf_int32_vector_end ? -1 : AlleleOf(theValues[s]);
        isValid &= static_cast<unsigned>(theAllele + 1) <= theLimit;
        hasCall |= theAllele != -1;
        mAlleles[static_cast<std::size_t>(s)] = theAllele;
      }
    } else {
      for (int s = 0; s < mNumSamples; ++s) {
        const int32_t* theCell = theValues + 2 * static_cast<std::ptrdiff_t>(s);
        int* theOut = mAlleles.data() + 2 * static_cast<std::ptrdiff_t>(s);
        if (theCell[1] == bcf_int32_vector_end) {
          // One allele in a diploid record: a lone "." (or nothing), else a haploid call.
          if (theCell[0] != bcf_int32_vector_end && AlleleOf(theCell[0]) != -1) theFail("samples of mixed ploidy");
          theOut[0] = theOut[1] = -1;
          continue;
        }
        // Missing (-1) becomes the largest unsigned value, so the smaller allele comes first and missing last.
        const unsigned theFirst = static_cast<unsigned>(AlleleOf(theCell[0]));
        const unsigned theSecond = static_cast<unsigned>(AlleleOf(theCell[1]));
        isValid &= theFirst + 1 <= theLimit && theSecond + 1 <= theLimit;
        // Selections by value, which compile to conditional moves: the order of random calls is no branch to predict.
        const bool isSwapped = theSecond < theFirst;
        theOut[0] = static_cast<int>(isSwapped ? theSecond : theFirst);
        theOut[1] = static_cast<int>(isSwapped ? theFirst : theSecond);
        hasCall = true;
      }
    }
    if (!isValid) theFail("a genotype names an allele beyond the site's " + std::to_string(iSite.mAlleleCount));
    return hasCall ? std::optional<int>(theWidth) : std::nullopt;
  }

  // The decoded record's allele numbers, at the ploidy Decode gave.
  std::span<const int> Alleles() const { return mAlleles; }

  // Calls of the alleles iIsForgotten marks become missing, a diploid
  // cell's missing allele kept last.
  void Forget(const std::vector<bool>& iIsForgotten, int iPloidy) {
    const auto theIsForgotten = [&](int iAllele) {
      return iAllele >= 0 && iIsForgotten[static_cast<std::size_t>(iAllele)];
    };
    for (int& theAllele : mAlleles) {
      if (theIsForgotten(theAllele)) theAllele = -1;
    }
    if (iPloidy != 2) return;
    for (std::size_t i = 0; i + 1 < mAlleles.size(); i += 2) {
      if (mAlleles[i] == -1) std::swap(mAlleles[i], mAlleles[i + 1]);
    }
  }

  // Every sample missing, for a record of lone "." cells.
  std::span<const int> Missing(int iPloidy) {
    mAlleles.assign(static_cast<std::size_t>(mNumSamples) * static_cast<std::size_t>(iPloidy), -1);
    return mAlleles;
  }

 private:
  // -1 for missing, else the allele number; a value no allele has gives
  // a number below -1 or beyond any site's alleles.
  static int AlleleOf(int32_t iValue) { return iValue == bcf_int32_missing ? -1 : (iValue >> 1) - 1; }

  const bcf_hdr_t* mHeader;
  int mNumSamples;
  std::unique_ptr<int32_t, Freer> mValues;
  int mCapacity = 0;
  std::vector<int> mAlleles;
};

// A contig or a tag the header does not define: htslib defines it and reads
// on, as files of few header lines need.
constexpr int kRepairedFaults = BCF_ERR_CTG_UNDEF | BCF_ERR_TAG_UNDEF;

// Reads the next record into ioRecord: false at the end of the file. A VCF
// line is checked to have exactly the header's sample columns.
class RecordSource {
 public:
  // A bgzip-compressed file ends with an empty block; without it the file
  // was cut short, and its end, or a fault met while reading, is said to be
  // that.
  RecordSource(htsFile* iFile, bcf_hdr_t* iHeader)
      : mFile(iFile),
        mHeader(iHeader),
        mIsCut(hts_get_format(iFile)->compression == bgzf && hts_check_EOF(iFile) == 0) {}
  ~RecordSource() { ks_free(&mLine); }
  RecordSource(const RecordSource&) = delete;
  RecordSource& operator=(const RecordSource&) = delete;

  bool Next(bcf1_t* ioRecord) { return hts_get_format(mFile)->format == bcf ? NextBcf(ioRecord) : NextVcf(ioRecord); }

 private:
  // "the first record", or "the record after chromosome 1, position 5".
  std::string AfterLast(const std::string& iWhat) const {
    if (mLastChrom.empty()) return "the first " + iWhat;
    return "the " + iWhat + " after chromosome " + mLastChrom + ", position " + mLastPos;
  }

  // Fails with iWhat, or, in a file cut short, with where the cut falls.
  [[noreturn]] void FailRead(const std::string& iWhat) const {
    if (!mIsCut) Fail(iWhat);
    const std::string theWhere = mLastChrom.empty() ? "before its first record"
                                                    : "after chromosome " + mLastChrom + ", position " + mLastPos;
    Fail("the file is cut short " + theWhere +
         " (a bgzip-compressed file that lacks its end block): copy or download it again whole");
  }

  [[noreturn]] void FailReadAt(const std::string& iWhat) const {
    if (mIsCut) FailRead(iWhat);
    FailAt(mLastChrom, mLastPos, iWhat);
  }

  bool NextBcf(bcf1_t* ioRecord) {
    const int theStatus = bcf_read(mFile, mHeader, ioRecord);
    // A cut file may end on a whole record: its end is no proper end.
    if (theStatus == -1 && mIsCut) FailRead("");
    if (theStatus == -1) return false;
    // A record that cannot be read has no place of its own: the one before it names where.
    if (theStatus < -1) FailRead(AfterLast("record") + " cannot be read");
    mLastChrom = Shortened(bcf_seqname_safe(mHeader, ioRecord));
    mLastPos = std::to_string(ioRecord->pos + 1);
    if (ioRecord->errcode != 0) FailReadAt("the record cannot be read");
    if (static_cast<int>(ioRecord->n_sample) != bcf_hdr_nsamples(mHeader)) {
      FailAt(mLastChrom, mLastPos,
             "the record has " + std::to_string(ioRecord->n_sample) + " samples, the header " +
                 std::to_string(bcf_hdr_nsamples(mHeader)));
    }
    return true;
  }

  bool NextVcf(bcf1_t* ioRecord) {
    int theLength = 0;
    do {
      theLength = hts_getline(mFile, KS_SEP_LINE, &mLine);
      if (theLength == -1 && mIsCut) FailRead("");
      if (theLength == -1) return false;
      if (theLength < -1) FailRead(AfterLast("line") + " cannot be read");
    } while (theLength == 0);  // blank lines carry nothing
    const std::string_view theLine(mLine.s, mLine.l);
    // The place of the record before, should this line be where a cut file ends.
    const std::string theBeforeChrom = mLastChrom;
    const std::string theBeforePos = mLastPos;
    const std::string_view theChrom = theLine.substr(0, theLine.find('\t'));
    const std::string_view theRest = theLine.substr(std::min(theLine.size(), theChrom.size() + 1));
    mLastChrom = Shortened(theChrom);
    mLastPos = Shortened(theRest.substr(0, theRest.find('\t')));
    const long theColumns = std::count(theLine.begin(), theLine.end(), '\t') + 1;
    const long theExpected = 9 + bcf_hdr_nsamples(mHeader);
    if (theColumns != theExpected && mIsCut) {
      mLastChrom = theBeforeChrom;
      mLastPos = theBeforePos;
      FailRead("");
    }
    if (theColumns != theExpected) {
      FailAt(mLastChrom, mLastPos,
             "the line has " + std::to_string(theColumns) + " columns where the header's " +
                 std::to_string(bcf_hdr_nsamples(mHeader)) + " samples need " + std::to_string(theExpected));
    }
    // htslib reads a position that is no number as 0.
    const bool isPosition = !mLastPos.empty() && mLastPos.find_first_not_of("0123456789") == std::string::npos;
    if (!isPosition || vcf_parse(&mLine, mHeader, ioRecord) != 0 || (ioRecord->errcode & ~kRepairedFaults) != 0) {
      FailReadAt("the line cannot be read as a VCF record");
    }
    return true;
  }

  htsFile* mFile;
  bcf_hdr_t* mHeader;
  kstring_t mLine = KS_INITIALIZE;
  std::string mLastChrom;  // of the last record read; empty before the first
  std::string mLastPos;
  bool mIsCut;  // a bgzip-compressed file without its end block
};

// The reason htslib refused the header of a VCF text file, found by reading
// its #CHROM line again: a file cut short, or a fault of that line; a
// generic reason when it looks right.
std::string HeaderFault(const std::string& iPath) {
  const std::string theGeneric = "the header cannot be read (a ## line or the #CHROM line is malformed)";
  const std::unique_ptr<htsFile, FileCloser> theFile(hts_open(iPath.c_str(), "r"));
  if (!theFile) return theGeneric;
  if (hts_get_format(theFile.get())->compression == bgzf && hts_check_EOF(theFile.get()) == 0) {
    return "the file is cut short (a bgzip-compressed file that lacks its end block): copy or download it again "
           "whole";
  }
  if (hts_get_format(theFile.get())->format != vcf) return theGeneric;
  kstring_t theLine = KS_INITIALIZE;
  std::string theText;
  while (hts_getline(theFile.get(), KS_SEP_LINE, &theLine) >= 0) {
    theText.assign(theLine.s, theLine.l);
    if (!theText.starts_with("##")) break;
  }
  ks_free(&theLine);
  if (!theText.starts_with("#CHROM")) {
    return "the header has no #CHROM line (the line of the column names after the ## lines)";
  }
  std::vector<std::string> theColumns;
  for (std::size_t theStart = 0;;) {
    const std::size_t theTab = theText.find('\t', theStart);
    theColumns.push_back(theText.substr(theStart, theTab == std::string::npos ? std::string::npos : theTab - theStart));
    if (theTab == std::string::npos) break;
    theStart = theTab + 1;
  }
  if (theColumns.size() == 9) {
    return "the #CHROM line has a FORMAT column but no sample after it: a dataset needs the samples' columns";
  }
  for (std::size_t i = 9; i < theColumns.size(); ++i) {
    if (theColumns[i].empty()) return "the #CHROM line's column " + std::to_string(i + 1) + " names no sample";
    for (std::size_t j = 9; j < i; ++j) {
      if (theColumns[j] == theColumns[i]) {
        return "the #CHROM line names sample " + Shortened(theColumns[i]) + " twice (columns " + std::to_string(j + 1) +
               " and " + std::to_string(i + 1) + "): give every sample a name of its own";
      }
    }
  }
  return theGeneric;
}

// An ALT allele whose calls name no state of the site: a base deleted by an
// overlapping record (*), or any allele not named (<*>, <NON_REF>).
bool IsUnspecifiedAllele(std::string_view iAllele) {
  return iAllele == "*" || iAllele == "<*>" || iAllele == "<NON_REF>";
}

// Counts the notes of a record's alleles and marks the alleles whose calls
// are read as missing; false when there are none.
bool ClassifyAlleles(bcf1_t* ioRecord, std::vector<bool>& oIsForgotten, VcfNotes& ioNotes) {
  bcf_unpack(ioRecord, BCF_UN_STR);
  oIsForgotten.assign(ioRecord->n_allele, false);
  bool isSymbolic = false;
  bool isUnspecified = false;
  for (int a = 1; a < ioRecord->n_allele; ++a) {
    const std::string_view theAllele = ioRecord->d.allele[a];
    if (IsUnspecifiedAllele(theAllele)) {
      oIsForgotten[static_cast<std::size_t>(a)] = true;
      isUnspecified = true;
    } else if (theAllele.starts_with('<')) {
      isSymbolic = true;
    }
  }
  ioNotes.mSymbolic += isSymbolic ? 1 : 0;
  ioNotes.mUnspecified += isUnspecified ? 1 : 0;
  return isUnspecified;
}

// Counts records out of position order and records at the place of the one before.
class OrderCheck {
 public:
  void Add(int iChrom, long long iPosition, VcfNotes& ioNotes) {
    if (iChrom == mChrom) {
      ioNotes.mUnordered += iPosition < mPosition ? 1 : 0;
      ioNotes.mRepeated += iPosition == mPosition ? 1 : 0;
    } else {
      const auto theIndex = static_cast<std::size_t>(iChrom);
      if (theIndex >= mIsSeen.size()) mIsSeen.resize(theIndex + 1, false);
      ioNotes.mUnordered += mIsSeen[theIndex] ? 1 : 0;
      mIsSeen[theIndex] = true;
    }
    mChrom = iChrom;
    mPosition = iPosition;
  }

 private:
  int mChrom = -1;
  long long mPosition = 0;
  std::vector<bool> mIsSeen;  // by htslib's chromosome number
};

}  // namespace

std::vector<std::string> DescribeVcfNotes(const VcfNotes& iNotes) {
  const auto theRecords = [](long iCount) {
    return "VCF file: " + std::to_string(iCount) + (iCount == 1 ? " record" : " records");
  };
  std::vector<std::string> theLines;
  if (iNotes.mSymbolic > 0) {
    theLines.push_back(theRecords(iNotes.mSymbolic) +
                       " with a symbolic ALT allele such as <DEL>: each such allele is read as an allele of its site");
  }
  if (iNotes.mUnspecified > 0) {
    theLines.push_back(theRecords(iNotes.mUnspecified) +
                       " with the ALT allele *, <*> or <NON_REF>: calls of it name no state of the site and are read "
                       "as missing");
  }
  if (iNotes.mUnordered > 0) {
    theLines.push_back(theRecords(iNotes.mUnordered) +
                       " out of position order (sort the file to have loci in genome order): read in file order");
  }
  if (iNotes.mRepeated > 0) {
    theLines.push_back(theRecords(iNotes.mRepeated) +
                       " at the position of the record before: each is read as a locus of its own");
  }
  return theLines;
}

void ReadVcf(const std::string& iPath, const std::function<void(const VcfSamples&)>& iOnSamples,
             const std::function<void(const VcfSite&, std::span<const int>)>& iOnSite, VcfNotes* oNotes) {
  SilenceHtslib();
  const std::unique_ptr<htsFile, FileCloser> theFile(hts_open(iPath.c_str(), "r"));
  if (!theFile) throw yarl::FileOpenError("VCF file: the file cannot be opened", iPath.c_str());
  if (!IsVariantFormat(*hts_get_format(theFile.get()))) Fail("the file is no VCF or BCF file");
  const std::unique_ptr<bcf_hdr_t, HeaderDestroyer> theHeader(bcf_hdr_read(theFile.get()));
  if (!theHeader) Fail(HeaderFault(iPath));
  const int theNumSamples = bcf_hdr_nsamples(theHeader.get());
  if (theNumSamples == 0) Fail("the header names no sample");

  VcfSamples theSamples;
  for (int s = 0; s < theNumSamples; ++s) theSamples.mNames.emplace_back(theHeader->samples[s]);
  // Records of lone "." cells met before the ploidy is known wait for it.
  std::vector<VcfSite> theWaiting;
  const auto theSettle = [&](int iPloidy) {
    theSamples.mPloidy = iPloidy;
    iOnSamples(theSamples);
    GenotypeDecoder theBlank(theHeader.get(), theNumSamples);
    for (const VcfSite& theSite : theWaiting) iOnSite(theSite, theBlank.Missing(iPloidy));
    theWaiting.clear();
  };

  const std::unique_ptr<bcf1_t, RecordDestroyer> theRecord(bcf_init());
  RecordSource theSource(theFile.get(), theHeader.get());
  GenotypeDecoder theDecoder(theHeader.get(), theNumSamples);
  VcfSite theSite;
  bool hasRecords = false;
  VcfNotes theNotes;
  OrderCheck theOrder;
  std::vector<bool> theIsForgotten;
  while (theSource.Next(theRecord.get())) {
    hasRecords = true;
    theSite.mChrom = bcf_seqname_safe(theHeader.get(), theRecord.get());
    theSite.mPosition = theRecord->pos + 1;
    theSite.mAlleleCount = theRecord->n_allele;
    theOrder.Add(theRecord->rid, theSite.mPosition, theNotes);
    const bool hasForgotten = ClassifyAlleles(theRecord.get(), theIsForgotten, theNotes);
    const std::optional<int> thePloidy = theDecoder.Decode(theRecord.get(), theSite);
    if (thePloidy && hasForgotten) theDecoder.Forget(theIsForgotten, *thePloidy);
    if (thePloidy && theSamples.mPloidy == 0) theSettle(*thePloidy);
    if (thePloidy && *thePloidy != theSamples.mPloidy) {
      FailAt(theSite.mChrom, std::to_string(theSite.mPosition),
             "ploidy " + std::to_string(*thePloidy) + " where the first records have " +
                 std::to_string(theSamples.mPloidy));
    }
    if (theSamples.mPloidy == 0) {
      theWaiting.push_back(theSite);
    } else {
      iOnSite(theSite, thePloidy ? theDecoder.Alleles() : theDecoder.Missing(theSamples.mPloidy));
    }
  }
  if (!hasRecords) Fail("the file has no records");
  // Nothing but lone "." cells: read as haploid.
  if (theSamples.mPloidy == 0) theSettle(1);
  if (oNotes != nullptr) *oNotes = theNotes;
}

bool IsVcfFile(const std::string& iPath) {
  SilenceHtslib();
  hFILE* theFile = hopen(iPath.c_str(), "r");
  if (theFile == nullptr) return false;
  htsFormat theFormat;
  const bool isVcf = hts_detect_format(theFile, &theFormat) == 0 && IsVariantFormat(theFormat);
  hclose_abruptly(theFile);
  return isVcf;
}
