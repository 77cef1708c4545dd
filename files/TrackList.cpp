#include "files/TrackList.h"

#include "disk/FolderIndex.h"
#include "disk/TextFile.h"
#include "files/Messages.h"

namespace veltrano {

TrackList ReadTrackList(const std::string& path) {
  return TrackList{ParseListFile(ReadTextLines(path)), path};
}

Message TrackListMessage(const TrackList& list, const std::string& text) {
  if (text == kMsgTooManyTracks) return AtFileLine(list.path, list.firstExtraLine, text);
  return AtFile(list.path, text);
}

std::string FindFileIgnoringCase(const std::string& path) { return FolderIndex().Find(path); }

}  // namespace veltrano
