// The core as the page and Node scripts call it. The commands veltrano-cli has run as its
// command line on the in-memory files, so that their bytes and messages are the CLI's by
// construction; the rest are the page's own calls (a track checked as it is typed, the
// notes of a song, the synthesizer). Every call catches what it throws: an exception that
// leaves C++ reaches JavaScript as a bare number.

#include <emscripten/bind.h>
#include <emscripten/val.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/Terminal.h"
#include "disk/Cp932.h"
#include "disk/TextFile.h"
#include "files/Operations.h"
#include "model/SongLength.h"
#include "play/ModelPlayer.h"
#include "sound/RomLayout.h"

namespace veltrano::web {

namespace {

using emscripten::val;

// What a refusal tells: the text veltrano-cli prints, without its last line end.
std::string RefusalText(const Message& message) {
  std::string text = cli::TerminalText(message);
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

val Failure(const std::string& text) {
  val result = val::object();
  result.set("error", text);
  return result;
}

template <typename Run>
val Guarded(Run&& run) {
  try {
    return run();
  } catch (const Exception& error) {
    return Failure(RefusalText(error.message()));
  } catch (const std::exception& error) {
    return Failure(RefusalText(Plain(error.what())));
  }
}

// A copy: a view into the module's memory moves when the memory grows.
val BytesOf(const void* data, size_t size) {
  const val view(emscripten::typed_memory_view(size, static_cast<const unsigned char*>(data)));
  return val::global("Uint8Array").new_(view);
}

val Succeeded(val value) {
  val result = val::object();
  result.set("value", value);
  return result;
}

val RunCommand(std::vector<std::string> args) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = cli::RunCommandLine(args, out, err);
  val result = val::object();
  result.set("status", status);
  result.set("out", out.str());
  result.set("err", err.str());
  return result;
}

val DecodeCp932(std::string bytes) {
  return Guarded([&] { return Succeeded(val(Cp932ToUtf8(bytes))); });
}

// A text of the page's editor or a script saved as Veltrano saves a text file: CP932, CR LF
// after each line; a character CP932 cannot hold is refused at its file and line.
val SaveText(std::string path, std::string text) {
  try {
    WriteTextLines(path, SplitTextLines(text));
    return Succeeded(val(true));
  } catch (const Exception& error) {
    val failure = Failure(RefusalText(error.message()));
    failure.set("line", error.message().line);
    failure.set("text", error.message().text);
    return failure;
  }
}

val EncodeCp932(std::string text) {
  return Guarded([&] {
    const std::string bytes = Utf8ToCp932(text);
    return Succeeded(BytesOf(bytes.data(), bytes.size()));
  });
}

val Located(const Message& message, bool warning) {
  val item = val::object();
  item.set("line", message.line);
  item.set("message", RefusalText(message));
  item.set("text", message.text);
  item.set("warning", warning);
  return item;
}

// The track file as a write at address would take it, the image left unchanged: the
// refusal or the first error at its line, then the warnings of what was written.
val CheckTrack(std::string nsfPath, std::string address, std::string trackPath) {
  return Guarded([&] {
    val found = val::array();
    const Outcome opened = OpenNsf(nsfPath);
    if (opened.Refused()) return Failure(RefusalText(opened.refusal));
    try {
      const PreparedTrackWrite prepared = PrepareTrackWrite(address, trackPath);
      if (prepared.outcome.Refused())
        found.call<void>("push", Located(prepared.outcome.refusal, false));
      for (const Message& warning : prepared.outcome.warnings)
        found.call<void>("push", Located(warning, true));
      if (!prepared.warning.empty())
        found.call<void>("push", Located(Plain(prepared.warning), true));
    } catch (const Exception& error) {
      found.call<void>("push", Located(error.message(), false));
    }
    return Succeeded(found);
  });
}

// What the single-track write would damage, before it is done: the warning the desktop asks
// about (empty when the write damages nothing) and the listed track at the address, which
// could move to free space instead (-1 for none). A refusal is the write's own.
val WriteQuestion(std::string nsfPath, std::string address, std::string trackPath) {
  return Guarded([&] {
    const Outcome opened = OpenNsf(nsfPath);
    if (opened.Refused()) return Failure(RefusalText(opened.refusal));
    const PreparedTrackWrite prepared = PrepareTrackWrite(address, trackPath);
    if (prepared.outcome.Refused()) return Failure(RefusalText(prepared.outcome.refusal));
    val question = val::object();
    question.set("warning", prepared.warning);
    question.set("listedTrack", prepared.listedTrack);
    return Succeeded(question);
  });
}

Bytes ImageOf(const std::string& bytes) { return Bytes(bytes.begin(), bytes.end()); }

// The game a number 3-6 names, as veltrano-cli's --game; any other number (0: none given)
// leaves it to the image.
GameChoice ChosenGame(int number) {
  Game game = Game::Rockman3;
  if (!GameOfNumber(number, game)) return std::nullopt;
  return game;
}

// The game the model plays an image as when none is chosen, as its number.
int GameOfImageNumber(std::string nsf) {
  return static_cast<int>(GameToPlay(ImageOf(nsf), std::nullopt)) + 3;
}

// The length as the player window words it beside its slider; empty for a song without
// an end found.
std::string LengthCaption(const SongLength& length) {
  switch (length.kind) {
    case SongLength::Kind::Loops:
      return "イントロ " + MinutesSecondsOf(length.intro) + " + ループ " +
             MinutesSecondsOf(length.loop);
    case SongLength::Kind::Ends: return "長さ " + MinutesSecondsOf(length.end);
    case SongLength::Kind::NoEnd: break;
  }
  return "";
}

val ListNotes(std::string nsf, int song, int game) {
  return Guarded([&] {
    const Bytes image = ImageOf(nsf);
    const SongNotesOutcome listed = ListImageSongNotes(image, song, ChosenGame(game));
    if (listed.outcome.Refused()) return Failure(RefusalText(listed.outcome.refusal));
    val notes = val::array();
    for (size_t i = 0; i < listed.song.notes.size(); ++i) {
      const SongNote& note = listed.song.notes[i];
      val item = val::object();
      item.set("channel", note.channel);
      item.set("frame", note.frame);
      item.set("frames", note.frames);
      item.set("line", i < listed.lines.size() ? listed.lines[i] : 0);
      notes.call<void>("push", item);
    }
    val result = val::object();
    result.set("track", listed.track);
    result.set("notes", notes);
    // Where a looping song goes round, in the driver's frames, so that the page follows
    // the notes past the first pass.
    const SongLength& length = listed.song.length;
    if (length.kind == SongLength::Kind::Loops) {
      val loop = val::object();
      loop.set("start", length.intro);
      loop.set("frames", length.loop);
      result.set("loop", loop);
    }
    result.set("length", LengthCaption(length));
    return Succeeded(result);
  });
}

// One song through the driver model and the synthesizer, mono at 44.1 kHz, as the driver of
// game (3-6; any other number: the image's own) plays it. A song that cannot start plays
// silence, and error() tells why.
class WebPlayer {
 public:
  WebPlayer(std::string nsf, int song, int game) {
    try {
      const Bytes image = ImageOf(nsf);
      player_ = std::make_unique<ModelPlayer>(image, GameToPlay(image, ChosenGame(game)));
      player_->Start(song);
    } catch (const Exception& error) {
      error_ = RefusalText(error.message());
    }
  }

