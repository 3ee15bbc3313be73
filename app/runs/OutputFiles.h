// Opening and closing result files. Every analysis opens its files here, so
// that the refusal to overwrite the data file and the reporting of write
// failures are the same everywhere. Names come from yarl::FormOutputName.
#pragma once

#include <fstream>
#include <memory>
#include <string>
#include <vector>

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

// The result files of one analysis run. Every name is checked against the
// data file before the first is opened. Direct files (the interactive
// session) are written in place, as OpenOutputFile does. Staged files (the
// command line) are written under a temporary name beside their own and
// renamed by Commit once the whole run has succeeded; staged files not
// committed are removed, so a failed run leaves no file that looks complete
// and keeps the results of an earlier run.
class ResultFiles {
 public:
  ResultFiles(std::string iDataPath, bool iIsStaged);
  ~ResultFiles();
  ResultFiles(const ResultFiles&) = delete;
  ResultFiles& operator=(const ResultFiles&) = delete;

  // Throws FileOpenError when iName is the data file itself.
  void Refuse(const std::string& iName) const { RefuseDataFile(iName, mDataPath); }
  // Opens iName for writing; the stream stays valid until the object dies.
  std::ofstream& Open(const std::string& iName);
  // Flushes and closes iName, throwing FileIOError when not all of it was written.
  void Close(const std::string& iName);
  // Closes what is still open, then gives every staged file its name.
  void Commit();
  // Where iName is being written: its temporary name when staged.
  const std::string& WritePath(const std::string& iName) { return Find(iName).mWritePath; }
  // The names opened, in the order they were opened.
  const std::vector<std::string>& Names() const { return mNames; }

 private:
  struct Entry {
    std::string mName;       // the name the user sees
    std::string mWritePath;  // where it is written: mName, or a temporary name
    std::ofstream mStream;
    bool mIsClosed = false;
  };
  Entry& Find(const std::string& iName);

  std::string mDataPath;
  bool mIsStaged;
  bool mIsCommitted = false;
  std::vector<std::unique_ptr<Entry>> mEntries;
  std::vector<std::string> mNames;
};
