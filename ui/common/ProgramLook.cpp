#include "ui/common/ProgramLook.h"

#include "ui/common/Form_DialogTemplate.h"

#include <QApplication>
#include <QDebug>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// The few texts of Qt's file dialogs that Qt's own Chinese catalogue lacks:
// the type column's names of folders and drives.
class FileTypeTranslator : public QTranslator {
public:
  using QTranslator::QTranslator;
  bool isEmpty() const override { return false; }
  QString translate(const char *context, const char *sourceText, const char *, int) const override {
    static const QHash<QByteArray, QString> texts = {
        {"Folder", QStringLiteral("文件夹")},   {"File Folder", QStringLiteral("文件夹")},
        {"Drive", QStringLiteral("驱动器")},    {"File", QStringLiteral("文件")},
        {"%1 File", QStringLiteral("%1 文件")},
    };
    if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
      return {};
    return texts.value(QByteArray(sourceText));
  }
};

} // namespace

bool LoadQtChineseTranslations() {
  static bool installed = false;
  if (installed)
    return true;
  auto *translator = new QTranslator(QCoreApplication::instance());
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (!translator->load(QStringLiteral("qtbase_zh_CN"), folder)) {
    qWarning() << "Qt's Chinese translations (qtbase_zh_CN.qm) are not installed in" << folder;
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  QCoreApplication::installTranslator(new FileTypeTranslator(QCoreApplication::instance()));
  installed = true;
  return true;
}

void ApplyProgramLook(QApplication &app) {
  // Qt's own texts that follow the locale (month and day names of the
  // calendars, the names of file types) are Chinese too; the program's own
  // dates and numbers have fixed formats of their own.
  QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
  LoadQtChineseTranslations();
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
  app.setFont(FormFont());
}
