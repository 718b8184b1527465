#include "members/WorkbookMailJob.h"

#include "common/Util.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutex>

namespace {

// One workbook job at a time in the whole program.
QMutex &workbookJobLock() {
  static QMutex lock;
  return lock;
}

const QString kJobFolderPrefix = QStringLiteral("mailjob-");

} // namespace

QString WorkbookJobsFolder(const QString &appPath) { return appPath + QStringLiteral("Files/temp/"); }

void WorkbookMailJob::Execute() {
  // Waiting here can be broken off like any other step of the job.
  while (!workbookJobLock().tryLock(200))
    checkPoint();
  const std::unique_ptr<QMutex, void (*)(QMutex *)> held(&workbookJobLock(), [](QMutex *m) { m->unlock(); });

  QDir temp(WorkbookJobsFolder(settings().appPath));
  temp.mkpath(QStringLiteral("."));
  // The jobs before this one have ended: their folders go.
  for (const QString &old : temp.entryList({kJobFolderPrefix + '*'}, QDir::Dirs | QDir::NoDotAndDotDot))
    QDir(temp.filePath(old)).removeRecursively();
  const QString name =
      kJobFolderPrefix + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz"));
  temp.mkpath(name);
  folder_ = temp.filePath(name) + '/';

  ExecuteWorkbooks();
}

QString WorkbookMailJob::prepareWorkbook(const QString &ownerName, const QString &what,
                                         const QString &templateName) {
  const QString path = folder_ + QStringLiteral("【") + SafeFileBaseName(ownerName) + QStringLiteral("】") +
                       what + QStringLiteral(".xlsx");
  const QString source = settings().appPath + QStringLiteral("Files/Excel/") + templateName;
  QFile::remove(path);
  if (QFile::exists(source))
    QFile::copy(source, path);
  return path;
}
