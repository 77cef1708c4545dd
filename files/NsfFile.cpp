#include "files/NsfFile.h"

#include "files/BinaryFile.h"
#include "sound/Errors.h"
#include "sound/TrackTable.h"

namespace veltrano {

namespace {

Bytes nsfImage;
Bytes buildImage;
std::vector<int> listedTrackAddresses;
std::string loadedNsfPath;

}  // namespace

void LoadNsf(const std::string& path) {
  Bytes bytes = ReadBinaryFile(path, InputKind::Image);
  try {
    CheckNsfLayout(bytes);
  } catch (const InvalidNsfException& error) {
    nsfImage.clear();
    buildImage.clear();
    listedTrackAddresses.clear();
    throw InvalidNsfException(AtFile(path, error.message().text));
  }
  listedTrackAddresses = ScanTrackTable(bytes);
  buildImage = bytes;
  nsfImage = std::move(bytes);
  loadedNsfPath = path;
}

void SaveNsf(const std::string& path) { WriteFileReplacing(path, nsfImage); }

Bytes& NsfImage() { return nsfImage; }
Bytes& BuildImage() { return buildImage; }
int ListedTrackCount() { return static_cast<int>(listedTrackAddresses.size()); }
const std::vector<int>& ListedTrackAddresses() { return listedTrackAddresses; }
const std::string& LoadedNsfPath() { return loadedNsfPath; }

}  // namespace veltrano
