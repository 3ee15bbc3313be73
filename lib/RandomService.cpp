#include "RandomService.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>
#include <typeinfo>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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

// The states of kLanes draws side by side, each lane a step of
// 16807^kLanes from its last, so that a draw need not wait for the one
// before it and the lanes fit the processor's vector registers.
constexpr std::size_t kLanes = 8;
constexpr std::uint64_t kLaneStep = 1457850878;  // 16807^8 modulo 2^31 - 1

// iRounds x kLanes draws of floor + whole part of choices x state / (2^31 - 1),
// the arithmetic of UniformWhole, in draw order from the lanes' states, which
// it moves on; returns the state of the last draw. The caller keeps choices x
// fraction below 2^31 and the draws within int.
[[gnu::always_inline]] inline std::uint32_t DrawLanesBody(std::uint32_t* ioLanes, std::size_t iRounds,
                                                          double iNumChoices, int iFloor, int* oDraws) {
  // In the forms vector units have: a 32 x 32-bit product, folds in 32
  // bits once it fits, the state converted to double from a signed 32-bit
  // number (it is below 2^31).
  constexpr std::uint32_t kModulus = static_cast<std::uint32_t>(kRandMax);
  std::uint32_t theLanes[kLanes];
  for (std::size_t l = 0; l < kLanes; ++l) theLanes[l] = ioLanes[l];
  std::uint32_t theLast = 0;
  for (std::size_t i = 0; i < iRounds; ++i) {
    theLast = theLanes[kLanes - 1];
    int* theDraws = oDraws + i * kLanes;
    for (std::size_t l = 0; l < kLanes; ++l) {
      const std::uint32_t theState = theLanes[l];
      const double theUnit = static_cast<double>(static_cast<std::int32_t>(theState)) / 2147483647.0;
      theDraws[l] = static_cast<int>(iNumChoices * theUnit) + iFloor;
      const std::uint64_t theProduct = std::uint64_t{theState} * std::uint64_t{kLaneStep};  // below 2^62
      const auto theFold = static_cast<std::uint32_t>((theProduct & kModulus) + (theProduct >> 31));  // below 2^32
      const std::uint32_t theNext = (theFold & kModulus) + (theFold >> 31);                          // at most 2^31
      theLanes[l] = std::min(theNext, theNext - kModulus);  // less the modulus if not below it
    }
  }
  for (std::size_t l = 0; l < kLanes; ++l) ioLanes[l] = theLanes[l];
  return theLast;
}

#if defined(__x86_64__)
// The same with the processor's 256-bit vector instructions, taken when the
// processor has them: four lanes to a register, each operation the one of
// the plain code (a 32 x 32-bit product, the same folds, the same division
// and product of doubles, truncation), so the draws are the same.
[[gnu::target("avx2")]] inline __m256i NextLaneStates(__m256i iStates) {
  const __m256i theModulus = _mm256_set1_epi64x(kRandMax);
  __m256i theValue = _mm256_mul_epu32(iStates, _mm256_set1_epi64x(static_cast<long long>(kLaneStep)));
  theValue = _mm256_add_epi64(_mm256_and_si256(theValue, theModulus), _mm256_srli_epi64(theValue, 31));
  theValue = _mm256_add_epi64(_mm256_and_si256(theValue, theModulus), _mm256_srli_epi64(theValue, 31));
  const __m256i isFull = _mm256_cmpgt_epi64(theValue, _mm256_set1_epi64x(kRandMax - 1));
  return _mm256_sub_epi64(theValue, _mm256_and_si256(isFull, theModulus));
}

[[gnu::target("avx2")]] inline __m128i LaneDraws(__m256i iStates, __m256d iNumChoices, __m128i iFloor) {
  const __m128i theStates =
      _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(iStates, _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6)));
  const __m256d theUnit = _mm256_div_pd(_mm256_cvtepi32_pd(theStates), _mm256_set1_pd(2147483647.0));
  return _mm_add_epi32(_mm256_cvttpd_epi32(_mm256_mul_pd(iNumChoices, theUnit)), iFloor);
}

[[gnu::target("avx2")]] std::uint32_t DrawLanesAvx2(std::uint32_t* ioLanes, std::size_t iRounds, double iNumChoices,
                                                   int iFloor, int* oDraws) {
  static_assert(kLanes == 8);
  __m256i theLow = _mm256_setr_epi64x(ioLanes[0], ioLanes[1], ioLanes[2], ioLanes[3]);
  __m256i theHigh = _mm256_setr_epi64x(ioLanes[4], ioLanes[5], ioLanes[6], ioLanes[7]);
  __m256i theLastHigh = theHigh;
  const __m256d theNumChoices = _mm256_set1_pd(iNumChoices);
  const __m128i theFloor = _mm_set1_epi32(iFloor);
  for (std::size_t i = 0; i < iRounds; ++i) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(oDraws + i * kLanes), LaneDraws(theLow, theNumChoices, theFloor));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(oDraws + i * kLanes + 4), LaneDraws(theHigh, theNumChoices, theFloor));
    theLastHigh = theHigh;
    theLow = NextLaneStates(theLow);
    theHigh = NextLaneStates(theHigh);
  }
  alignas(32) std::uint64_t theStates[kLanes];
  _mm256_store_si256(reinterpret_cast<__m256i*>(theStates), theLow);
  _mm256_store_si256(reinterpret_cast<__m256i*>(theStates + 4), theHigh);
  for (std::size_t l = 0; l < kLanes; ++l) ioLanes[l] = static_cast<std::uint32_t>(theStates[l]);
  return static_cast<std::uint32_t>(_mm256_extract_epi64(theLastHigh, 3));
}
#endif

std::uint32_t DrawLanes(std::uint32_t* ioLanes, std::size_t iRounds, double iNumChoices, int iFloor, int* oDraws) {
#if defined(__x86_64__)
  static const bool hasAvx2 = __builtin_cpu_supports("avx2") != 0;
  if (hasAvx2) return DrawLanesAvx2(ioLanes, iRounds, iNumChoices, iFloor, oDraws);
#endif
  return DrawLanesBody(ioLanes, iRounds, iNumChoices, iFloor, oDraws);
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
  auto theState = static_cast<std::uint32_t>(mSeed);
  std::size_t i = 0;
  // Lanes while every draw and its whole part stay within int.
  constexpr long kIntLimit = std::numeric_limits<int>::max();
  if (iCount >= kLanes && iFloor >= -kIntLimit && iCeiling <= kIntLimit && iCeiling - iFloor < kIntLimit) {
    std::uint32_t theLanes[kLanes];  // the states of the next kLanes draws
    for (std::uint32_t& theLane : theLanes) theLane = theState = NextState(theState);
    const std::size_t theRounds = iCount / kLanes;
    theState = DrawLanes(theLanes, theRounds, theNumChoices, static_cast<int>(iFloor), oDraws.data());
    i = theRounds * kLanes;
  }
  for (; i < iCount; ++i) {
    theState = NextState(theState);
    oDraws[i] = theDraw(theState);
  }
  mSeed = static_cast<long>(theState);
}

}  // namespace yarl
