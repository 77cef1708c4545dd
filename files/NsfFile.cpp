#include "files/NsfFile.h"

#include "files/BinaryFile.h"
#include "sound/Errors.h"
#include "sound/TrackTable.h"

namespace veltrano {

namespace {

Bytes nsfImage;
Bytes buildImage;
int listedTrackCount = 0;
std::string loadedNsfPath;

}  // namespace

void LoadNsf(const std::string& path) {
  Bytes bytes = ReadBinaryFile(path, InputKind::Image);
  try {
    CheckNsfLayout(bytes);
  } catch (const InvalidNsfException&) {
    nsfImage.clear();
    buildImage.clear();
    listedTrackCount = 0;
    throw;
  }
  listedTrackCount = static_cast<int>(ScanTrackTable(bytes).size());
  buildImage = bytes;
  nsfImage = std::move(bytes);
  loadedNsfPath = path;
}

void SaveNsf(const std::string& path) { WriteFileReplacing(path, nsfImage); }

Bytes& NsfImage() { return nsfImage; }
Bytes& BuildImage() { return buildImage; }
int ListedTrackCount() { return listedTrackCount; }
const std::string& LoadedNsfPath() { return loadedNsfPath; }

std::string BaseNameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return name.substr(0, name.rfind('.'));
}

std::string PathWithoutExtension(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
  return path.substr(0, dot);
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  // An empty folder would name the root folder.
  if (folder.empty()) throw FileException("フォルダ名が空です");
  if (!folder.empty() && folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

}  // namespace veltrano
