#pragma once
// The loaded NSF: NsfImage (what decoding, the single-track write and the ROM write
// use), BuildImage (the NSF build's own copy), the listed track count and the path.

#include <string>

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
// Path of the NSF last loaded, empty before the first load.
const std::string& LoadedNsfPath();

// File name without folder and extension: everything from the last "." on is dropped.
std::string BaseNameOf(const std::string& path);
// The path with the extension of its file name removed.
std::string PathWithoutExtension(const std::string& path);
// Folder and name joined with one "/" (a folder that ends in "/" gets no second one). An
// empty folder is refused with a FileException: it would name the root folder.
std::string JoinPath(const std::string& folder, const std::string& name);

}  // namespace veltrano
