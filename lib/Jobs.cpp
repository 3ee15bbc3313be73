/*
 * Counts the processors in the calling thread's affinity mask, giving 1 if the query fails.
 */
#include "Jobs.h"

#include <sched.h>

namespace yarl {

unsigned int AvailableCores() {
  cpu_set_t theSet;
  CPU_ZERO(&theSet);
  if (sched_getaffinity(0, sizeof theSet, &theSet) != 0) return 1;
  const int theCount = CPU_COUNT(&theSet);
  return theCount > 0 ? static_cast<unsigned int>(theCount) : 1;
}

}  // namespace yarl
