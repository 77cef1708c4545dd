#pragma once
// The loaded NSF: NsfImage (what decoding, the single-track write and the ROM write
// use), BuildImage (the NSF build's own copy), the listed track count and the path.

#include <string>
#include <vector>

#include "files/Paths.h"
#include "sound/RockmanNsfConst.h"

namespace veltrano {

// Reads the file into NsfImage and BuildImage and scans its track table. A file that
// cannot be read leaves everything as it was (FileException); a file of another
// layout empties both images and the count (InvalidNsfException).
void LoadNsf(const std::string& path);
// Writes NsfImage whole, replacing the file at path.
void SaveNsf(const std::string& path);

Bytes& NsfImage();
Bytes& BuildImage();
int ListedTrackCount();
// The addresses the track table listed at the last load, in table order.
const std::vector<int>& ListedTrackAddresses();
// Path of the NSF last loaded, empty before the first load.
const std::string& LoadedNsfPath();

}  // namespace veltrano
