// A generated track is decoded, and its text rewritten the ways a person may write it:
// lower case, leading zeros, blanks and tabs, comments (also glued to a word, also in
// Japanese), empty and comment lines, text definitions (redefined, empty, in any case),
// several music commands on one line, sound-effect bytes without blanks and with words
// behind the last needed byte. That text goes through a CP932 file's bytes and must
// assemble to the track's bytes, and so must the decoder's own text. The track
// starts at the window's first byte, ends at its last byte, or lies between.
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ImageGenerator.h"
#include "disk/Cp932.h"
#include "disk/TextFile.h"
#include "generators/Choices.h"
#include "sound/Errors.h"
#include "sound/TrackDecode.h"
#include "sound/TrackEncode.h"

namespace {

using namespace veltrano;
using test::Choices;

constexpr int kTableAddress = 0x8100;  // all 256 modulation definitions inside the window

// One choice byte per line; 0 leaves the line as the decoder wrote it.
enum Rewrite : std::uint8_t {
  kLowerCase = 0x01,
  kLeadingZeros = 0x02,  // music only: sound-effect bytes are two-character fields
  kDefinition = 0x04,
  kFillerLines = 0x08,
  kJoinOrGlue = 0x10,  // music: onto the line before; sound effect: bytes without blanks
  kComment = 0x20,
  kEmptyWordOrJunk = 0x40,  // an empty definition between words; sound effect: junk behind
  kOddBlanks = 0x80,
};

const char* const kCommentTexts[] = {"", " x", " = a: b", "// 未使用 ラベル:", "\tLabel0", "17"};

struct Word {
  std::string text;
  bool name = false;  // a definition name: stays a word of its own
};

bool IsHexWord(const std::string& word) {
  if (word.empty()) return false;
  for (char c : word)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

std::vector<std::string> SplitWords(const std::string& line) {
  const std::string code = line.substr(0, line.find("//"));
  std::vector<std::string> words;
  std::string word;
  for (char c : code + " ") {
    if (c != ' ' && c != '\t') {
      word += c;
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  return words;
}

// Definition names hold "_", so they never equal a byte or a label word; their case varies.
std::string NameInCase(const std::string& name, test::Choices& input) {
  std::string text = name;
  const int mask = input.Byte();
  for (size_t i = 0; i < text.size(); ++i)
    if (mask & (1 << (i % 8)))
      text[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
  return text;
}

class Rewriter {
 public:
  Rewriter(test::Choices& input, bool music) : input_(input), music_(music) {}

  Lines Rewrite(const Lines& decoded) {
    out_.push_back(Blanks() + decoded.at(0) + Blanks() + Comment());
    for (size_t i = 1; i < decoded.size(); ++i) Line(SplitWords(decoded[i]));
    return out_;
  }

 private:
  std::string Blanks() {
    static const char* const kBlanks[] = {"", " ", "\t", " \t  "};
    return kBlanks[input_.Below(4)];
  }
  std::string Separator(bool odd) { return odd ? " " + Blanks() : " "; }
  std::string Comment() {
    const int pick = input_.Below(8);
    if (pick >= 6) return "";
    return Blanks() + "//" + kCommentTexts[pick];
  }

  void Line(const std::vector<std::string>& words) {
    const std::uint8_t choice = input_.Byte();
    if (choice & kFillerLines) {
      static const char* const kFillers[] = {"", " \t ", "// コメント", "\t// 17 FF"};
      out_.push_back(kFillers[input_.Below(4)]);
      joinable_ = false;
    }
    if (words.empty()) {
      out_.push_back((choice & kComment) ? Comment() : "");
      joinable_ = false;
      return;
    }
    const bool label = words.back().back() == ':';
    if (music_ && !label && (choice & kJoinOrGlue) && joinable_) {
      // Joined words may use no definition made for them: its line would come between.
      const int joined = choice & ~kDefinition & (emptyDefined_ ? 0xFF : ~kEmptyWordOrJunk);
      const std::vector<Word> line = Words(words, static_cast<std::uint8_t>(joined));
      out_.back() += Separator(choice & kOddBlanks) + Text(line, choice);
      return;
    }
    std::vector<Word> line = Words(words, choice);
    std::string text = Blanks() + Text(line, choice);
    if (!music_ && !label && (choice & kEmptyWordOrJunk)) text += " 99 zz";
    const bool commented = (choice & kComment) != 0;
    if (commented) text += Comment();
    out_.push_back(text);
    joinable_ = !label && !commented;
  }

  std::vector<Word> Words(const std::vector<std::string>& words, std::uint8_t choice) {
    std::vector<Word> line;
    for (const std::string& word : words) {
      std::string text = word;
      if (IsHexWord(text) && (choice & kLowerCase))
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (IsHexWord(text) && music_ && (choice & kLeadingZeros)) text = "00" + text;
      line.push_back({text});
    }
    if (choice & kDefinition) Define(line);
    if ((choice & kEmptyWordOrJunk) && music_) InsertEmptyWord(line);
    return line;
  }

  // Replaces a run of words by a new name defined right above the line; now and then the
  // name was defined before with another value, which the new definition must override.
  void Define(std::vector<Word>& line) {
    const size_t first = static_cast<size_t>(input_.Below(static_cast<int>(line.size())));
    const size_t end =
        first + 1 + static_cast<size_t>(input_.Below(static_cast<int>(line.size() - first)));
    std::string value;
    for (size_t i = first; i < end; ++i) value += (i == first ? "" : " ") + line[i].text;
    const std::string name = "v_" + std::to_string(++names_);
    if (input_.Below(4) == 0) out_.push_back(NameInCase(name, input_) + "=17 zz");
    out_.push_back(NameInCase(name, input_) + "=" + value);
    line.erase(line.begin() + static_cast<long>(first), line.begin() + static_cast<long>(end));
    line.insert(line.begin() + static_cast<long>(first), Word{NameInCase(name, input_), true});
    joinable_ = false;
  }

  void InsertEmptyWord(std::vector<Word>& line) {
    if (!emptyDefined_) {
      out_.push_back("e_0=" + Blanks());
      emptyDefined_ = true;
      joinable_ = false;
    }
    const size_t at = static_cast<size_t>(input_.Below(static_cast<int>(line.size()) + 1));
    line.insert(line.begin() + static_cast<long>(at), Word{NameInCase("e_0", input_), true});
  }

  // Sound-effect bytes may go without blanks, behind a byte and before any word but a name.
  std::string Text(const std::vector<Word>& line, std::uint8_t choice) {
    std::string text;
    for (size_t i = 0; i < line.size(); ++i) {
      if (i > 0) {
        const bool glue = !music_ && (choice & kJoinOrGlue) && !line[i - 1].name && !line[i].name &&
                          line[i - 1].text.size() == 2 && IsHexWord(line[i - 1].text);
        if (!glue) text += Separator(choice & kOddBlanks);
      }
      text += line[i].text;
    }
    return text;
  }

  test::Choices& input_;
  bool music_;
  Lines out_;
  bool joinable_ = false;
  bool emptyDefined_ = false;
  int names_ = 0;
};

[[noreturn]] void Fail(const char* step, const std::string& message, const Lines& lines) {
  std::fprintf(stderr, "%s: %s\n", step, message.c_str());
  for (const std::string& line : lines) std::fprintf(stderr, "| %s\n", line.c_str());
  std::abort();
}

// The window the track is decoded from: filler, the definition table's address, and the
// track, whose bytes go back to filler once it is done, so that no input pays for a whole
// window.
class Window {
 public:
  Window() { bytes_.fill(kFiller); }
  ConstByteSpan Place(int offset, const Bytes& track) {
    // The address first: a track at the window's start may cover it.
    bytes_[kModDefAddressOffset - kNsfHeaderSize] = kTableAddress >> 8;
    bytes_[kModDefAddressOffset - kNsfHeaderSize + 1] = kTableAddress & 0xFF;
    std::memcpy(bytes_.data() + offset, track.data(), track.size());
    offset_ = offset;
    length_ = track.size();
    return bytes_;
  }
  void Clear() {
    std::memset(bytes_.data() + offset_, kFiller, length_);
    length_ = 0;
  }

 private:
  static constexpr std::uint8_t kFiller = 0x5A;
  std::array<std::uint8_t, kSoundWindowSize> bytes_;
  int offset_ = 0;
  size_t length_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  test::Choices input(data, size);
  const bool music = (input.Byte() & 1) == 0;
  const fuzz::TrackShape shape = music ? fuzz::TrackShape::Music : fuzz::TrackShape::SoundEffect;
  const int where = input.Below(3);
  const int between = 0x1000 + input.Below(0x6000);
  // The same choices make a track of the same length wherever it starts: only a track
  // that ends on the window's last byte is made twice, first to learn its length.
  int offset = where == 0 ? 0 : between;
  if (where == 1) {
    test::Choices probe = input;
    offset = kSoundWindowSize - static_cast<int>(fuzz::GenerateTrack(probe, shape, 0).size());
  }
  const Bytes track = fuzz::GenerateTrack(input, shape, offset);
  const int length = static_cast<int>(track.size());

  static Window window;
  const ConstByteSpan sound = window.Place(offset, track);
  const Lines decoded = DecodeTrackLines(offset, sound).lines;
  window.Clear();
  const Lines written = Rewriter(input, music).Rewrite(decoded);
  const Lines read = SplitTextLines(Cp932ToUtf8(TextFileBytes(written)));

  // Only the track's place is compared, so only it is cleared before each assembly.
  static std::array<std::uint8_t, kSoundWindowSize> assembled;
  for (const Lines* text : {&read, &decoded}) {
    std::memset(assembled.data() + offset, 0, track.size());
    int bytes = 0;
    try {
      bytes = EncodeTrackLines(*text, "fuzz.txt", offset, assembled);
    } catch (const Exception& error) {
      Fail("assembly failed", error.what(), *text);
    }
    if (bytes != length ||
        std::memcmp(assembled.data() + offset, track.data(), track.size()) != 0) {
      size_t at = 0;
      while (at < track.size() && assembled[static_cast<size_t>(offset) + at] == track[at]) ++at;
      Fail("assembled bytes differ",
           "offset " + std::to_string(offset) + ", length " + std::to_string(bytes) + " for " +
               std::to_string(length) + ", first difference at " + std::to_string(at),
           *text);
    }
  }
  return 0;
}
