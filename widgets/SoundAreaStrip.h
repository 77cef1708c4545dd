#pragma once
// A strip of the sound area $8000-$FFFF: every range of a SoundAreaMap coloured by its
// kind, the selected track's ranges highlighted, each ROM type's limit marked, an address
// axis below, and the address under the mouse told to whoever listens.

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "sound/SoundAreaMap.h"

namespace veltrano {

// A limit drawn across the strip: the first address a ROM type does not copy (its TYPE
// names, as veltrano-cli takes them), or the one the definitions must stay below.
struct LimitMark {
  int address = 0;
  QString label;
  bool operator==(const LimitMark&) const = default;
};
// Every limit, ascending; types that share a limit share its mark.
std::vector<LimitMark> RomLimitMarks();
// "定義", the label of the definitions' limit.
inline constexpr const char* kDefinitionsLimitLabel = "定義";

class SoundAreaStrip : public QWidget {
 public:
  explicit SoundAreaStrip(QWidget* parent = nullptr);

  void SetMap(const SoundAreaMap& map);
  const SoundAreaMap& Map() const { return map_; }
  // -1 for none.
  void SetSelectedTrack(int track);
  int SelectedTrack() const { return selectedTrack_; }
  // Called with the address under the mouse, or -1 when the mouse leaves the strip.
  void SetHoverHandler(std::function<void(int address)> handler);

  // The address that column x shows, clamped to $8000-$FFFF.
  int AddressAt(int x) const;
  // The colour in which an address is painted.
  QColor ColourAt(int address) const;
  // The range that holds address, or nullptr.
  const AreaRange* RangeAt(int address) const;
  // Below the first range (the driver, the track table) or past the end of the image.
  bool IsOutsideData(int address) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  static QColor KindColour(AreaKind kind);
  static const QColor kSelectedColour;
  static const QColor kOutsideDataColour;  // below the first range, and past the image
  static const QColor kSharedColour;
  static const QColor kLimitColour;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  int ColumnOf(int address) const;
  void PaintLimits(QPainter& painter) const;
  void PaintAxis(QPainter& painter) const;

  SoundAreaMap map_;
  int selectedTrack_ = -1;
  std::function<void(int)> hover_;
};

}  // namespace veltrano
