// RandomService: the program's only source of randomness, a Park-Miller
// minimal standard generator (multiplier 16807, modulus 2^31 - 1) computed by
// Carta's method with 32-bit unsigned arithmetic. Each instance seeds itself
// from the processor clock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace yarl {

constexpr std::int32_t kRandMax = 2147483647;

class RandomService {
 public:
  RandomService();
  virtual ~RandomService() = default;

  virtual void SetSeed(long iSeed);
  long GetState() const { return mSeed; }
  // Moves the state on as iNumDraws draws would, without drawing: the state
  // is multiplied by 16807^iNumDraws modulo 2^31 - 1.
  void Skip(std::uint64_t iNumDraws);

  double Uniform();
  long Uniform(long iNumChoices);
  long Uniform(long iFloor, long iCeiling);
  long UniformWhole(long iNumChoices);
  long UniformWhole(long iFloor, long iCeiling);
  // Replaces oDraws with iCount draws of UniformWhole(iFloor, iCeiling), in
  // order; the same numbers, made without a call per draw.
  void UniformWholes(long iFloor, long iCeiling, std::size_t iCount, std::vector<int>& oDraws);

 private:
  virtual void InitSeed();
  virtual double Generate();

  long mSeed = 1;  // the state: always in 1 .. 2147483646 after seeding
};

}  // namespace yarl
