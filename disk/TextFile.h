#pragma once
// Text files: CP932 on disk, UTF-8 lines in memory, CR LF after every line on write.

#include <string>
#include <string_view>

#include "sound/RockmanNsfConst.h"

namespace veltrano {

// Splits text into lines at CR LF, LF or CR; a final line break adds no empty line,
// and a NUL ends the text.
Lines SplitTextLines(std::string_view text);
// Reads a text file whole: CP932, or UTF-8 when it starts with a byte order mark (dropped).
// Throws FileException.
Lines ReadTextLines(const std::string& path);
// The bytes a text file of these lines holds: CP932, CR LF after each line. Throws
// FileException at a character CP932 cannot hold.
std::string TextFileBytes(const Lines& lines);
// Writes the lines as a whole, replacing the file. Throws FileException, also (naming the
// file and the line, and writing nothing) for a character CP932 cannot hold.
void WriteTextLines(const std::string& path, const Lines& lines);

}  // namespace veltrano
