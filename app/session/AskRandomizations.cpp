/*
 * Asks whether to randomise and how often, repeating the number question until the answer fits an
 * unsigned int.
 */
#include "session/AskRandomizations.h"

#include <climits>

unsigned int AskNumRandomizations(yarl::ConsoleApp& ioApp, const char* iYesNoPrompt) {
  if (!ioApp.AskYesNoQuestion(iYesNoPrompt)) return 0;
  while (true) {
    const long theAnswer = ioApp.AskIntWithMinQuestion("Number of randomizations", 1);
    // The minimum of 1 keeps a negative from turning huge in the cast. Where long has 64 bits,
    // 4294967296 is asked again.
    if (static_cast<unsigned long>(theAnswer) <= UINT_MAX) return static_cast<unsigned int>(theAnswer);
    ioApp.ReportError("That's above the possible range");
  }
}
