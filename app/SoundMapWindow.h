#pragma once
// The small window of the sound-area map: the strip, the address under the mouse, the
// selected track and the totals. Not modal; the main window refreshes it after every write.
// Escape closes it.

#include <QStringList>
#include <QWidget>

#include "sound/RockmanNsfConst.h"

class QLabel;

namespace veltrano {

class SoundAreaStrip;

class SoundMapWindow : public QWidget {
 public:
  explicit SoundMapWindow(QWidget* parent = nullptr);

  // Maps the image anew; an image too short for its track table shows an empty map.
  void Refresh(ConstByteSpan image);
  // -1 for none.
  void SetSelectedTrack(int track);

  SoundAreaStrip* Strip() const { return strip_; }
  // "$8A60 トラック00(曲)", "$8A60 空き", "$8000 データ外"; empty for -1.
  QString DescribeAddress(int address) const;
  QString AddressText() const;
  QString SelectionText() const;
  QString TotalsText() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ShowAddress(int address);
  void ShowSelection();
  QString OwnerName(int owner) const;

  SoundAreaStrip* strip_ = nullptr;
  QLabel* address_ = nullptr;
  QLabel* selection_ = nullptr;
  QLabel* totals_ = nullptr;
  // "トラック00(曲)" for every listed track, from the last refresh.
  QStringList trackNames_;
};

}  // namespace veltrano