  // Silence past a byte the driver cannot run, whose message error() then gives.
  val Render(int frames) {
    stereo_.assign(static_cast<size_t>(std::max(frames, 0)) * 2, 0);
    if (player_ && error_.empty()) {
      try {
        player_->Render(stereo_);
      } catch (const Exception& error) {
        error_ = RefusalText(error.message());
      }
    }
    mono_.resize(stereo_.size() / 2);
    for (size_t i = 0; i < mono_.size(); ++i)
      mono_[i] = (stereo_[2 * i] + stereo_[2 * i + 1]) / 65536.0f;
    const val view(emscripten::typed_memory_view(mono_.size(), mono_.data()));
    return val::global("Float32Array").new_(view);
  }
  void Mute(int mask) {
    if (player_) player_->MuteVoices(mask);
  }
  void Fade(int startMs, int lengthMs) {
    if (player_) player_->SetFade(startMs, lengthMs);
  }
  // From driver call `frame` on, exact to the sample (the frames before run silently).
  void SeekToFrame(int frame) {
    if (!player_ || !error_.empty()) return;
    try {
      player_->SeekToDriverFrame(std::max(frame, 0));
    } catch (const Exception& error) {
      error_ = RefusalText(error.message());
    }
  }
  int Frame() const { return player_ ? player_->HeardDriverFrame() : 0; }
  std::string Error() const { return error_; }

 private:
  std::string error_;
  std::unique_ptr<ModelPlayer> player_;
  std::vector<std::int16_t> stereo_;
  std::vector<float> mono_;
};

// The ROM type list as the write dialog's drop-down has it, with veltrano-cli's TYPE.
val RomTypes() {
  val types = val::array();
  for (const RomType& type : RomTypeTable) {
    val item = val::object();
    item.set("type", std::string(type.cliName));
    item.set("name", std::string(type.entryText));
    types.call<void>("push", item);
  }
  return types;
}

}  // namespace

EMSCRIPTEN_BINDINGS(veltrano) {
  // Emscripten starts with a umask of 0777, which would give every saved file no rights at
  // all; a new file gets the rights a shell's default gives it.
  ::umask(022);
  emscripten::register_vector<std::string>("StringList");
  emscripten::function("runCommand", &RunCommand);
  emscripten::function("decodeCp932", &DecodeCp932);
  emscripten::function("encodeCp932", &EncodeCp932);
  emscripten::function("saveText", &SaveText);
  emscripten::function("checkTrack", &CheckTrack);
  emscripten::function("checkWriteQuestion", &WriteQuestion);
  emscripten::function("listNotes", &ListNotes);
  emscripten::function("romTypeList", &RomTypes);
  emscripten::function("gameOfImage", &GameOfImageNumber);
  emscripten::constant("framesPerSecond", kGameFramesPerSecond);
  emscripten::class_<WebPlayer>("WebPlayer")
      .constructor<std::string, int, int>()
      .function("render", &WebPlayer::Render)
      .function("mute", &WebPlayer::Mute)
      .function("fade", &WebPlayer::Fade)
      .function("seekToFrame", &WebPlayer::SeekToFrame)
      .function("frame", &WebPlayer::Frame)
      .function("error", &WebPlayer::Error);
}

}  // namespace veltrano::web
