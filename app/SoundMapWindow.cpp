#include "app/SoundMapWindow.h"

#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "sound/Errors.h"
#include "sound/Numbers.h"
#include "sound/SoundAreaMap.h"
#include "sound/TrackKinds.h"
#include "sound/TrackTable.h"
#include "widgets/ScreenFit.h"
#include "widgets/SoundAreaStrip.h"

namespace veltrano {

namespace {

QString AddressHex(int address) {
  return QStringLiteral("$") + QString::fromStdString(Hex4(address));
}

QString TrackNumber(int track) { return QString::fromStdString(OwnerName(track)); }

// A track whose first byte lies outside the image has no kind.
QString TrackName(ConstByteSpan image, int track) {
  try {
    return TrackNumber(track) + "(" +
           QString::fromUtf8(InfoOf(GetTrackKind(image, track)).caption) + ")";
  } catch (const Exception&) {
    return TrackNumber(track);
  }
}

QString Swatch(const QColor& colour, const char* name) {
  return QStringLiteral("<span style=\"color:%1\">■</span>%2")
      .arg(colour.name(), QString::fromUtf8(name));
}

// What the colours and the lines of the strip mean.
QString LegendText() {
  const QStringList parts = {
      Swatch(SoundAreaStrip::KindColour(AreaKind::Music), "曲"),
      Swatch(SoundAreaStrip::KindColour(AreaKind::SoundEffect), "効果音"),
      Swatch(SoundAreaStrip::KindColour(AreaKind::Definitions), "モジュレーション定義"),
      Swatch(SoundAreaStrip::kSharedColour, "共有"),
      Swatch(SoundAreaStrip::kSelectedColour, "選択中"),
      Swatch(SoundAreaStrip::KindColour(AreaKind::Free), "空き"),
      Swatch(SoundAreaStrip::kOutsideDataColour, "データ外"),
  };
  return parts.join(QStringLiteral("　")) +
         QStringLiteral("<br>縦線: ROMの種類ごとの書き込み上限(3, 4 5 6, 4x)と定義の上限($C000)");
}

}  // namespace

SoundMapWindow::SoundMapWindow(QWidget* parent) : QWidget(parent, Qt::Tool) {
  setWindowTitle(QStringLiteral("サウンド領域マップ"));
  strip_ = new SoundAreaStrip(this);
  address_ = new QLabel(this);
  selection_ = new QLabel(this);
  totals_ = new QLabel(this);
  auto* legend = new QLabel(LegendText(), this);
  legend->setObjectName(QStringLiteral("LblLegend"));
  legend->setTextFormat(Qt::RichText);
  legend->setWordWrap(true);  // a narrow screen breaks it instead of widening the window
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(strip_);
  layout->addWidget(legend);
  layout->addWidget(address_);
  layout->addWidget(selection_);
  layout->addWidget(totals_);
  strip_->SetHoverHandler([this](int address) { ShowAddress(address); });
  resize(560, sizeHint().height());
  FitToScreen(*this);
}

void SoundMapWindow::Refresh(ConstByteSpan image) {
  SoundAreaMap map;
  trackNames_.clear();
  try {
    map = MapSoundArea(image);
    const int listed = static_cast<int>(ScanTrackTable(image).size());
    for (int track = 0; track < listed; ++track) trackNames_.append(TrackName(image, track));
  } catch (const InvalidNsfException&) {
    map = SoundAreaMap{};
  }
  strip_->SetMap(map);
  const SoundAreaMap::Totals totals = map.totals();
  totals_->setText(QStringLiteral("使用 %1バイト / 空き %2バイト / イメージの終端まで残り %3バイト")
                       .arg(totals.used)
                       .arg(totals.free)
                       .arg(map.bytesLeft()));
  ShowSelection();
}

void SoundMapWindow::SetSelectedTrack(int track) {
  strip_->SetSelectedTrack(track);
  ShowSelection();
}

QString SoundMapWindow::OwnerName(int owner) const {
  if (owner == kDefinitionsOwner) return QString::fromStdString(veltrano::OwnerName(owner));
  return owner < trackNames_.size() ? trackNames_[owner] : TrackNumber(owner);
}

QString SoundMapWindow::DescribeAddress(int address) const {
  if (address < 0) return {};
  const QString place = AddressHex(address) + " ";
  if (const AreaRange* range = strip_->RangeAt(address)) {
    QStringList names;
    for (const int owner : range->owners) names.append(OwnerName(owner));
    return place + names.join(QStringLiteral("・"));
  }
  if (strip_->IsOutsideData(address)) return place + QStringLiteral("データ外");
  return place + QStringLiteral("空き");
}

void SoundMapWindow::ShowAddress(int address) { address_->setText(DescribeAddress(address)); }

void SoundMapWindow::ShowSelection() {
  const int track = strip_->SelectedTrack();
  if (track < 0 || track >= trackNames_.size()) {
    selection_->clear();
    return;
  }
  QString text = QStringLiteral("選択中: ") + trackNames_[track];
  for (const FailedOwner& failed : strip_->Map().failed)
    if (failed.owner == track) {
      selection_->setText(text + QStringLiteral(" 解析失敗: ") +
                          QString::fromStdString(failed.message));
      return;
    }
  selection_->setText(text + QStringLiteral(" %1バイト").arg(strip_->Map().BytesOf(track)));
}

void SoundMapWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Escape) {
    QWidget::keyPressEvent(event);
    return;
  }
  close();
}

QString SoundMapWindow::AddressText() const { return address_->text(); }
QString SoundMapWindow::SelectionText() const { return selection_->text(); }
QString SoundMapWindow::TotalsText() const { return totals_->text(); }

}  // namespace veltrano
