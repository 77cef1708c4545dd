#pragma once
// The questions before a write that would damage something the user has: a single-track
// write over another track, the definitions or past the end of the data; text files with
// other bytes; a ROM that does not look like the chosen game. The windows ask them only
// through this interface, so that the tests can answer in place of a user.

#include <QString>
#include <string>
#include <vector>

class QWidget;

namespace veltrano {

struct OverwriteWarning;

enum class WriteAnswer { Continue, MoveToFreeSpace, Cancel };

class OverwriteQuestions {
 public:
  virtual ~OverwriteQuestions() = default;
  // True for "続行".
  virtual bool AskToContinue(QWidget* parent, const QString& text) = 0;
  // True for "上書き": text files the user may have edited would get other bytes.
  virtual bool AskToReplace(QWidget* parent, const QString& text) = 0;
  // The single-track write's question when the track could move instead: "続行",
  // "空き領域へ移動" or "キャンセル".
  virtual WriteAnswer AskToContinueOrMove(QWidget* parent, const QString& text) = 0;
};

inline constexpr const char* kContinueQuestion = "続行しますか？";

// True when the write may go on: it overwrites nothing, or the user chose "続行". The
// question is the warning's lines, then "続行しますか？".
bool ConfirmTrackWrite(QWidget* parent, OverwriteQuestions& questions,
                       const OverwriteWarning& warning);
// The same for the warning's text as the file operations give it (empty for none).
bool ConfirmTrackWrite(QWidget* parent, OverwriteQuestions& questions,
                       const std::string& warningText);
// The same question with "空き領域へ移動" among the answers when the track can move (a track
// is listed at the address): Continue when nothing is overwritten.
WriteAnswer ConfirmTrackWriteOrMove(QWidget* parent, OverwriteQuestions& questions,
                                    const std::string& warningText, bool canMove);

// The question before an export replaces text files with other bytes: how many, the first
// few by name, and that each is kept as NAME~.
inline constexpr const char* kReplaceQuestion = "上書きしますか？";
inline constexpr int kReplaceQuestionNames = 5;
// True when the export may go on: it changes no existing file, or the user chose "上書き".
bool ConfirmTextReplace(QWidget* parent, OverwriteQuestions& questions,
                        const std::vector<std::string>& changed);

}  // namespace veltrano
