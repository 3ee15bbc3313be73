// The question pair of the randomisation tests: whether to analyse random
// datasets and, if so, how many.
#pragma once

#include "ConsoleApp.h"

// Asks the yes/no question iYesNoPrompt and, on yes, "Number of
// randomizations" (at least 1, and no more than an unsigned int holds, so a
// huge answer is refused rather than cut). Returns 0 on no.
unsigned int AskNumRandomizations(yarl::ConsoleApp& ioApp, const char* iYesNoPrompt);
