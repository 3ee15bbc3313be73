// Writing a finished figure: the whole document goes to a temporary file
// beside its final name, which is renamed into place only once everything
// has reached the disk, so a failed write never leaves half a figure behind
// nor harms a figure of that name written before.
#pragma once

#include <string>

// Writes iContents to the file iName, replacing a file of that name. Throws
// FileOpenError or FileIOError naming the file and the system's reason.
void WriteFigureFile(const std::string& iName, const std::string& iContents);
