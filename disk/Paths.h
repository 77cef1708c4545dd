#pragma once
// Paths as the file operations build and take them apart: folders joined with "/".

#include <string>

namespace veltrano {

// File name without folder and extension: everything from the last "." on is dropped.
std::string BaseNameOf(const std::string& path);
// The path with the extension of its file name removed.
std::string PathWithoutExtension(const std::string& path);
// Folder and name joined with one "/" (a folder that ends in "/" gets no second one). An
// empty folder is refused with a FileException: it would name the root folder.
std::string JoinPath(const std::string& folder, const std::string& name);
// The folder part of a path: "." for a bare name, "/" for a name in the root.
std::string FolderOf(const std::string& path);
// The name part of a path: everything behind the last "/".
std::string NameOf(const std::string& path);
// The path as it reads from anywhere: a relative one after the current folder (when that
// can be told), without a leading "./".
std::string AbsolutePathOf(const std::string& path);

}  // namespace veltrano
