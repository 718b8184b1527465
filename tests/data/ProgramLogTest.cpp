// The program's log file: every message of every thread written with its
// time and thread, one line each, still passed on to standard error, bounded
// and rotated, private to its owner, and never holding what looks like a
// password or a key.
#include "data/ProgramLog.h"
#include "data/PrivateFiles.h"
#include "tests/support/QStringPrinting.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Collects every message that reaches the handler installed before the program log, so tests can
// check what the log passes on.
QStringList passedOn;
void capture(QtMsgType, const QMessageLogContext &, const QString &message) { passedOn << message; }

class ProgramLogTest : public ::testing::Test {
protected:
  // The list is cleared before the handler goes in, so that each test counts only its own
  // messages.
  void SetUp() override {
    passedOn.clear();
    // The handler before the log's: standard error in the program.
    previous = qInstallMessageHandler(capture);
  }
  // RemoveProgramLog comes first, so the log's handler is gone before the handler saved in SetUp
  // is put back.
  void TearDown() override {
    RemoveProgramLog();
    qInstallMessageHandler(previous);
  }
  // Reads a file of the temporary folder as UTF-8; a missing or unreadable file gives an empty
  // string, so checks for absence read as "does not contain".
  QString read(const QString &name = kProgramLogName) {
    QFile file(QDir(dir.path()).filePath(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

  QtMessageHandler previous = nullptr;
  // A fresh temporary folder for each test, removed with the fixture.
  QTemporaryDir dir;
};

TEST_F(ProgramLogTest, EveryThreadsMessagesGoThereWithTimeAndThreadAndOnToStandardError) {
  InstallProgramLog(dir.path());
  EXPECT_EQ(ProgramLogPath(), QDir(dir.path()).filePath("TSYManager.log"));
  // QDebug joins the two parts with a space, which gives the single text expected on the first
  // line.
  qWarning() << "redeeming points:"
             << "no such table: JiFenRecord";
  QThread *worker = QThread::create([] { qInfo() << "mail job ended early: database is locked"; });
  // The object name is the thread name expected in brackets on the second line.
  worker->setObjectName("MailJob");
  worker->start();
  // Each thread only logs one line and ends, so the five-second wait covers it; the thread object
  // is deleted only after it has finished.
  ASSERT_TRUE(worker->wait(5000));
  delete worker;
  // A thread with no object name: its bracketed name is checked only for the prefix "thread-", so
  // whatever follows the prefix may vary.
  QThread *unnamed = QThread::create([] { qDebug() << "from a thread of no name"; });
  unnamed->start();
  ASSERT_TRUE(unnamed->wait(5000));
  delete unnamed;

  // SkipEmptyParts drops the empty piece after the final newline, so three messages give exactly
  // three lines.
  const QStringList lines = read().split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 3) << read().toStdString();
  // A line is a date, a time with milliseconds, the thread name in brackets, the level word and a
  // colon, then the text; the three groups capture the thread, the level and the text.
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
  // All three messages are forwarded as well as written.
  EXPECT_EQ(passedOn.size(), 3) << "standard error still gets every message";
  EXPECT_EQ(FileMode(ProgramLogPath()), kPrivateFileMode) << "it tells of the shop's data";

  // Once the log is removed, messages still reach the earlier handler but no longer go to the
  // file.
  RemoveProgramLog();
  qWarning() << "after the log";
  EXPECT_FALSE(read().contains("after the log"));
  EXPECT_EQ(passedOn.last(), "after the log");
}

TEST_F(ProgramLogTest, AFullFileMovesAsideAndTheOldestGoes) {
  // At most 400 bytes per file and two older files. Each line holds a timestamp of 23 characters,
  // a thread, a level and an 8-byte text, so forty lines exceed the 1200 bytes of three files and
  // the oldest must be dropped.
  InstallProgramLog(dir.path(), {.maxBytes = 400, .olderFiles = 2});
  for (int i = 0; i < 40; ++i)
    qWarning().noquote() << QStringLiteral("第%1行").arg(i, 2, 10, QChar('0'));
  const QString name = kProgramLogName;
  for (const QString &file : {name, name + ".1", name + ".2"}) {
    EXPECT_TRUE(QFile::exists(QDir(dir.path()).filePath(file))) << file.toStdString();
    EXPECT_LE(QFile(QDir(dir.path()).filePath(file)).size(), 400) << file.toStdString();
  }
  // Rotation never keeps a third older file.
  EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath(name + ".3")));
  EXPECT_TRUE(read().contains("第39行")) << "the newest line in the current file";
  // The files are joined oldest first, from .2 through .1 to the current file; the first line must
  // be in none of them.
  EXPECT_FALSE((read(name + ".2") + read(name + ".1") + read()).contains("第00行")) << "the oldest gone";
  // Newest last, in order across the files.
  const QString all = read(name + ".2") + read(name + ".1") + read();
  EXPECT_LT(all.indexOf("第30行"), all.indexOf("第39行"));
}

