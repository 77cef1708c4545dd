#pragma once
// Whole-file reading and writing of bytes.

#include <string>
#include <string_view>

#include "sound/RockmanNsfConst.h"

namespace veltrano {

// Throws FileException naming the path when the file cannot be opened or read.
Bytes ReadBinaryFile(const std::string& path);

// Replaces the file at path as a whole: the bytes go to a temporary file in the same
// folder, which is flushed and then renamed over the target, so that a failure leaves
// the old file whole and no temporary file behind. A target that is no regular file
// (a device, a pipe) is written in place. Throws FileException naming the path.
void WriteFileReplacing(const std::string& path, std::string_view bytes);
inline void WriteFileReplacing(const std::string& path, const Bytes& bytes) {
  WriteFileReplacing(path,
                     std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace veltrano
