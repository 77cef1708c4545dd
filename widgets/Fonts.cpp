#include "widgets/Fonts.h"

#include <QFontMetrics>
#include <QStringList>
#include <algorithm>

namespace veltrano {

namespace {

QFont FontOf(const QStringList& families, QFont::StyleHint hint, int pixelSize) {
  QFont font;
  font.setFamilies(families);
  font.setStyleHint(hint);
  font.setPixelSize(pixelSize);
  return font;
}

}  // namespace

QFont FixedPitchFont(int pixelSize) {
  return FontOf({QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic")}, QFont::TypeWriter,
                pixelSize);
}

QFont ProportionalFont(int pixelSize) {
  return FontOf({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic")}, QFont::SansSerif,
                pixelSize);
}

int ListRowHeight(const QFont& font, int designedHeight) {
  return std::max(designedHeight, QFontMetrics(font).height());
}

}  // namespace veltrano
