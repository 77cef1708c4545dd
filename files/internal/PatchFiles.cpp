#include "files/internal/PatchFiles.h"

#include <optional>

#include "disk/WholeFile.h"

namespace veltrano {

namespace {

// What make gives, or the words of the Exception it threw: only the byte work may refuse,
// the file I/O around it throws as it does everywhere.
template <typename Make>
std::optional<Bytes> Made(Make&& make, std::string& refusal) {
  try {
    return make();
  } catch (const Exception& error) {
    refusal = error.message().text;
    return std::nullopt;
  }
}

}  // namespace

Outcome SavePatch(PatchFormat format, const std::string& original, const std::string& modified,
                  const std::string& patch) {
  const Bytes from = ReadBinaryFile(original, InputKind::Image);
  const Bytes to = ReadBinaryFile(modified, InputKind::Image);
  std::string refusal;
  const std::optional<Bytes> made = Made([&] { return MakePatchBytes(format, from, to); }, refusal);
  if (!made) return Refused(refusal);
  WriteFileReplacing(patch, *made);
  return Wrote(patch);
}

Outcome SavePatchedRom(const std::string& patch, const std::string& rom, const std::string& out) {
  const Bytes patchBytes = ReadBinaryFile(patch, InputKind::Image);
  const Bytes romBytes = ReadBinaryFile(rom, InputKind::Image);
  std::string refusal;
  const std::optional<Bytes> patched =
      Made([&] { return ApplyPatch(patchBytes, romBytes); }, refusal);
  if (!patched) return Refused(AtFile(patch, refusal));
  WriteFileReplacing(out, *patched);
  return Wrote(out);
}

}  // namespace veltrano
