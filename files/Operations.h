#pragma once
// One function per user action. The main window, the two dialogs and veltrano-cli only
// call these and show what they return: a refusal goes into a plain message box (or to
// standard error), an error thrown on the way into the error box.

#include <string>
#include <vector>

#include "files/TrackList.h"
#include "model/DriverModel.h"
#include "model/SongLength.h"
#include "model/SongNotes.h"
#include "sound/Errors.h"
#include "sound/RockmanNsfConst.h"
#include "sound/SoundAreaMap.h"

namespace veltrano {

// What an action did.
struct Outcome {
  // Why the action stopped short, told in a plain message box; empty when it went through.
  Message refusal;
  // The file the action wrote (for the export: the list file), empty when none.
  std::string written;
  // What a plain message box says when the action went through (the export's "完了").
  std::string notice;
  // What went through as asked but may not be what was meant, each about its place.
  Warnings warnings;

  bool Refused() const { return !refusal.empty(); }
};

Outcome Refused(Message message);
inline Outcome Refused(std::string text) { return Refused(Plain(std::move(text))); }
Outcome Wrote(std::string path);

// Loads an NSF: a file that is none, or of another layout, is refused and leaves the NSF
// loaded until then as it was.
Outcome OpenNsf(const std::string& path);

// A track the track table listed at the last load, or where PlaceTrackWhereItFits put it.
struct ListedTrack {
  int index = 0;
  int address = 0;
};
// The listed tracks of the loaded NSF, in table order.
std::vector<ListedTrack> ListedTracks();
int ListedTrackCount();
// The kind the loaded image gives listed track index as it stands now (a write may have
// changed its table). Throws InvalidNsfException for a track outside the image.
TrackKind ListedTrackKind(int index);
// The loaded image as it stands, for the player, the render and the sound-area map.
const Bytes& LoadedImage();
// Path of the NSF last loaded, empty before the first load.
const std::string& LoadedNsfPath();
// The sound-area map of the loaded image (see MapSoundArea).
SoundAreaMap LoadedSoundMap();

// The three text exports below never lose an edit: a file whose bytes would not change is
// left alone, and one with other bytes is kept as NAME~ first, which the outcome's
// warnings tell (one per kept file).
//
// Decodes listed track `index` of the loaded NSF into folder (empty: the working folder).
Outcome ExportTrack(int index, const std::string& folder);
// The definitions file written beside the loaded NSF.
std::string ModDefFileName();
// Writes the definitions of the loaded NSF as fileName.
Outcome ExportModDefs(const std::string& fileName);
// Every track, the definitions and the list file into folder.
Outcome ExportAll(const std::string& folder);
// The existing files each export would give other bytes, so that the window can ask before
// it replaces them (none where the export would be refused).
std::vector<std::string> ExportTrackWouldChange(int index, const std::string& folder);
std::vector<std::string> ExportModDefsWouldChange(const std::string& fileName);
std::vector<std::string> ExportAllWouldChange(const std::string& folder);

// Whether the loaded image has code at its init address: without it nothing sounds, however
// the tracks are written (see NsfHasDriverCode).
bool LoadedNsfHasDriverCode();

// The most frames a trace runs: ten minutes of the game's frames.
inline constexpr int kMaxTraceFrames = 36000;
// What the sound driver writes to the sound chip for song `song` (from 1, as NSF players
// number songs) of the NSF at path, loaded as OpenNsf loads it: frames 0 (the start) to
// lastFrame (0 to kMaxTraceFrames), as game's driver writes them. A file OpenNsf refuses
// and a song outside the header's count are refused without writes; a track the driver
// cannot play on (a read outside the sound data, a command it has none for) is refused
// with the writes of the frames before.
struct TraceOutcome {
  Outcome outcome;
  RegisterWrites writes;
};
TraceOutcome TraceSong(const std::string& path, int song, int lastFrame, GameChoice game);

// How long each listed track of the NSF at path plays under game's driver (see MeasureSound),
// loaded as OpenNsf loads it; song = listed track + 1. A track the driver cannot run carries
// the model's refusal instead of a length; only a file OpenNsf refuses refuses the whole.
struct SongLengthLine {
  int song = 0;
  TrackKind kind = TrackKind::Null;
  SongLength length;
  Message refusal;  // empty when the length was measured
};
struct SongLengthsOutcome {
  Outcome outcome;
  std::vector<SongLengthLine> songs;
};
SongLengthsOutcome MeasureSongLengths(const std::string& path, GameChoice game);
// The NSF at path as an NSFe saved as out, each listed song's time and fade from its length
// (TimingOf), its title from line `song` of the text file titlesPath when one is given (empty
// for none). A track the driver cannot run keeps the player's default time, which a warning
// tells with the refusal.
Outcome SaveNsfeWithLengths(const std::string& path, const std::string& titlesPath,
                            const std::string& out, GameChoice game);
// The same lengths and titles as a playlist of the NSF for NSF players, saved as the text
// file out; an earlier file of other bytes is kept as out~, as the exports keep theirs.
Outcome SavePlaylistWithLengths(const std::string& path, const std::string& titlesPath,
                                const std::string& out, GameChoice game);

// The notes of song `song` (from 1) of the NSF at path, loaded as OpenNsf loads it, through
// the intro and one pass of its loop or to its end (see CollectSongNotes), each with the line
// (from 1) of its track's decoded text on which its note byte stands (0 where the text cannot
// be decoded). Refused as TraceSong refuses; a track the driver cannot run with the model's
// message.
struct SongNotesOutcome {
  Outcome outcome;
  SongNotes song;
  std::vector<int> lines;  // one per note
  int track = -1;          // the listed track whose text the lines count in; -1 for none
};
SongNotesOutcome ListSongNotes(const std::string& path, int song, GameChoice game);
// The same for an image held in memory (the player's), refused only for the song number and
// for a track the driver cannot run.
SongNotesOutcome ListImageSongNotes(ConstByteSpan image, int song, GameChoice game);
// The most passes of a loop a MIDI file unrolls.
inline constexpr int kMaxMidiPasses = 16;
// Song `song` as a Standard MIDI File (SongMidiBytes), its loop unrolled `passes` times
// (1 to kMaxMidiPasses), saved as out. Refused as ListSongNotes refuses.
Outcome SaveSongMidi(const std::string& path, int song, int passes, const std::string& out,
                     GameChoice game);

// A track text assembled for the loaded image, not yet in it.
struct AssembledTrack {
  // False when the file's first line is no header; nothing else is then set.
  bool hasHeader = false;
  // Where the bytes go: address - 0x8000.
  int offset = 0;
  Bytes bytes;
  Warnings warnings;  // about the text, each with its file and line
};

// Whether the text (hex digits without "$") is an address a track can be written at.
Outcome CheckWriteAddress(const std::string& addressText);
// trackFile assembled for the address, the loaded image still unchanged: the refusal (the
// address, or a first line that is no header), else what it would overwrite (the warning
// text, empty when it damages nothing) and the bytes CommitTrackWrite puts in.
struct PreparedTrackWrite {
  Outcome outcome;
  std::string warning;
  AssembledTrack track;
  int listedTrack = -1;  // the first track listed at the address; -1 for none
};
PreparedTrackWrite PrepareTrackWrite(const std::string& addressText, const std::string& trackFile);
// Puts the prepared bytes into the loaded image: what the user was warned of is what is
// written, whatever became of the file since. A refused preparation is its own outcome.
Outcome CommitTrackWrite(const PreparedTrackWrite& prepared);
// Saves bytes made elsewhere (a rendered WAV) as path, replacing the file.
Outcome SaveBytesAs(const std::string& path, const Bytes& bytes);
// Saves the loaded NSF, with every track written so far, as path.
Outcome SaveNsfAs(const std::string& path);

// Reads a list file; a list of more than 255 tracks is refused (its count still given). The
// lines the reader skipped are warned about.
struct TrackListOutcome {
  TrackList list;
  Outcome outcome;
};
TrackListOutcome OpenTrackList(const std::string& path);
// Builds a new NSF from the list, on the loaded NSF as the base; warns about words of the
// tracks' text that are more than a byte.
Outcome BuildFromList(const TrackList& list);
// Saves the image of the last build that went through.
Outcome SaveBuiltNsfAs(const std::string& path);

// One round of a build that follows the user's saves: the list file read anew and built
// as BuildFromList builds it, an error on the way (a file missing, a line that does not
// assemble) its refusal, at its file and line. Also names every file such a build reads,
// so that a watch sees the next save: the list alone when it cannot be read.
struct ListFileBuild {
  Outcome outcome;
  std::vector<std::string> readFiles;
};
ListFileBuild BuildFromListFile(const std::string& listPath);
// The build's image: after a build that went through, what it built; as the NSF was read
// before the first build.
const Bytes& BuiltImage();
// The list file last read by OpenTrackList (the build dialog's, a watch's), empty before;
// kept when another NSF is loaded, as the build dialog keeps showing it.
const std::string& LastTrackListPath();

// Reads the ROM image of type romType and copies the sound data of the loaded NSF into it.
// Sound data the type would cut (a track or the definitions past its copy ranges, the
// definitions from $C000 on) is an error naming each owner cut, before the ROM is read. A
// ROM that is not the type's game (RomGameMismatch) is refused unless `anyGame` (a ROM
// whose driver another hack moved).
Outcome OpenRomAndCopy(const std::string& path, int romType, bool anyGame = false);
// Why the ROM file at path is not the type's game, "" when it is; also "" for a file too
// small for the type, which OpenRomAndCopy refuses for its size first.
std::string RomGameMismatchOf(const std::string& path, int romType);
Outcome SaveRomAs(const std::string& path);
// Saves, beside the ROM saved at romPath (its extension replaced by .bps), the BPS patch that
// turns the ROM file as it was read into the ROM as written.
Outcome SaveRomPatchBeside(const std::string& romPath);

// Saves as patch an IPS or a BPS patch, as patch's extension says (.ips or .bps, in either
// case), that turns the file original into modified. Another extension, and a file too large
// for IPS, are refused.
Outcome MakePatch(const std::string& original, const std::string& modified,
                  const std::string& patch);
// Applies the IPS or BPS patch to the ROM image rom and saves the result as out. A patch of
// neither format, a broken one and one made for another ROM are refused, naming the patch.
Outcome ApplyPatchFile(const std::string& patch, const std::string& rom, const std::string& out);

// Assembles trackFile for listed track index of the loaded NSF and puts it where it fits,
// all of it below limit (a ROM type's RomTypeLimit, or kSoundAreaEnd): at its own address
// when it runs over no other owner's bytes there, else in the first free space that holds
// it (see TrackPlaceFor); then points the track table's entry at it. A "#null" text points
// the entry at no address (0) and writes nothing. A track that fits nowhere is refused,
// naming its size and the largest free space, and the image stays as it was.
struct PlacedTrack {
  Outcome outcome;
  int address = 0;  // where the track went
};
PlacedTrack PlaceTrackWhereItFits(int index, const std::string& trackFile, int limit);

}  // namespace veltrano
