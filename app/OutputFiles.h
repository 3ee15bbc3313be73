// Opening and closing result files. Every analysis opens its files here, so
// that the refusal to overwrite the data file and the reporting of write
// failures are the same everywhere. Names come from yarl::FormOutputName.
#pragma once

#include <fstream>
#include <string>

// Throws FileOpenError when iName is the data file itself. Commands that
// write several files check every name before they open the first one.
void RefuseDataFile(const std::string& iName, const std::string& iDataPath);

// Opens iName for writing, replacing a file of that name. Throws
// FileOpenError when it cannot be opened, described by the file name and the
// system's reason, e.g. "pop.stats (No such file or directory)"; refuses a
// name that is the data file itself.
void OpenOutputFile(std::ofstream& oFile, const std::string& iName, const std::string& iDataPath);

// Flushes and closes the file; throws FileIOError naming the file and, where
// the system gave one, the reason, when anything written to it since
// OpenOutputFile did not reach the disk (a full disk, for instance).
void CloseOutputFile(std::ofstream& ioFile, const std::string& iName);
