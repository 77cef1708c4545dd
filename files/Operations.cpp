#include "files/Operations.h"

#include <cassert>
#include <optional>

#include "disk/Paths.h"
#include "disk/TextFile.h"
#include "disk/WholeFile.h"
#include "files/Messages.h"
#include "files/internal/Export.h"
#include "files/internal/NsfBuild.h"
#include "files/internal/NsfFile.h"
#include "files/internal/PatchFiles.h"
#include "files/internal/RomWrite.h"
#include "files/internal/SingleTrackWrite.h"
#include "files/internal/TrackFiles.h"
#include "sound/Errors.h"
#include "sound/Messages.h"
#include "sound/ModDefs.h"
#include "sound/NsfHeader.h"
#include "sound/NsfPlaylist.h"
#include "sound/Patch.h"
#include "sound/RomLayout.h"
#include "sound/SoundAreaMap.h"
#include "sound/TrackDecode.h"
#include "sound/TrackKinds.h"
#include "sound/TrackPlacement.h"
#include "sound/TrackTable.h"

namespace veltrano {

Outcome Refused(Message message) {
  Outcome outcome;
  outcome.refusal = std::move(message);
  return outcome;
}

Outcome Wrote(std::string path) {
  Outcome outcome;
  outcome.written = std::move(path);
  return outcome;
}

namespace {

// One note per NAME~ made, about the file it was kept from.
Warnings KeptFileNotes(const KeptTextFiles& kept) {
  Warnings notes;
  for (const std::string& backup : kept.backups()) {
    const std::string file = backup.substr(0, backup.size() - std::string(kBackupSuffix).size());
    notes.push_back(AtFile(file, kMsgKeptEarlierText + NameOf(backup) + kMsgKeptEarlierTextEnd));
  }
  return notes;
}

}  // namespace

Outcome OpenNsf(const std::string& path) {
  try {
    LoadNsf(path);
  } catch (const InvalidNsfException& error) {
    return Refused(error.message());
  }
  return {};
}

std::vector<ListedTrack> ListedTracks() {
  const std::vector<int>& addresses = TheLoadedNsf().listedAddresses;
  std::vector<ListedTrack> tracks;
  tracks.reserve(addresses.size());
  for (const int address : addresses) tracks.push_back({static_cast<int>(tracks.size()), address});
  return tracks;
}

int ListedTrackCount() { return TheLoadedNsf().ListedCount(); }

TrackKind ListedTrackKind(int index) { return GetTrackKind(TheLoadedNsf().image, index); }

const Bytes& LoadedImage() { return TheLoadedNsf().image; }

const std::string& LoadedNsfPath() { return TheLoadedNsf().path; }

SoundAreaMap LoadedSoundMap() { return MapSoundArea(TheLoadedNsf().image); }

namespace {

bool IsListedIndex(int index) {
  return index >= 0 && index < static_cast<int>(TheLoadedNsf().listedAddresses.size());
}

// Where listed track `index` is decoded from, and the path without its kind's suffix.
int ListedOffset(int index) {
  return TheLoadedNsf().listedAddresses[static_cast<size_t>(index)] - kSoundBase;
}

std::string TrackBasePath(int index, const std::string& folder) {
  const std::string baseName = TrackBaseName(index);
  return folder.empty() ? baseName : JoinPath(folder, baseName);
}

std::vector<std::string> IfChanged(const std::string& path, const Lines& lines) {
  if (!TextFileDiffers(path, lines)) return {};
  return {path};
}

}  // namespace

Outcome ExportTrack(int index, const std::string& folder) {
  if (!IsListedIndex(index)) return Refused(kMsgInvalidTrackNumber);
  KeptTextFiles kept;
  Outcome outcome = Wrote(DecodeTrack(ListedOffset(index), TrackBasePath(index, folder),
                                      SoundData(TheLoadedNsf().image), kept));
  outcome.warnings = KeptFileNotes(kept);
  return outcome;
}

std::vector<std::string> ExportTrackWouldChange(int index, const std::string& folder) {
  if (!IsListedIndex(index)) return {};
  const DecodedTrack track = DecodeTrackLines(ListedOffset(index), SoundData(TheLoadedNsf().image));
  return IfChanged(TrackBasePath(index, folder) + InfoOf(track.kind).fileSuffix, track.lines);
}

std::vector<std::string> ExportModDefsWouldChange(const std::string& fileName) {
  Lines lines;
  if (!ModDefLines(TheLoadedNsf().image, lines)) return {};
  return IfChanged(fileName, lines);
}

bool LoadedNsfHasDriverCode() { return NsfHasDriverCode(TheLoadedNsf().image); }

std::string ModDefFileName() { return PathWithoutExtension(LoadedNsfPath()) + kModDefFileSuffix; }

Outcome ExportModDefs(const std::string& fileName) {
  KeptTextFiles kept;
  if (!DecodeModDefs(fileName, TheLoadedNsf().image, kept)) return Refused(kMsgInvalidData);
  Outcome outcome = Wrote(fileName);
  outcome.warnings = KeptFileNotes(kept);
  return outcome;
}

Outcome ExportAll(const std::string& folder) {
  if (ListedTrackCount() == 0) return Refused(kMsgNoTracks);
  KeptTextFiles kept;
  const bool complete = ExportAllTracks(folder, kept);
  Outcome outcome = Wrote(ExportListFileName(folder));
  outcome.warnings = KeptFileNotes(kept);
  if (!complete) outcome.refusal = Plain(kMsgInvalidData);
  if (complete) outcome.notice = kMsgDone;
  return outcome;
}

std::vector<std::string> ExportAllWouldChange(const std::string& folder) {
  if (ListedTrackCount() == 0) return {};
  return ExportChanges(folder);
}

Outcome CheckWriteAddress(const std::string& addressText) {
  int address = 0;
  if (!ReadWriteAddress(addressText, address)) return Refused(InvalidAddressText());
  return {};
}

PreparedTrackWrite PrepareTrackWrite(const std::string& addressText, const std::string& trackFile) {
  int address = 0;
  if (!ReadWriteAddress(addressText, address)) return {Refused(InvalidAddressText()), "", {}};
  PreparedTrackWrite prepared;
  prepared.track = AssembleTrack(trackFile, address - kSoundBase);
  if (!prepared.track.hasHeader) return {Refused(AtFile(trackFile, kMsgNoTrackHeader)), "", {}};
  const Bytes& image = TheLoadedNsf().image;
  prepared.listedTrack = ListedTrackAt(image, address);
  const OverwriteWarning warning = CheckOverwrite(
      image, address, static_cast<int>(prepared.track.bytes.size()), prepared.listedTrack);
  if (!warning.empty()) prepared.warning = OverwriteWarningText(warning);
  prepared.outcome.warnings = prepared.track.warnings;
  return prepared;
}

Outcome CommitTrackWrite(const PreparedTrackWrite& prepared) {
  if (prepared.outcome.Refused()) return prepared.outcome;
  PlaceTrack(prepared.track);
  return {};
}

Outcome SaveBytesAs(const std::string& path, const Bytes& bytes) {
  WriteFileReplacing(path, bytes);
  return Wrote(path);
}

Outcome SaveNsfAs(const std::string& path) {
  SaveNsf(path);
  return Wrote(path);
}

TrackListOutcome OpenTrackList(const std::string& path) {
  TrackListOutcome result{ReadTrackList(path), {}};
  TheLoadedNsf().lastListPath = path;
  if (result.list.trackFiles.size() > static_cast<size_t>(kMaxTracks))
    result.outcome = Refused(TrackListMessage(result.list, kMsgTooManyTracks));
  result.outcome.warnings = TrackListWarnings(result.list);
  return result;
}

Outcome BuildFromList(const TrackList& list) {
  if (!IsUsableTrackList(list)) return Refused(UnusableTrackListMessage(list));
  Outcome outcome;
  outcome.warnings = BuildNsf(list);
  return outcome;
}

Outcome SaveBuiltNsfAs(const std::string& path) {
  SaveBuildImage(path);
  return Wrote(path);
}

ListFileBuild BuildFromListFile(const std::string& listPath) {
  ListFileBuild round{{}, {listPath}};
  try {
    const TrackListOutcome read = OpenTrackList(listPath);
    round.readFiles = FilesTheBuildReads(read.list);
    round.outcome = read.outcome;
    if (round.outcome.Refused()) return round;
    Outcome built = BuildFromList(read.list);
    for (Message& warning : built.warnings) round.outcome.warnings.push_back(std::move(warning));
    round.outcome.refusal = std::move(built.refusal);
  } catch (const Exception& error) {
    round.outcome.refusal = error.message();
  }
  return round;
}

const Bytes& BuiltImage() { return TheLoadedNsf().buildImage; }

const std::string& LastTrackListPath() { return TheLoadedNsf().lastListPath; }

std::string RomGameMismatchOf(const std::string& path, int romType) {
  const Bytes rom = ReadBinaryFile(path, InputKind::Image);
  if (!RomLargeEnough(rom.size(), romType)) return "";
  return RomGameMismatch(rom, romType);
}

Outcome OpenRomAndCopy(const std::string& path, int romType, bool anyGame) {
  // A ROM with a track cut short is broken, whatever else is right: no way round this one.
  if (const std::vector<CutOwner> cut = RomCutOwners(LoadedSoundMap(), romType); !cut.empty())
    throw Exception(Plain(RomCutText(cut, romType)));
  size_t found = 0;
  if (!LoadRom(path, romType, &found))
    return Refused(
        RomSizeMessage(path, RomTypeTable.at(static_cast<size_t>(romType)).minimumSize, found));
  if (const std::string mismatch = RomGameMismatch(TheLoadedRom().image, romType);
      !mismatch.empty() && !anyGame)
    return Refused(AtFile(path, mismatch));
  CopySoundData(romType);
  return {};
}

Outcome SaveRomAs(const std::string& path) {
  SaveRom(path);
  return Wrote(path);
}

Outcome SaveRomPatchBeside(const std::string& romPath) {
  const std::string patch = PathWithoutExtension(romPath) + ".bps";
  const LoadedRom& rom = TheLoadedRom();
  WriteFileReplacing(patch, MakeBpsPatch(rom.original, rom.image));
  return Wrote(patch);
}

Outcome MakePatch(const std::string& original, const std::string& modified,
                  const std::string& patch) {
  const std::optional<PatchFormat> format = PatchFormatOfName(patch);
  if (!format) return Refused(AtFile(patch, kMsgPatchExtension));
  return SavePatch(*format, original, modified, patch);
}

Outcome ApplyPatchFile(const std::string& patch, const std::string& rom, const std::string& out) {
  return SavePatchedRom(patch, rom, out);
}

PlacedTrack PlaceTrackWhereItFits(int index, const std::string& trackFile, int limit) {
  if (!IsListedIndex(index)) return {Refused(kMsgInvalidTrackNumber)};
  // The byte-code's jumps hold whole addresses: the length is the same wherever the track
  // is assembled, so it is measured at the start of the sound data first.
  const AssembledTrack measured = AssembleTrack(trackFile, 0);
  if (!measured.hasHeader) return {Refused(AtFile(trackFile, kMsgNoTrackHeader))};
  LoadedNsf& nsf = TheLoadedNsf();
  const int length = static_cast<int>(measured.bytes.size());
  int address = 0;
  if (length > 0) {
    const SoundAreaMap map = MapSoundArea(nsf.image);
    const std::optional<int> place = TrackPlaceFor(map, nsf.image, index, length, limit);
    if (!place)
      return {Refused(NoRoomForTrackText(index, length, FreeSpaces(map, nsf.image, limit)))};
    address = *place;
    const AssembledTrack track = AssembleTrack(trackFile, address - kSoundBase);
    assert(track.bytes.size() == measured.bytes.size());
    PlaceTrack(track);
  }
  WriteTrackAddress(nsf.image, index, address);
  // The exports decode from the listed addresses: they follow the track to its new place.
  nsf.listedAddresses[static_cast<size_t>(index)] = address;
  PlacedTrack placed{{}, address};
  placed.outcome.warnings = measured.warnings;
  return placed;
}

TraceOutcome TraceSong(const std::string& path, int song, int lastFrame, GameChoice game) {
  assert(lastFrame >= 0 && lastFrame <= kMaxTraceFrames);
  TraceOutcome trace{OpenNsf(path), {}};
  if (trace.outcome.Refused()) return trace;
  const int songs = SongCountOf(LoadedImage());
  if (song < 1 || song > songs) return {Refused(SongOutOfRangeMessage(songs)), {}};
  DriverModel model(LoadedImage(), GameToPlay(LoadedImage(), game));
  auto keep = [&trace](const DriverFrame& frame) {
    trace.writes.insert(trace.writes.end(), frame.writes.begin(), frame.writes.end());
  };
  try {
    keep(model.Start(song - 1));
    for (int frame = 1; frame <= lastFrame; ++frame) keep(model.Advance());
  } catch (const Exception& error) {
    trace.outcome = Refused(error.message());
  }
  return trace;
}

namespace {

// The song's notes in image, refused as TraceSong refuses.
SongNotesOutcome NotesOfImage(ConstByteSpan image, int song, int passes, GameChoice game) {
  const int songs = SongCountOf(image);
  if (song < 1 || song > songs) return {Refused(SongOutOfRangeMessage(songs)), {}, {}};
  SongNotesOutcome notes;
  try {
    notes.song = CollectSongNotes(image, GameToPlay(image, game), song - 1, passes);
  } catch (const Exception& error) {
    return {Refused(error.message()), {}, {}};
  }
  return notes;
}

SongNotesOutcome NotesOf(const std::string& path, int song, int passes, GameChoice game) {
  const Outcome opened = OpenNsf(path);
  if (opened.Refused()) return {opened, {}, {}};
  SongNotesOutcome notes = NotesOfImage(LoadedImage(), song, passes, game);
  if (!notes.outcome.Refused()) notes.outcome = opened;
  return notes;
}

// The track the driver plays as sound `sound`: the table's entries repeat past its count.
int TrackOfSound(ConstByteSpan image, int sound) {
  const int count = ReadTrackCount(image);
  return count == 0 ? -1 : sound % count;
}

// The decoded text of that track; none when it cannot be decoded (the notes still stand
// without their lines).
DecodedTrack TrackTextOf(ConstByteSpan image, int track) {
  const int address = track < 0 ? 0 : ReadTrackAddress(image, track);
  if (address == 0) return {};
  try {
    return DecodeTrackLines(address - kSoundBase, SoundData(image));
  } catch (const Exception&) {
    return {};
  }
}

void AddLines(ConstByteSpan image, int song, SongNotesOutcome& notes) {
  notes.track = TrackOfSound(image, song - 1);
  const DecodedTrack text = TrackTextOf(image, notes.track);
  for (const SongNote& note : notes.song.notes)
    notes.lines.push_back(LineOfAddress(text, note.address));
}

}  // namespace

SongNotesOutcome ListSongNotes(const std::string& path, int song, GameChoice game) {
  SongNotesOutcome notes = NotesOf(path, song, 1, game);
  if (!notes.outcome.Refused()) AddLines(LoadedImage(), song, notes);
  return notes;
}

SongNotesOutcome ListImageSongNotes(ConstByteSpan image, int song, GameChoice game) {
  SongNotesOutcome notes = NotesOfImage(image, song, 1, game);
  if (!notes.outcome.Refused()) AddLines(image, song, notes);
  return notes;
}

Outcome SaveSongMidi(const std::string& path, int song, int passes, const std::string& out,
                     GameChoice game) {
  assert(passes >= 1 && passes <= kMaxMidiPasses);
  const SongNotesOutcome notes = NotesOf(path, song, passes, game);
  if (notes.outcome.Refused()) return notes.outcome;
  Outcome saved = SaveBytesAs(out, SongMidiBytes(notes.song));
  if (!saved.Refused() && notes.song.notes.empty()) saved.warnings.push_back(Plain(kMsgNoNotes));
  return saved;
}

SongLengthsOutcome MeasureSongLengths(const std::string& path, GameChoice game) {
  SongLengthsOutcome result{OpenNsf(path), {}};
  if (result.outcome.Refused()) return result;
  const Game played = GameToPlay(LoadedImage(), game);
  for (const ListedTrack& track : ListedTracks()) {
    SongLengthLine line{track.index + 1, ListedTrackKind(track.index), {}, {}};
    try {
      line.length = MeasureSound(LoadedImage(), played, track.index);
    } catch (const Exception& error) {
      line.refusal = error.message();
    }
    result.songs.push_back(std::move(line));
  }
  return result;
}

namespace {

// Per listed song its timing, and a warning for each song left at the player's default.
struct PlayerTimings {
  Outcome outcome;
  std::vector<SongTiming> songs;
};

PlayerTimings TimingsOf(const std::string& path, const std::string& titlesPath, GameChoice game) {
  const SongLengthsOutcome lengths = MeasureSongLengths(path, game);
  PlayerTimings timings{lengths.outcome, {}};
  if (timings.outcome.Refused()) return timings;
  const Lines titles = titlesPath.empty() ? Lines{} : ReadTextLines(titlesPath);
  for (const SongLengthLine& line : lengths.songs) {
    const size_t i = static_cast<size_t>(line.song - 1);
    timings.songs.push_back(TimingOf(line.length, i < titles.size() ? titles[i] : ""));
    // A song left at the player's default: the warning says which.
    if (!line.refusal.empty())
      timings.outcome.warnings.push_back(Plain(AboutSong(line.song, line.refusal.text)));
  }
  return timings;
}

}  // namespace

Outcome SaveNsfeWithLengths(const std::string& path, const std::string& titlesPath,
                            const std::string& out, GameChoice game) {
  const PlayerTimings timings = TimingsOf(path, titlesPath, game);
  if (timings.outcome.Refused()) return timings.outcome;
  Outcome saved = SaveBytesAs(out, NsfeOf(LoadedImage(), timings.songs));
  saved.warnings = timings.outcome.warnings;
  return saved;
}

Outcome SavePlaylistWithLengths(const std::string& path, const std::string& titlesPath,
                                const std::string& out, GameChoice game) {
  const PlayerTimings timings = TimingsOf(path, titlesPath, game);
  if (timings.outcome.Refused()) return timings.outcome;
  KeptTextFiles kept;
  kept.Write(out, NsfPlaylistLines(NameOf(path), timings.songs));
  Outcome saved = Wrote(out);
  saved.warnings = timings.outcome.warnings;
  for (Message& note : KeptFileNotes(kept)) saved.warnings.push_back(std::move(note));
  return saved;
}

}  // namespace veltrano
