// Opening and closing result files. Every analysis opens its files here, so
// that the file name rules, the refusal to overwrite the data file and the
// reporting of write failures are the same everywhere.
#pragma once

#include <fstream>
#include <string>

// Opens iName for writing, replacing a file of that name. Throws
// FileOpenError (description: the file name) when it cannot be opened, and
// refuses, before anything is written, a name that is the data file itself.
void OpenOutputFile(std::ofstream& oFile, const std::string& iName, const std::string& iDataPath);

// Flushes and closes the file; throws FileIOError naming the file and the
// reason when anything written to it did not reach the disk.
void CloseOutputFile(std::ofstream& ioFile, const std::string& iName);
