#include "files/internal/NsfBuild.h"

#include <algorithm>
#include <array>

#include "disk/FolderIndex.h"
#include "disk/WholeFile.h"
#include "files/Messages.h"
#include "files/TrackList.h"
#include "files/internal/NsfFile.h"
#include "files/internal/TrackFiles.h"
#include "sound/Errors.h"
#include "sound/Messages.h"
#include "sound/NsfHeader.h"
#include "sound/TrackTable.h"

namespace veltrano {

namespace {

// Each track is assembled here at the offset it will have in the new NSF, so that the
// addresses inside its byte-code are right; only the bytes it writes are copied.
struct BuildWork {
  std::array<std::uint8_t, kSoundWindowSize> buffer{};
};

// Kept from build to build: a window of the whole sound area is too large for the stack.
BuildWork& TheBuildWork() {
  static BuildWork work;
  return work;
}

// Assembles track d of the list at pos and places it in the image; returns its length.
int PlaceTrack(Bytes& image, const TrackList& list, int d, int pos, FolderIndex& folders,
               Warnings& warnings) {
  const size_t index = static_cast<size_t>(d);
  const std::string fileName =
      FindListedFile(list, list.trackFiles[index], TrackLineOf(list, index), folders);
  WriteTrackAddress(image, d, pos + kSoundBase);
  auto& workBuffer = TheBuildWork().buffer;
  const int length = EncodeTrack(fileName, pos, workBuffer, &warnings);
  const long end = static_cast<long>(pos) + length;
  if (end > static_cast<long>(image.size()) - kNsfHeaderSize || end > kSoundWindowSize)
    throw Exception(AtFile(fileName, kMsgSizeOver));
  if (length > 0)
    std::copy(workBuffer.begin() + pos, workBuffer.begin() + end,
              image.begin() + FileOffsetOfDataOffset(pos));
  if (length == 0) WriteTrackAddress(image, d, 0);
  if (length < 0) throw Exception(AtFile(fileName, kMsgInvalidTrackFile));
  return length;
}

}  // namespace

Warnings BuildNsf(const TrackList& list) {
  if (!IsUsableTrackList(list)) throw Exception(UnusableTrackListMessage(list));
  Bytes& image = TheLoadedNsf().buildImage;
  const int count = static_cast<int>(list.trackFiles.size());
  const int tableAddress = TrackTableEndAddress(count);
  // The table of the list's tracks is what does not fit.
  if (FileOffsetOfAddress(tableAddress) > static_cast<int>(image.size()))
    throw Exception(TrackListMessage(list, kMsgSizeOver));

  WriteTrackCount(image, count);
  WriteModDefTableAddress(image, tableAddress);
  // Each folder of the list is read once, however many of its names need the lookup.
  FolderIndex folders;
  const std::string modDefFile = FindListedFile(list, list.modDefFile, list.modDefLine, folders);
  int pos = tableAddress - kSoundBase;
  // The definitions, like the tracks, must stay inside the window $8000-$FFFF.
  const ByteSpan data = WritableSoundData(image);
  pos +=
      EncodeModDefs(modDefFile, pos, data.first(std::min<size_t>(data.size(), kSoundWindowSize)));
  Warnings warnings;
  for (int d = 0; d < count; ++d) pos += PlaceTrack(image, list, d, pos, folders, warnings);
  image[kNsfSongCount.offset] = static_cast<std::uint8_t>(count);
  return warnings;
}

void SaveBuildImage(const std::string& path) {
  WriteFileReplacing(path, TheLoadedNsf().buildImage);
}

}  // namespace veltrano