TEST_F(ProgramLogTest, AMessageOfSeveralLinesIsOneEntry) {
  InstallProgramLog(dir.path());
  // The text holds a plain \n and a \r\n pair, so both kinds of line break are exercised.
  const QString statement = QStringLiteral("saving the sale: UNIQUE constraint failed: Sell.ID\n"
                                           "INSERT INTO Sell (SellNum, JinE)\r\n"
                                           "  VALUES (:SellNum, :JinE)");
  // noquote keeps QDebug from quoting and escaping the text, so the log receives it exactly.
  qWarning().noquote() << statement;
  qInfo() << "the next entry";

  const QStringList lines = read().split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 2) << read().toStdString();
  // In the file each break is written as the two characters backslash and n, and the \r\n pair
  // becomes one such \n, so the entry stays on a single physical line that ends as shown.
  EXPECT_TRUE(lines[0].endsWith(R"(warning: saving the sale: UNIQUE constraint failed: Sell.ID\n)"
                                R"(INSERT INTO Sell (SellNum, JinE)\n  VALUES (:SellNum, :JinE))"))
      << lines[0].toStdString();
  EXPECT_TRUE(lines[1].endsWith("info: the next entry")) << lines[1].toStdString();
  // The earlier handler receives the original text, real line breaks included.
  EXPECT_EQ(passedOn.first(), statement) << "standard error gets it as it is";
}

TEST_F(ProgramLogTest, WhatLooksLikeAPasswordOrAKeyIsScrubbed) {
  const struct {
    const char *text, *scrubbed;
  } secrets[] = {
      {"PRAGMA key = 'vadrok'", "PRAGMA key = ***"},
      {"PRAGMA key='two words'", "PRAGMA key=***"},
      {"PRAGMA rekey = \"x'2DD29CA851E7B56E'\"", "PRAGMA rekey = ***"},
      {"LocalDBPassword=vadrok-2", "LocalDBPassword=***"},
      {"smtp login password: s3cret!, user shop", "smtp login password: ***"},
      {"Pwd = 'AB12CD34'", "Pwd = ***"},
      {"connect host=db port=5432 password='p w' user=tsy_app",
       "connect host=db port=5432 password=*** user=tsy_app"},
      {"password='it''s mine' user=tsy_app", "password=*** user=tsy_app"},
      {"AUTH LOGIN c2hvcDpzM2NyZXQ=", "AUTH LOGIN ***"},
      {"key: 0123456789abcdef", "key: ***"},
      {"the token=eyJhbGciOi", "the token=***"},
      // A password may hold blanks: the rest of its line goes, the next
      // line stays.
      {"password = abc def", "password = ***"},
      {"smtp password: abc def\nSELECT 1", "smtp password: ***\nSELECT 1"},
      {"sending through smtp://shop:pw@mail.example.com:587 failed",
       "sending through smtp://***@mail.example.com:587 failed"},
      {"smtps://shop@example.com:p@ss@mail.example.com/", "smtps://***@mail.example.com/"},
      {"邮箱密码=abc 123", "邮箱密码=***"},
      {"密码：abc", "密码：***"},
      {"Authorization: Basic c2hvcDpzM2NyZXQ=", "Authorization: ***"},
  };
  // Each text must come out of ScrubSecrets as its scrubbed form exactly.
  for (const auto &c : secrets)
    EXPECT_EQ(ScrubSecrets(QString::fromUtf8(c.text)), QString::fromUtf8(c.scrubbed));
  // Texts that must pass unchanged: a colon followed by words, a setting name with a number, and a
  // URL with an @ but no credentials before it.
  for (const char *plain :
       {"redeeming points: no such table: JiFenRecord", "保存失败：磁盘已满", "storing Form_Main_Height 480",
        "http://gateway.example.com/sms/?to=13800000000&t=a@b"})
    EXPECT_EQ(ScrubSecrets(QString::fromUtf8(plain)), QString::fromUtf8(plain));

  InstallProgramLog(dir.path());
  // Goes through the installed log, so both the file and the forwarded copy are checked.
  qWarning().noquote() << "opening: PRAGMA key = 'vadrok'";
  EXPECT_TRUE(read().contains("PRAGMA key = ***"));
  EXPECT_FALSE(read().contains("vadrok"));
  // Scrubbing happens before the message is passed on, so the earlier handler never sees the
  // secret either.
  EXPECT_FALSE(passedOn.join('\n').contains("vadrok")) << "nor on standard error";
}

TEST_F(ProgramLogTest, ALogRemovedWhileTheProgramRunsIsMadeAgain) {
  InstallProgramLog(dir.path());
  qWarning() << "before";
  // The file is removed while the log is still installed.
  ASSERT_TRUE(QFile::remove(ProgramLogPath()));
  // The file is looked for again at the next second's first line.
  QThread::msleep(1100);
  qWarning() << "after";
  EXPECT_TRUE(read().contains("after")) << read().toStdString();
  // The file made again is as private as the first one.
  EXPECT_EQ(FileMode(ProgramLogPath()), kPrivateFileMode);
}

} // namespace
