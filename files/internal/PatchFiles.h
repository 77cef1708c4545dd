#pragma once
// Patch files: images read whole, a patch made or applied, the result saved. A fault of the
// bytes (a patch for another ROM, a file too large for IPS) is a refusal; a file that cannot
// be read or written is a FileException.

#include <string>

#include "files/Operations.h"
#include "sound/Patch.h"

namespace veltrano {

// Saves as patch the patch in format that turns original into modified.
Outcome SavePatch(PatchFormat format, const std::string& original, const std::string& modified,
                  const std::string& patch);
// Saves as out the ROM image rom with patch applied; refusals name the patch.
Outcome SavePatchedRom(const std::string& patch, const std::string& rom, const std::string& out);

}  // namespace veltrano
