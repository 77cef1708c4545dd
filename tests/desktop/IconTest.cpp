#include <QColor>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QtTest>

namespace veltrano {

class IconTest : public QObject {
  Q_OBJECT

 private slots:
  // Without the SVG icon engine, or with the resource left out of the link, the icon is
  // empty and the window falls back to the desktop's generic one without a word.
  void RendersFromTheResourceAtEverySize() {
    const QIcon icon(QStringLiteral(":/veltrano.svg"));
    QVERIFY(!icon.isNull());
    for (const int size : {16, 48, 256}) {
      const QImage image = icon.pixmap(size, size).toImage();
      QCOMPARE(image.size(), QSize(size, size));
      // The corner stays transparent; the body of the cartridge is opaque.
      QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
      QCOMPARE(image.pixelColor(size / 2, size * 3 / 4).alpha(), 255);
    }
  }

  void ShowsTheLabelColours() {
    const QImage image = QIcon(QStringLiteral(":/veltrano.svg")).pixmap(128, 128).toImage();
    const struct {
      QPoint point;
      QColor colour;
    } cases[] = {
        {{40, 44}, QColor(0xf3, 0xec, 0xdc)},  // the label
        {{64, 24}, QColor(0xe0, 0x57, 0x3e)},  // its top band
        {{20, 60}, QColor(0x3d, 0x44, 0x53)},  // the cartridge
    };
    for (const auto& c : cases) QCOMPARE(image.pixelColor(c.point), c.colour);
  }
};

}  // namespace veltrano

QTEST_MAIN(veltrano::IconTest)

#include "IconTest.moc"
