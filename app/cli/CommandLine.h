// The program's command line: `tessarin COMMAND [options] DATA` runs one
// analysis without the dialogue; `tessarin` alone, or with --seed N only,
// starts the interactive session.
#pragma once

#include <iosfwd>

// Carries out the command line and returns the exit status: 0 when every
// result was written, 1 when the data cannot be read or a result cannot be
// written, 2 when the command line cannot be obeyed. iIsErrTerminal tells
// whether iErr is a terminal, where progress may be shown. iIn is read only
// by the interactive session.
int RunCommandLine(int iArgc, const char* const* iArgv, std::istream& iIn, std::ostream& iOut, std::ostream& iErr,
                   bool iIsErrTerminal);
