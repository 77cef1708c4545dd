#pragma once
// Whole-file reading and writing of bytes, as a careful editor handles files: only regular
// files of a bounded size are read, and a save keeps what the user set on the file.

#include <cstddef>
#include <string>
#include <string_view>

#include "sound/RockmanNsfConst.h"

namespace veltrano {

// What a file is read as; each kind has a size cap far above any real file of it.
enum class InputKind { Image, Text };
inline constexpr size_t kImageSizeCap = size_t{16} << 20;  // NSF and ROM images
inline constexpr size_t kTextSizeCap = size_t{64} << 20;   // track, definition and list files

// Reads a regular file whole. A folder, device, FIFO or socket is refused at once, and so is
// a file larger than the kind's cap. Throws FileException naming the path.
Bytes ReadBinaryFile(const std::string& path, InputKind kind);

// Immediate: the save is on disk when the call returns. Deferred: the file is replaced
// atomically, but reaches the disk with the next MakeFolderDurable of its folder.
enum class Durability { Immediate, Deferred };

// Immediate, or Deferred while a DeferredDurability lives on this thread.
Durability DefaultDurability();

// Makes every save of this thread that asks for the default durability Deferred, for a run
// of saves that can be made again and ends with one MakeFolderDurable.
class DeferredDurability {
 public:
  DeferredDurability();
  ~DeferredDurability();
  DeferredDurability(const DeferredDurability&) = delete;
  DeferredDurability& operator=(const DeferredDurability&) = delete;

 private:
  Durability previous_;
};

// Replaces the file at path as a whole. An existing file the user may not write is refused
// with the system's reason; one the user may write is saved with everything it carries:
// owner, group, mode, ACL and extended attributes.
//
// A new file, and one whose copy can carry all that, goes to a temporary file in the
// target's folder that is renamed over the target when complete, so that a failure or a
// SIGINT, SIGTERM or SIGHUP leaves the old file whole and nothing behind. The copy is made
// complete, attributes checked, before the old file is touched; where it cannot carry them
// (the process is not the owner, a foreign file in a sticky folder, a folder the user may
// not write, an attribute the user may not set) and for a file with several hard links,
// which must stay one file, the file is rewritten in place instead: under an exclusive lock,
// always durable at once, the old content kept until the new one is on disk (see
// RewriteInPlace). That case is not atomic for readers, but never leaves a mix of saves.
//
// Links are followed by the system, with its protection of shared folders; a symbolic link
// keeps pointing where it pointed, and the file it names is replaced or, when missing,
// created. A device, FIFO or pipe (/dev/stdout too) is written through. A temporary copy
// that a kill left beside the target is removed by the next save of that name. Throws
// FileException naming the path.
void WriteFileReplacing(const std::string& path, std::string_view bytes,
                        Durability durability = DefaultDurability());
inline void WriteFileReplacing(const std::string& path, const Bytes& bytes,
                               Durability durability = DefaultDurability()) {
  WriteFileReplacing(path,
                     std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                     durability);
}

// Puts everything written into the folder's file system on disk (one syncfs), after a run
// of Deferred saves. Throws FileException naming the folder.
void MakeFolderDurable(const std::string& folder);

}  // namespace veltrano
