// Always-on assertions for conditions the program's own code guarantees.
// A failure prints the condition text, the source file and the line on the
// standard error stream and stops the program. No user input may reach one.
#pragma once

namespace yarl {

[[noreturn]] void AssertionFailed(const char* iCondition, const char* iFile, int iLine);

}  // namespace yarl

// YARL_ASSERT(cond): the condition text is the expression as written.
#define YARL_ASSERT(cond) \
  ((cond) ? static_cast<void>(0) : ::yarl::AssertionFailed(#cond, __FILE__, __LINE__))

// YARL_ASSERT_TEXT(cond, text): reports `text` as the condition, for checks
// whose documented wording differs from the C++ expression.
#define YARL_ASSERT_TEXT(cond, text) \
  ((cond) ? static_cast<void>(0) : ::yarl::AssertionFailed(text, __FILE__, __LINE__))
