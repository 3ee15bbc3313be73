#include "RandomService.h"

#include <cmath>
#include <ctime>
#include <limits>
#include <typeinfo>

#include "Assert.h"

namespace yarl {

RandomService::RandomService() { RandomService::InitSeed(); }

void RandomService::InitSeed() {
  const auto theClock = static_cast<double>(static_cast<std::int32_t>(std::clock()));
  const double theRemainder = std::fmod(theClock, static_cast<double>(std::numeric_limits<std::int32_t>::max()));
  const long theDefaultSeed = static_cast<long>(theRemainder);
  SetSeed(theDefaultSeed);
}

void RandomService::SetSeed(long iSeed) {
  if (iSeed == 0) {
    mSeed = 1;
    return;
  }
  mSeed = static_cast<long>(static_cast<std::uint32_t>(iSeed) & 0x7FFFFFFFu);
  // 2^31 - 1 is congruent to zero, a fixed point of the generator; it
  // becomes the largest valid state instead.
  if (mSeed == kRandMax) mSeed = kRandMax - 1;
}

namespace {

// The state after iState: 16807 * iState modulo 2^31 - 1.
inline std::uint32_t NextState(std::uint32_t iState) {
  std::uint32_t theLo = 16807u * (iState & 0xFFFFu);
  const std::uint32_t theHi = 16807u * (iState >> 16);
  theLo += (theHi & 0x7FFFu) << 16;
  if (theLo > 0x7FFFFFFFu) theLo = (theLo & static_cast<std::uint32_t>(kRandMax)) + 1;
  theLo += theHi >> 15;
  if (theLo > 0x7FFFFFFFu) theLo = (theLo & static_cast<std::uint32_t>(kRandMax)) + 1;
  return theLo;
}

inline double UnitOfState(std::uint32_t iState) { return static_cast<double>(iState) / 2147483647.0; }

// iState * iFactor modulo 2^31 - 1, for factors below 2^31.
inline std::uint32_t TimesModulo(std::uint32_t iState, std::uint64_t iFactor) {
  constexpr std::uint64_t kModulus = static_cast<std::uint64_t>(kRandMax);
  std::uint64_t theValue = iState * iFactor;
  theValue = (theValue & kModulus) + (theValue >> 31);
  theValue = (theValue & kModulus) + (theValue >> 31);
  return static_cast<std::uint32_t>(theValue >= kModulus ? theValue - kModulus : theValue);
}

}  // namespace

double RandomService::Generate() {
  mSeed = static_cast<long>(NextState(static_cast<std::uint32_t>(mSeed)));
  return UnitOfState(static_cast<std::uint32_t>(mSeed));
}

void RandomService::Skip(std::uint64_t iNumDraws) {
  constexpr std::uint64_t kModulus = static_cast<std::uint64_t>(kRandMax);
  std::uint64_t theFactor = 16807;
  auto theState = static_cast<std::uint64_t>(mSeed);
  for (; iNumDraws != 0; iNumDraws >>= 1) {
    if ((iNumDraws & 1) != 0) theState = theState * theFactor % kModulus;
    theFactor = theFactor * theFactor % kModulus;
  }
  mSeed = static_cast<long>(theState);
}

double RandomService::Uniform() { return Generate(); }

long RandomService::Uniform(long iNumChoices) {
  const double theFloatRand = Uniform();
  return static_cast<long>(static_cast<double>(iNumChoices) * theFloatRand);
}

long RandomService::Uniform(long iFloor, long iCeiling) {
  YARL_ASSERT(iFloor <= iCeiling);
  return Uniform(iCeiling - iFloor + 1) + iFloor;
}

long RandomService::UniformWhole(long iNumChoices) { return Uniform(iNumChoices); }

long RandomService::UniformWhole(long iFloor, long iCeiling) { return Uniform(iFloor, iCeiling); }

void RandomService::UniformWholes(long iFloor, long iCeiling, std::size_t iCount, std::vector<int>& oDraws) {
  YARL_ASSERT(iFloor <= iCeiling);
  oDraws.resize(iCount);
  if (typeid(*this) != typeid(RandomService)) {
    // A derived generator draws its own way.
    for (int& theDraw : oDraws) theDraw = static_cast<int>(UniformWhole(iFloor, iCeiling));
    return;
  }
  const auto theNumChoices = static_cast<double>(iCeiling - iFloor + 1);
  const auto theDraw = [&](std::uint32_t iState) {
    return static_cast<int>(static_cast<long>(theNumChoices * UnitOfState(iState)) + iFloor);
  };
  // Two chains of states side by side, each a step of 16807^2 from its last,
  // so that a draw need not wait for the one before it.
  constexpr std::uint64_t kTwoSteps = 282475249;  // 16807^2 modulo 2^31 - 1
  auto theState = static_cast<std::uint32_t>(mSeed);
  std::size_t i = 0;
  if (iCount >= 2) {
    std::uint32_t theOdd = NextState(theState);  // the states of draws 1, 3, 5, ...
    std::uint32_t theEven = NextState(theOdd);   // and of draws 2, 4, 6, ...
    for (; i + 2 <= iCount; i += 2) {
      oDraws[i] = theDraw(theOdd);
      oDraws[i + 1] = theDraw(theEven);
      theState = theEven;
      theOdd = TimesModulo(theOdd, kTwoSteps);
      theEven = TimesModulo(theEven, kTwoSteps);
    }
  }
  for (; i < iCount; ++i) {
    theState = NextState(theState);
    oDraws[i] = theDraw(theState);
  }
  mSeed = static_cast<long>(theState);
}

}  // namespace yarl
