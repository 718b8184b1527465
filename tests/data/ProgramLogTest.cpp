// The program's log file: every message of every thread written with its
// time and thread, still passed on to standard error, bounded and rotated,
// private to its owner, and never holding what looks like a password or a key.
#include "data/ProgramLog.h"
#include "data/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

QStringList passedOn;
void capture(QtMsgType, const QMessageLogContext &, const QString &message) { passedOn << message; }

class ProgramLogTest : public ::testing::Test {
protected:
  void SetUp() override {
    passedOn.clear();
    // The handler before the log's: standard error in the program.
    previous = qInstallMessageHandler(capture);
  }
  void TearDown() override {
    RemoveProgramLog();
    qInstallMessageHandler(previous);
  }
  QString read(const QString &name = kProgramLogName) {
    QFile file(QDir(dir.path()).filePath(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

  QtMessageHandler previous = nullptr;
  QTemporaryDir dir;
};

TEST_F(ProgramLogTest, EveryThreadsMessagesGoThereWithTimeAndThreadAndOnToStandardError) {
  InstallProgramLog(dir.path());
  EXPECT_EQ(ProgramLogPath(), QDir(dir.path()).filePath("TSYManager.log"));
  qWarning() << "redeeming points:"
             << "no such table: JiFenRecord";
  QThread *worker = QThread::create([] { qInfo() << "mail job ended early: database is locked"; });
  worker->setObjectName("MailJob");
  worker->start();
  ASSERT_TRUE(worker->wait(5000));
  delete worker;
  QThread *unnamed = QThread::create([] { qDebug() << "from a thread of no name"; });
  unnamed->start();
  ASSERT_TRUE(unnamed->wait(5000));
  delete unnamed;

  const QStringList lines = read().split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 3) << read().toStdString();
  const QRegularExpression stamp(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \[([^\]]+)\] (\w+): (.*)$)");
  const struct {
    QString thread, level, text;
  } expected[] = {{"main", "warning", "redeeming points: no such table: JiFenRecord"},
                  {"MailJob", "info", "mail job ended early: database is locked"},
                  {"thread-", "debug", "from a thread of no name"}};
  for (int i = 0; i < 3; ++i) {
    const QRegularExpressionMatch match = stamp.match(lines[i]);
    ASSERT_TRUE(match.hasMatch()) << lines[i].toStdString();
    EXPECT_TRUE(match.captured(1).startsWith(expected[i].thread)) << lines[i].toStdString();
    EXPECT_EQ(match.captured(2), expected[i].level);
    EXPECT_EQ(match.captured(3), expected[i].text);
  }
  EXPECT_EQ(passedOn.size(), 3) << "standard error still gets every message";
  EXPECT_EQ(FileMode(ProgramLogPath()), kPrivateFileMode) << "it tells of the shop's data";

  RemoveProgramLog();
  qWarning() << "after the log";
  EXPECT_FALSE(read().contains("after the log"));
  EXPECT_EQ(passedOn.last(), "after the log");
}

TEST_F(ProgramLogTest, AFullFileMovesAsideAndTheOldestGoes) {
  InstallProgramLog(dir.path(), {.maxBytes = 400, .olderFiles = 2});
  for (int i = 0; i < 40; ++i)
    qWarning().noquote() << QStringLiteral("第%1行").arg(i, 2, 10, QChar('0'));
  const QString name = kProgramLogName;
  for (const QString &file : {name, name + ".1", name + ".2"}) {
    EXPECT_TRUE(QFile::exists(QDir(dir.path()).filePath(file))) << file.toStdString();
    EXPECT_LE(QFile(QDir(dir.path()).filePath(file)).size(), 400) << file.toStdString();
  }
  EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath(name + ".3")));
  EXPECT_TRUE(read().contains("第39行")) << "the newest line in the current file";
  EXPECT_FALSE((read(name + ".2") + read(name + ".1") + read()).contains("第00行")) << "the oldest gone";
  // Newest last, in order across the files.
  const QString all = read(name + ".2") + read(name + ".1") + read();
  EXPECT_LT(all.indexOf("第30行"), all.indexOf("第39行"));
}

TEST_F(ProgramLogTest, WhatLooksLikeAPasswordOrAKeyIsScrubbed) {
  const struct {
    const char *text, *secret;
  } secrets[] = {
      {"PRAGMA key = 'vadrok'", "vadrok"},
      {"PRAGMA key='two words'", "words"},
      {"PRAGMA rekey = \"x'2DD29CA851E7B56E'\"", "2DD29CA851E7B56E"},
      {"LocalDBPassword=vadrok-2", "vadrok-2"},
      {"smtp login password: s3cret!, user shop", "s3cret!"},
      {"Pwd = 'AB12CD34'", "AB12CD34"},
      {"connect host=db port=5432 password='p w' user=tsy_app", "p w"},
      {"AUTH LOGIN c2hvcDpzM2NyZXQ=", "c2hvcDpzM2NyZXQ="},
      {"key: 0123456789abcdef", "0123456789abcdef"},
      {"the token=eyJhbGciOi", "eyJhbGciOi"},
  };
  for (const auto &c : secrets) {
    const QString scrubbed = ScrubSecrets(QString::fromUtf8(c.text));
    EXPECT_FALSE(scrubbed.contains(QString::fromUtf8(c.secret))) << scrubbed.toStdString();
    EXPECT_TRUE(scrubbed.contains("***")) << scrubbed.toStdString();
  }
  for (const char *plain :
       {"redeeming points: no such table: JiFenRecord", "保存失败：磁盘已满", "storing Form_Main_Height 480"})
    EXPECT_EQ(ScrubSecrets(QString::fromUtf8(plain)), QString::fromUtf8(plain));

  InstallProgramLog(dir.path());
  qWarning().noquote() << "opening: PRAGMA key = 'vadrok'";
  EXPECT_TRUE(read().contains("PRAGMA key = ***"));
  EXPECT_FALSE(read().contains("vadrok"));
  EXPECT_FALSE(passedOn.join('\n').contains("vadrok")) << "nor on standard error";
}

} // namespace
