#pragma once
// Text files: CP932 on disk, UTF-8 lines in memory, CR LF after every line on write.

#include <set>
#include <string>
#include <string_view>
#include <vector>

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

// The suffix of the copy that keeps a text file's earlier content (GNU's simple backup).
inline constexpr const char* kBackupSuffix = "~";

// Whether path is a file whose bytes differ from the text file of these lines (false for a
// missing file or one that is not a regular file: nothing there to lose).
bool TextFileDiffers(const std::string& path, const Lines& lines);

// The text files of one action, written so that nothing a user edited is lost: a file that
// already holds exactly the new bytes is not touched; one with other bytes is first kept as
// NAME~ (an older NAME~ replaced). A file the action writes twice is kept only before its
// first write, so NAME~ holds what the user had, not the action's own first version.
class KeptTextFiles {
 public:
  // As WriteTextLines, with the keeping above.
  void Write(const std::string& path, const Lines& lines);
  // The NAME~ copies made so far, in order.
  const std::vector<std::string>& backups() const { return backups_; }

 private:
  std::set<std::string> written_;
  std::vector<std::string> backups_;
};

}  // namespace veltrano
