/*
 * Keeps counts in two parallel vectors, where a key and its count share an index. Access by text
 * scans the keys from the front through Find, so its cost grows with the number of distinct keys,
 * while access by index skips the search and needs an index below Size().
 */
#include "data/Frequency.h"

#include <numeric>

int Frequency::Size() const { return static_cast<int>(mKeys.size()); }

int Frequency::Value(const std::string& iKeyStr) const {
  const int thePosn = Find(iKeyStr);
  return thePosn < 0 ? 0 : mFreqs[static_cast<std::size_t>(thePosn)];
}

int Frequency::Value() const { return std::accumulate(mFreqs.begin(), mFreqs.end(), 0); }

std::string& Frequency::KeyByIndex(unsigned int iIndex) { return mKeys[iIndex]; }

const std::string& Frequency::KeyByIndex(unsigned int iIndex) const { return mKeys[iIndex]; }

int& Frequency::ValueByIndex(unsigned int iIndex) { return mFreqs[iIndex]; }

int Frequency::ValueByIndex(unsigned int iIndex) const { return mFreqs[iIndex]; }

// A new key is appended even with a count of 0, and a count that falls to 0 keeps its entry.
void Frequency::Increment(const std::string& iKeyStr, int iNewVal) {
  const int thePosn = Find(iKeyStr);
  if (thePosn < 0) {
    mKeys.push_back(iKeyStr);
    mFreqs.push_back(iNewVal);
  } else {
    mFreqs[static_cast<std::size_t>(thePosn)] += iNewVal;
  }
}

void Frequency::Add(const Frequency& iNewEntries) {
  for (std::size_t i = 0; i < iNewEntries.mKeys.size(); ++i) Increment(iNewEntries.mKeys[i], iNewEntries.mFreqs[i]);
}

// Later entries move down one place in both vectors, so indexes taken earlier may name other keys.
void Frequency::Erase(const std::string& iKeyStr) {
  const int thePosn = Find(iKeyStr);
  if (thePosn < 0) return;
  mKeys.erase(mKeys.begin() + thePosn);
  mFreqs.erase(mFreqs.begin() + thePosn);
}

void Frequency::Erase(const char* iKeyStr) { Erase(std::string(iKeyStr)); }

void Frequency::Clear() {
  mKeys.clear();
  mFreqs.clear();
}

int Frequency::Find(const std::string& iKeyStr) const {
  for (std::size_t i = 0; i < mKeys.size(); ++i) {
    if (mKeys[i] == iKeyStr) return static_cast<int>(i);
  }
  return -1;
}
