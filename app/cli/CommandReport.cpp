/*
 * Writes a run's statistics, then its files, as tab-separated lines in one column layout.
 */
#include "cli/CommandReport.h"

#include <ostream>

void WriteReportHeader(std::ostream& ioOut) { ioOut << "record\tname\tvalue\tP\n"; }

void WriteReportLine(std::ostream& ioOut, const char* iRecord, const std::string& iName, const std::string& iValue,
                     const std::string& iPValue) {
  ioOut << iRecord << "\t" << iName << "\t" << iValue << "\t" << iPValue << "\n";
}

void WriteRunReport(std::ostream& ioOut, const RunResult& iResult) {
  for (const StatSummary& theStat : iResult.mStats) {
    WriteReportLine(ioOut, "statistic", theStat.mName, theStat.mObserved, theStat.mPValue);
  }
  // A file has no P value; the empty fourth field keeps the number of columns the same.
  for (const auto& [theKind, theName] : iResult.mFiles) WriteReportLine(ioOut, "file", theKind, theName, "");
}
