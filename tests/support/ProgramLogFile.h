#pragma once
// The program's log written to a folder of the test's own while it lives,
// so a test reads what a failure left there for whoever supports the shop.
//
//   ProgramLogFile log;
//   ... the command fails ...
//   EXPECT_TRUE(log.text().contains("redeeming points:"));

#include "data/ProgramLog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

class ProgramLogFile {
public:
  ProgramLogFile() { InstallProgramLog(dir_.path()); }
  ~ProgramLogFile() { RemoveProgramLog(); }
  ProgramLogFile(const ProgramLogFile &) = delete;
  ProgramLogFile &operator=(const ProgramLogFile &) = delete;

  QString text() const {
    QFile file(QDir(dir_.path()).filePath(kProgramLogName));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

private:
  QTemporaryDir dir_;
};
