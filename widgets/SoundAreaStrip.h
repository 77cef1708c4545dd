#pragma once
// A strip of the sound area $8000-$FFFF: every range of a SoundAreaMap coloured by its
// kind, the selected track's ranges highlighted, and the address under the mouse told to
// whoever listens.

#include <QColor>
#include <QWidget>
#include <functional>

#include "sound/SoundAreaMap.h"

namespace veltrano {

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

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  int ColumnOf(int address) const;

  SoundAreaMap map_;
  int selectedTrack_ = -1;
  std::function<void(int)> hover_;
};

}  // namespace veltrano
