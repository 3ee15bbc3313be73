// Frequency tables: counts under keys, in the order keys were first added.
// Frequency has string keys (allele texts); TFrequency any comparable key.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class Frequency {
 public:
  int Size() const;
  int Value(const std::string& iKeyStr) const;
  int Value() const;
  std::string& KeyByIndex(unsigned int iIndex);
  const std::string& KeyByIndex(unsigned int iIndex) const;
  int& ValueByIndex(unsigned int iIndex);
  int ValueByIndex(unsigned int iIndex) const;
  void Increment(const std::string& iKeyStr, int iNewVal);
  void Add(const Frequency& iNewEntries);
  void Erase(const std::string& iKeyStr);
  void Erase(const char* iKeyStr);
  // Removes every entry, so that one table can serve many counts in turn.
  void Clear();

 private:
  // Position of the key, or -1 when it is absent.
  int Find(const std::string& iKeyStr) const;

  std::vector<std::string> mKeys;  // keys in order of first addition
  std::vector<int> mFreqs;         // count of each key, parallel to mKeys
};

template <typename Key>
class TFrequency {
 public:
  int Size() const { return static_cast<int>(mKeys.size()); }
  Key KeyByIndex(unsigned int iIndex) const { return mKeys[iIndex]; }
  int& ValueByIndex(unsigned int iIndex) { return mFreqs[iIndex]; }
  void Increment(const Key& iIncrKey, int iNewVal) {
    for (std::size_t i = 0; i < mKeys.size(); ++i) {
      if (mKeys[i] == iIncrKey) {
        mFreqs[i] += iNewVal;
        return;
      }
    }
    mKeys.push_back(iIncrKey);
    mFreqs.push_back(iNewVal);
  }

 private:
  std::vector<Key> mKeys;
  std::vector<int> mFreqs;
};

// True when some element of [iStartIter, iStopIter) equals iSrchTerm.
template <typename Iter, typename T>
bool is_member(Iter iStartIter, Iter iStopIter, const T& iSrchTerm) {
  for (; iStartIter != iStopIter; ++iStartIter) {
    if (*iStartIter == iSrchTerm) return true;
  }
  return false;
}
