/*
 * Converts paths between QString and the bytes Qt uses for file names, both ways.
 */
#include "widgets/QtText.h"

#include <QByteArray>
#include <QFile>

namespace veltrano {

std::string ToPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString FromPath(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}

}  // namespace veltrano
