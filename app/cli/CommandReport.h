// What a command of the command line prints on standard output: one record
// a line, tab-separated, under a header line, so that a script can pick out
// a value by its record and name:
//
//   record     name      value      P
//   statistic  IndAssoc  0.512300   0.001
//   file       stats     pop.stats
#pragma once

#include <iosfwd>

#include "runs/AnalysisRun.h"

void WriteReportHeader(std::ostream& ioOut);
// One "statistic" line per statistic of iResult, then one "file" line per file.
void WriteRunReport(std::ostream& ioOut, const RunResult& iResult);
// One line of any record.
void WriteReportLine(std::ostream& ioOut, const char* iRecord, const std::string& iName, const std::string& iValue,
                     const std::string& iPValue);
