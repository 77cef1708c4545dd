#pragma once
// The fonts of the three windows.

#include <QFont>

namespace veltrano {

// The fixed-pitch and the proportional font of the windows, asked for by their Windows
// names first and then by the IPA fonts that Debian ships, so that Japanese captions
// always find their glyphs.
QFont FixedPitchFont(int pixelSize);
QFont ProportionalFont(int pixelSize);

// The designed row height of a list, or the font's line height where the font that was
// found needs more room than the Windows font (so that underscores are not cut off).
int ListRowHeight(const QFont& font, int designedHeight);

}  // namespace veltrano
