#pragma once
// Texts between the core and Qt: the core's texts are UTF-8, its paths are file names as
// the file system spells them.

#include <QString>
#include <string>

namespace veltrano {

inline QString ToQt(const std::string& text) { return QString::fromStdString(text); }
inline std::string ToStd(const QString& text) { return text.toStdString(); }
std::string ToPath(const QString& path);
QString FromPath(const std::string& path);

}  // namespace veltrano
