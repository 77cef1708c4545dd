#include "startup/Application.h"

#include <libintl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "app/MainForm.h"
#include "dialogs/WriteAllTracksForm.h"
#include "dialogs/WriteToRom.h"
#include "widgets/Fonts.h"

namespace veltrano {

namespace {

struct QtText {
  const char* context;
  const char* source;
  const char* japanese;
};
// Texts of Qt's file dialog that the Japanese catalogs lack: the file kinds come from a
// class renamed in Qt 6, whose texts the catalogs still hold under the old name only.
constexpr QtText kMissingQtTexts[] = {
    {"QAbstractFileIconProvider", "Folder", "フォルダー"},
    {"QAbstractFileIconProvider", "File", "ファイル"},
    {"QAbstractFileIconProvider", "%1 File", "%1 ファイル"},
    {"QAbstractFileIconProvider", "Drive", "ドライブ"},
};

class MissingQtTexts : public QTranslator {
 public:
  using QTranslator::QTranslator;
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* source, const char*, int) const override {
    for (const QtText& text : kMissingQtTexts)
      if (qstrcmp(context, text.context) == 0 && qstrcmp(source, text.source) == 0)
        return QString::fromUtf8(text.japanese);
    return {};
  }
};

void InstallTranslator(QApplication& app, const QString& catalog) {
  auto* translator = new QTranslator(&app);
  if (translator->load(catalog, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(translator);
}

// Qt's xcb platform aborts when the display named in DISPLAY does not answer; the same
// connection attempt here lets start-up say so in one line.
bool XDisplayAnswers() {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  const bool answers = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  return answers;
}

// Where a Wayland client looks for the compositor's socket: WAYLAND_DISPLAY as a path, or
// as a name in XDG_RUNTIME_DIR; "wayland-0" when it is unset.
std::string WaylandSocketPath(const std::string& display) {
  if (display.starts_with('/')) return display;
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (runtime.isEmpty()) return {};
  return runtime.toStdString() + "/" + display;
}

// Qt's Wayland platform aborts as its X one does when the compositor does not answer.
bool WaylandDisplayAnswers(const std::string& display) {
  const std::string path = WaylandSocketPath(display);
  sockaddr_un address{};
  if (path.empty() || path.size() >= sizeof(address.sun_path)) return false;
  address.sun_family = AF_UNIX;
  path.copy(address.sun_path, path.size());
  const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket < 0) return false;
  const bool answers =
      ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  ::close(socket);
  return answers;
}

std::string WaylandDisplayName() {
  const QString name = qEnvironmentVariable("WAYLAND_DISPLAY");
  return name.isEmpty() ? std::string("wayland-0") : name.toStdString();
}

DisplayChoice WaylandChoice(const QByteArray& platform) {
  const std::string name = WaylandDisplayName();
  if (WaylandDisplayAnswers(name)) return {{}, platform};
  return {"veltrano: cannot open Wayland display " + name +
              "; is the compositor running? (veltrano-cli works without one)",
          {}};
}

DisplayChoice XChoice() {
  if (XDisplayAnswers()) return {};
  return {"veltrano: cannot open display " + qEnvironmentVariable("DISPLAY").toStdString() +
              "; is the X server running? (veltrano-cli works without one)",
          {}};
}

}  // namespace

void SetUpApplication(QApplication& app) {
  QApplication::setApplicationName(QStringLiteral("Veltrano"));
  QApplication::setOrganizationName(QStringLiteral("Veltrano"));
  QGuiApplication::setDesktopFileName(QStringLiteral("veltrano"));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/veltrano.svg")));
  // Every caption is Japanese, so Qt's own buttons and dialogs are too, whatever the
  // user's locale.
  QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
  InstallTranslator(app, QStringLiteral("qtbase_ja"));
  QCoreApplication::installTranslator(new MissingQtTexts(&app));
  QApplication::setFont(ProportionalFont(12));
  // QApplication took the user's locale: system reasons (strerror) inside messages come in
  // the user's language, and in UTF-8 as every text of the windows is read.
  bind_textdomain_codeset("libc", "UTF-8");
}

Windows CreateWindows(FileDialogs& fileDialogs, MessageBoxes& messages) {
  Windows windows;
  windows.form1 = std::make_unique<TForm1>(fileDialogs, messages);
  windows.form2 = new TForm2(fileDialogs, messages, windows.form1.get());
  windows.form3 = new TForm3(fileDialogs, messages, windows.form1.get());
  windows.form1->SetDialogs(windows.form2, windows.form3);
  return windows;
}

void OpenStartFile(TForm1& form1, const QStringList& arguments) {
  for (const QString& argument : arguments) {
    if (argument.startsWith(QLatin1Char('-'))) continue;
    form1.LoadNsfFile(argument);
    return;
  }
}

DisplayChoice ChooseDisplay() {
  const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
  if (platform.startsWith(QLatin1String("wayland"))) return WaylandChoice({});
  if (platform.startsWith(QLatin1String("xcb"))) return XChoice();
  if (!platform.isEmpty()) return {};
  const bool x = !qEnvironmentVariableIsEmpty("DISPLAY");
  const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
  if (!x && !wayland)
    return {
        "veltrano: no display found (DISPLAY/WAYLAND_DISPLAY unset); run it in a desktop "
        "session, or use veltrano-cli (veltrano-cli --help)",
        {}};
  // Qt tries X first; with no X display that answers, Wayland is asked for by name.
  if (!wayland) return XChoice();
  if (x && XDisplayAnswers()) return {};
  return WaylandChoice("wayland");
}

}  // namespace veltrano
