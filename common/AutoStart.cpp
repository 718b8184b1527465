#include "common/AutoStart.h"

#include "common/Refusal.h"
#include "data/MyDataModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

// Written by the build (common/CMakeLists.txt): the text of
// app/desktop/tsymanager.desktop, and the installed starter's place seen
// from the installed program's folder.
extern const char *const kProgramDesktopEntry;
extern const char *const kStarterFromProgram;

namespace {

// An argument as the Exec key takes it: in double quotes when it holds a
// character the key reserves, with '"', '`', '$' and '\' escaped inside.
QString execArgument(const QString &argument) {
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_/.+=:,@-]+$"));
  if (plain.match(argument).hasMatch())
    return argument;
  QString quoted;
  for (QChar c : argument) {
    if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
      quoted += u'\\';
    quoted += c;
  }
  return u'"' + quoted + u'"';
}

// The Exec value: '%' is doubled (it starts a field code) and, as in every
// string value, a backslash is written twice.
QString execValue(const QStringList &command) {
  QStringList arguments;
  for (const QString &argument : command)
    arguments << execArgument(argument);
  QString value = arguments.join(u' ');
  value.replace(u'%', QStringLiteral("%%"));
  value.replace(u'\\', QStringLiteral("\\\\"));
  return value;
}

} // namespace

QString AutoStartEntryFile() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/autostart/TSYManager.desktop");
}

bool HasAutoStart() { return QFileInfo::exists(AutoStartEntryFile()); }

QStringList ProgramStartCommand() {
  QStringList command;
  if (!qEnvironmentVariable("TSYMANAGER_HOME").isEmpty()) {
    QString folder = ResolveAppPath();
    folder.chop(1); // the trailing '/'
    command << QStringLiteral("env") << QStringLiteral("TSYMANAGER_HOME=") + folder;
  }
  const QString starter = QDir::cleanPath(
      QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromUtf8(kStarterFromProgram)));
  const QFileInfo starterFile(starter);
  command << (starterFile.isFile() && starterFile.isExecutable() ? starter
                                                                 : QCoreApplication::applicationFilePath());
  return command;
}

QString AutoStartEntryText(const QString &desktopEntry, const QStringList &command) {
  QStringList lines = desktopEntry.split(u'\n');
  bool replaced = false;
  for (QString &line : lines)
    if (line.startsWith(QLatin1String("Exec="))) {
      line = QStringLiteral("Exec=") + execValue(command);
      replaced = true;
    }
  lines.removeIf([](const QString &line) { return line.startsWith(QLatin1String("TryExec=")); });
  if (!replaced)
    lines.insert(lines.indexOf(QStringLiteral("[Desktop Entry]")) + 1,
                 QStringLiteral("Exec=") + execValue(command));
  return lines.join(u'\n');
}

void SetAutoStart(bool on) {
  const QString file = AutoStartEntryFile();
  if (!on) {
    if (QFileInfo::exists(file) && !QFile::remove(file))
      throw Refusal(kAutoStartFailed, {}, TiShi_IconError, Refusal::Kind::Failed);
    return;
  }
  const QByteArray text =
      AutoStartEntryText(QString::fromUtf8(kProgramDesktopEntry), ProgramStartCommand()).toUtf8();
  QSaveFile entry(file);
  if (!QDir().mkpath(QFileInfo(file).absolutePath()) || !entry.open(QIODevice::WriteOnly) ||
      entry.write(text) != text.size() || !entry.commit())
    throw Refusal(kAutoStartFailed, {}, TiShi_IconError, Refusal::Kind::Failed);
}
