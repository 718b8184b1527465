// The update check: the information file's rules, and whole checks against
// a real HTTPS server on loopback whose certificate the test trusts. What
// the program would start is watched instead of started.
#include "common/WindowMessages.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/LoopbackHttpsServer.h"
#include "tests/support/TestCertificate.h"
#include "updates/AutoUpgrader.h"
#include "updates/UpdateFolder.h"
#include "updates/UpdateInfo.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// ---- the information file

TEST(UpdateInfoTest, VersionsCompareByNumberUnlessAPartIsNoNumber) {
  // Each row gives an offered version, the current one and the expected answer. Where every part
  // is a number, parts compare as numbers and missing ones count as 0; once a part is not a
  // number, the whole strings compare, so "9.5a" against "9.43" is decided at the characters '5'
  // and '4' and counts as newer.
  const struct {
    const char *offered, *current;
    bool newer;
  } cases[] = {
      {"9.5", "9.43", false},      // 5 < 43
      {"9.43.1", "9.43", true},    // a third part counts
      {"9.43", "9.43", false},     // the same
      {"9.43.0.0", "9.43", false}, // missing parts are 0
      {"10", "9.43", true},        // 10 > 9
      {"9.43a", "9.43", true},     // as strings: "9.43a" > "9.43"
      {"9.5a", "9.43", true},      // as strings, where as numbers 9.5 would be older
      {"", "9.43", false},         // none offered
  };
  for (const auto &c : cases)
    EXPECT_EQ(IsNewerVersion(QString::fromLatin1(c.offered), QString::fromLatin1(c.current)), c.newer)
        << c.offered << " against " << c.current;
}

// Keys are tried in turn: "url", "url0", then "url" followed by one more than the number of
// entries read so far. After those two, reading stops at the first numbered key that is missing.
// In the first row "url" and "url0" give two entries, so the next key is "url3", then "url4", and
// the missing "url5" ends the list.
TEST(UpdateInfoTest, TheDownloadListIsNumberedOnFromTheEntriesReadSoFar) {
  const struct {
    const char *info;
    QStringList urls;
  } cases[] = {
      // "url" and "url0": the next key read is "url3".
      {"#url=a\n#url0=b\n#url1=x\n#url2=y\n#url3=c\n#url4=d\n", {"a", "b", "c", "d"}},
      // "url" alone: the next is "url2", so "url1" is never read.
      {"#url=a\n#url1=x\n#url2=c\n", {"a", "c"}},
      // Neither: from "url1".
      {"#url1=a\n#url2=b\n#url4=x\n", {"a", "b"}},
      {"#version=9.44\n", {}},
  };
  for (const auto &c : cases) {
    QStringList urls;
    for (const UpdateFile &file : UpdateFiles(QString::fromLatin1(c.info)))
      urls << file.url;
    EXPECT_EQ(urls, c.urls) << c.info;
  }
}

// Lines end in "\r\n" here, yet the values come back without the "\r". A braced value runs from
// "{" to "}" across lines, a key not present gives an empty value, and UpdateMethod reads "2x" as
// 2 and "abc" as 0.
TEST(UpdateInfoTest, KeysAreFoundWithoutCaseAndValuesKeptAsWritten) {
  const QString info = QStringLiteral("#VERSION=9.44\r\n#Url=https://Example.COM/Dl/TSYManager\r\n"
                                      "#SHA256=ABCdef\r\n#Method=2x\r\n#message={第一行\n第二行}\n#x=1");
  const struct {
    const char *key;
    bool braced;
    QString value;
  } cases[] = {
      {"version", false, "9.44"},  {"url", false, "https://Example.COM/Dl/TSYManager"},
      {"sha256", false, "ABCdef"}, {"message", true, "第一行\n第二行"},
      {"missing", false, ""},
  };
  for (const auto &c : cases)
    EXPECT_EQ(GetInfoValue(info, QString::fromLatin1(c.key), c.braced), c.value) << c.key;
  EXPECT_EQ(UpdateMethod(info), 2);
  EXPECT_EQ(UpdateMethod(QStringLiteral("#method=abc")), 0);
  // A message without its "}" runs to the end of the file.
  EXPECT_EQ(GetInfoValue(QStringLiteral("#message={升级说明\n#method=1\n"), QStringLiteral("message"), true),
            QStringLiteral("升级说明\n#method=1\n"));
}

// The name is the last path segment, percent-decoded and without the query; a segment that is
// empty, decodes to "..", or holds a slash or backslash once decoded gives no name.
TEST(UpdateInfoTest, OnlyPlainFileNamesAreTaken) {
  const struct {
    const char *url, *name;
  } cases[] = {
      {"https://h/tsy/9.44/TSYManager", "TSYManager"},
      {"https://h/tsy/%E8%AF%B4%E6%98%8E.txt?x=1", "说明.txt"},
      {"https://h/tsy/..", ""},
      {"https://h/tsy/%2E%2E", ""},
      {"https://h/tsy/a%2Fb", ""},
      {"https://h/tsy/a%5Cb", ""},
      {"https://h/tsy/", ""},
      {"https://h", ""},
  };
  for (const auto &c : cases)
    EXPECT_EQ(DownloadName(QString::fromLatin1(c.url)), QString::fromUtf8(c.name)) << c.url;
}

// ---- whole checks

QByteArray sha256Of(const QByteArray &bytes) {
  return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// The windows, scripted: the operator agrees (or not), answers the
// missing-file questions as queued, and closes the wizard once it is done.
class ScriptedUpgradeView : public UpgradeView {
public:
  explicit ScriptedUpgradeView(TauAutoUpgrader &upgrader) : upgrader_(upgrader) {}

  bool agree = true;
  bool cancelAtFirstFile = false;
  // Answers to askSkipMissing, taken from the front one per question; once the list is empty every
  // further answer is no.
  QList<bool> skipAnswers;
  // Counts ShowUpgradeMessage calls, that is, how often the operator was asked to agree.
  int asked = 0;
  QString message;
  QStringList errors;
  QStringList missing;
  QList<QUrl> opened;
  bool completed = false;

  bool ShowUpgradeMessage(const QString &text, const QStringList &, const QString &) override {
    ++asked;
    message = text;
    return agree;
  }
  void openInBrowser(const QUrl &url) override { opened << url; }
  void showWizard() override {}
  // The abort is queued, not called here, so it runs from the event loop after showFile has
  // returned; with upgrader_ as context it is dropped if the upgrader is gone first.
  void showFile(const QString &, int, int) override {
    if (cancelAtFirstFile)
      QTimer::singleShot(0, &upgrader_, [this] { upgrader_.abort(); });
  }
  void showProgress(const UpgradeProgress &) override {}
  bool askSkipMissing(const QString &url) override {
    missing << url;
    return !skipAnswers.isEmpty() && skipAnswers.takeFirst();
  }
  void showError(const QString &text) override { errors << text; }
  void showCompleted() override {
    completed = true;
    // Closing the wizard is likewise queued, so it happens after showCompleted has returned.
    QTimer::singleShot(0, &upgrader_, [this] { upgrader_.wizardClosed(); });
  }
  void closeWindows() override {}

private:
  TauAutoUpgrader &upgrader_;
};

// The main window, as far as the update check reaches it.
class MainWindowStandIn : public QObject {
public:
  int upgradeDone = 0;

protected:
  // Counts the WM_UPGRADEDONE messages that reach this object through the event loop.
  void customEvent(QEvent *event) override {
    if (AsWindowMessage(event, WM_UPGRADEDONE))
      ++upgradeDone;
  }
};

class UpdateCheckTest : public ::testing::Test {
protected:
  // The current program file gets known bytes so a test can later see they were not replaced. The
  // settings point at the loopback HTTPS server and its test certificate, and put the updater and
  // the downloads in the temporary folders.
  void SetUp() override {
    ASSERT_TRUE(programFolder.isValid() && downloads.isValid());
    QFile program(programFile());
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.write("the program now");
    program.close();

    settings.InfoFileURL = server.url("/tsy/update.txt");
    settings.VersionNumber = QStringLiteral("9.43");
    settings.caFile = LoopbackCertificate().caFile;
    settings.programFile = programFile();
    settings.updaterFile = programFolder.filePath("tsy-updater");
    settings.downloadParent = downloads.path();
    makeUpgrader();
  }

  // Builds a fresh upgrader from the current settings, so a change to settings only takes effect
  // after this runs. The upgrader owns the view; view is a plain pointer to it and is replaced
  // along with it.
  void makeUpgrader() {
    upgrader = std::make_unique<TauAutoUpgrader>(settings);
    auto scripted = std::make_unique<ScriptedUpgradeView>(*upgrader);
    view = scripted.get();
    upgrader->setView(std::move(scripted));
    upgrader->setTag(&mainWindow);
    upgrader->setProgramEnd([this] { ++programEnded; });
    // Instead of starting a process, the starter records the program and arguments, notes how many
    // upgrade-done messages the main window had by then, and copies every file of the folder in
    // arguments[1] as it is at that moment; returning true reports a start.
    upgrader->setUpdaterStarter([this](const QString &program, const QStringList &arguments) {
      startedProgram = program;
      startedArguments = arguments;
      upgradeDoneBeforeStart = mainWindow.upgradeDone;
      for (const QString &name : QDir(arguments.value(1)).entryList(QDir::Files))
        handedOver[name] = readFile(QDir(arguments.value(1)).filePath(name));
      return true;
    });
  }

  QString programFile() const { return programFolder.filePath("TSYManager"); }

  static QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  // An information file for version 9.44 with the files given; each listed
  // file "name" is served under /tsy/9.44/name and listed with its hash.
  QString offer(const QList<QPair<QString, QByteArray>> &files, const QString &extra = {}) {
    QString info = QStringLiteral("#version=9.44\n#message={修正了结算的问题}\n") + extra;
    for (int i = 0; i < files.size(); ++i) {
      // Entry numbers follow the order UpdateFiles reads them in: the first file is "url", the
      // second "url0", the third "url3", and on with i + 1.
      const QString number = i == 0 ? QString() : i == 1 ? QStringLiteral("0") : QString::number(i + 1);
      const QString path = QStringLiteral("/tsy/9.44/") + files[i].first;
      server.setFile(path, files[i].second);
      info += QStringLiteral("#url%1=%2\n#sha256%1=%3\n")
                  .arg(number, server.url(path), QString::fromLatin1(sha256Of(files[i].second)));
    }
    return info;
  }

  void check(const QString &info) {
    server.setFile("/tsy/update.txt", info.toUtf8());
    checkServed();
  }

  // The ended connection is made before CheckUpdate, then the event loop runs until ended is set
  // or 20 seconds pass.
  void checkServed() {
    bool ended = false;
    QObject::connect(upgrader.get(), &TauAutoUpgrader::ended, [&ended] { ended = true; });
    upgrader->CheckUpdate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 20000));
    QCoreApplication::processEvents(); // the window message, when one was posted
  }

  // Hidden entries count too, so anything a download leaves under a dot name shows up.
  QStringList leftInDownloads() const {
    return QDir(downloads.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  }

  LoopbackHttpsServer server;
  QTemporaryDir programFolder;
  QTemporaryDir downloads;
  // Declared before upgrader, so it is destroyed after it and stays valid as the upgrader's tag
  // for the upgrader's whole life.
  MainWindowStandIn mainWindow;
  AutoUpgraderSettings settings;
  std::unique_ptr<TauAutoUpgrader> upgrader;
  ScriptedUpgradeView *view = nullptr;

  int programEnded = 0;
  QString startedProgram;
  QStringList startedArguments;
  // -1 until the starter runs, so it also shows whether the updater was started at all.
  int upgradeDoneBeforeStart = -1;
  QHash<QString, QByteArray> handedOver;
};

TEST_F(UpdateCheckTest, AGoodUpdateIsDownloadedCheckedAndHandedToTheUpdater) {
  check(offer({{"TSYManager", "the program, version 9.44"}, {"说明.txt", QByteArray(300000, 'x')}}));

  EXPECT_EQ(view->asked, 1);
  EXPECT_EQ(view->message, QStringLiteral("修正了结算的问题"));
  EXPECT_TRUE(view->errors.isEmpty()) << view->errors.join('\n').toStdString();
  EXPECT_TRUE(view->completed);

  // The main window is told first, so that it closes without its backup question.
  EXPECT_EQ(upgradeDoneBeforeStart, 1);
  EXPECT_EQ(startedProgram, settings.updaterFile);
  // The updater's arguments: the program file, the download folder, this process's id and the
  // restart parameters.
  ASSERT_EQ(startedArguments.size(), 4);
  EXPECT_EQ(startedArguments[0], programFile());
  EXPECT_TRUE(startedArguments[1].startsWith(downloads.path() + "/" + kUpdateFolderPrefix));
  EXPECT_EQ(startedArguments[2], QString::number(QCoreApplication::applicationPid()));
  EXPECT_EQ(startedArguments[3], QStringLiteral("+/afterupgrade0"));
  struct stat folder;
  ASSERT_EQ(::stat(QFile::encodeName(startedArguments[1]).constData(), &folder), 0);
  EXPECT_EQ(folder.st_mode & 0777, 0700u) << "the download folder is this user's alone";
  EXPECT_EQ(handedOver.size(), 2);
  EXPECT_EQ(handedOver.value("TSYManager"), QByteArray("the program, version 9.44"));
  EXPECT_EQ(handedOver.value(QStringLiteral("说明.txt")), QByteArray(300000, 'x'));

  // The program is asked to end once, and the upgrader reports itself as restarting.
  EXPECT_EQ(programEnded, 1);
  EXPECT_TRUE(upgrader->isRestarting());
  EXPECT_EQ(readFile(programFile()), QByteArray("the program now"))
      << "the updater replaces it, not the program";
  EXPECT_TRUE(QFileInfo::exists(startedArguments[1])) << "the folder stays for the updater";
}

// Each is refused with nothing installed: no updater, no message to the
// main window, no download left behind.
TEST_F(UpdateCheckTest, AnUpdateThatIsNotWhatItSaysIsRefused) {
  // A fetch over plain HTTP would show up in plain's targets; every case expects none.
  LoopbackHttpServer plain;
  const QByteArray program = "the program, version 9.44";
  const struct {
    const char *name;
    std::function<QString()> info;
    bool asked;                 // whether the operator is asked at all
    QString error;              // what the wizard says
    QList<QByteArray> requests; // what the server was asked for
  } cases[] = {
      {"the same version",
       [&] {
         // Offering the current version, 9.43: nothing is newer, so only the information file is
         // fetched.
         return offer({{"TSYManager", program}}).replace("9.44\n", "9.43\n");
       },
       false,
       {},
       {"/tsy/update.txt"}},
      {"a changed file",
       [&] {
         const QString info = offer({{"TSYManager", program}});
         // The file is changed on the server after its hash went into the information file, so the
         // downloaded bytes no longer match.
         server.setFile("/tsy/9.44/TSYManager", "the program, changed on the way");
         return info;
       },
       true,
       kUpgradeHashDiffers + "\n" + server.url("/tsy/9.44/TSYManager"),
       {"/tsy/update.txt", "/tsy/9.44/TSYManager"}},
      {"a file without its hash",
       [&] {
         // An entry url0 with no sha2560 beside it refuses the whole offer before the operator is
         // asked.
         return offer({{"TSYManager", program}}) + "#url0=" + server.url("/tsy/9.44/extra.dat") + "\n";
       },
       false,
       {},
       {"/tsy/update.txt"}},
      {"a file over plain HTTP",
       [&] {
         return offer({{"TSYManager", program}}) + "#url0=" + plain.baseUrl() +
                "TSYManager\n#sha2560=" + QString::fromLatin1(sha256Of(program)) + "\n";
       },
       false,
       {},
       {"/tsy/update.txt"}},
      {"a name that climbs out of the program folder",
       [&] {
         // The name decodes to "..", which DownloadName turns down.
         return QStringLiteral("#version=9.44\n#url=%1\n#sha256=%2\n")
             .arg(server.url("/tsy/9.44/%2E%2E"), QString::fromLatin1(sha256Of(program)));
       },
       false,
       {},
       {"/tsy/update.txt"}},
      {"a file larger than a file may be",
       [&] {
         // A limit of 1000 bytes against a 5000-byte file; the upgrader is rebuilt so the new
         // limit is in the settings it was made with.
         settings.fileLimits.maxBytes = 1000;
         makeUpgrader();
         return offer({{"TSYManager", QByteArray(5000, 'x')}});
       },
       true,
       kUpgradeTooLarge + "\n" + server.url("/tsy/9.44/TSYManager"),
       {"/tsy/update.txt", "/tsy/9.44/TSYManager"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // Requests are compared from here on, since the server keeps those of earlier cases.
    const qsizetype before = server.requests().size();
    // The info callback runs here, inside the loop, so what it changes on the server or in
    // settings belongs to this case.
    const QString info = c.info();
    check(info);
    EXPECT_EQ(view->asked, c.asked ? 1 : 0);
    EXPECT_EQ(view->errors, c.error.isEmpty() ? QStringList() : QStringList{c.error});
    EXPECT_EQ(server.requests().mid(before), c.requests);
    EXPECT_TRUE(startedProgram.isEmpty());
    EXPECT_EQ(mainWindow.upgradeDone, 0);
    EXPECT_EQ(programEnded, 0);
    EXPECT_TRUE(leftInDownloads().isEmpty()) << leftInDownloads().join(' ').toStdString();
    EXPECT_TRUE(plain.targets().isEmpty());
    // The default limits and a fresh upgrader undo the size case and reset the view's records for
    // the next case.
    settings.fileLimits = kUpdateFileLimits;
    makeUpgrader();
  }
}

TEST_F(UpdateCheckTest, AnInformationFileOverPlainHttpIsNeverFetched) {
  LoopbackHttpServer plain;
  plain.setAnswer(offer({{"TSYManager", "the program, version 9.44"}}).toUtf8(), "text/plain");
  settings.InfoFileURL = plain.baseUrl() + "update.txt";
  makeUpgrader();
  // With a plain HTTP information address, CheckUpdate returns without becoming busy and without
  // any request reaching the server.
  upgrader->CheckUpdate();
  EXPECT_FALSE(upgrader->isBusy());
  EXPECT_TRUE(plain.targets().isEmpty());
  EXPECT_EQ(view->asked, 0);
}

TEST_F(UpdateCheckTest, AFileTheServerDoesNotHaveIsSkippedOrEndsTheUpdate) {
  // The missing file is refused once and skipped once; a skip installs the rest, a refusal
  // installs nothing and removes the downloads.
  for (const bool skip : {false, true}) {
    SCOPED_TRACE(skip ? "skipped" : "aborted");
    QString info = offer({{"TSYManager", "the program, version 9.44"}});
    info += QStringLiteral("#url0=%1\n#sha2560=%2\n")
                .arg(server.url("/tsy/9.44/gone.dat"), QString::fromLatin1(sha256Of("gone")));
    view->skipAnswers = {skip};
    check(info);
    EXPECT_EQ(view->missing, QStringList{server.url("/tsy/9.44/gone.dat")});
    EXPECT_TRUE(view->errors.isEmpty());
    if (skip) {
      EXPECT_EQ(handedOver.keys(), QStringList{"TSYManager"});
      EXPECT_EQ(programEnded, 1);
    } else {
      EXPECT_TRUE(startedProgram.isEmpty());
      EXPECT_EQ(programEnded, 0);
      EXPECT_TRUE(leftInDownloads().isEmpty());
    }
    // A new upgrader and view, and cleared records, for the next round.
    makeUpgrader();
    programEnded = 0;
    handedOver.clear();
    startedProgram.clear();
  }
}

TEST_F(UpdateCheckTest, CancellingTheDownloadInstallsNothing) {
  // The abort is queued as soon as the first file is shown; the wizard then never completes and
  // the downloads folder ends empty.
  view->cancelAtFirstFile = true;
  check(offer({{"TSYManager", QByteArray(2000000, 'x')}, {"说明.txt", "新版本"}}));
  EXPECT_TRUE(view->errors.isEmpty());
  EXPECT_FALSE(view->completed);
  EXPECT_TRUE(startedProgram.isEmpty());
  EXPECT_EQ(mainWindow.upgradeDone, 0);
  EXPECT_TRUE(leftInDownloads().isEmpty());
}

TEST_F(UpdateCheckTest, DecliningOrMethodTwoDownloadsNothing) {
  // Declining: the operator is asked once and nothing is fetched beyond the information file.
  view->agree = false;
  check(offer({{"TSYManager", "the program, version 9.44"}}));
  EXPECT_EQ(view->asked, 1);
  EXPECT_EQ(server.requests(), QList<QByteArray>{"/tsy/update.txt"});

  // Method 2 opens the first address in the browser, as https.
  makeUpgrader();
  // An address without a scheme is opened with https put in front.
  check(QStringLiteral("#version=9.44\n#method=2\n#url=example.com/tsy/download.html\n"));
  EXPECT_EQ(view->opened, QList<QUrl>{QUrl("https://example.com/tsy/download.html")});
  makeUpgrader();
  // An http address for method 2 is neither opened nor offered to the operator.
  check(QStringLiteral("#version=9.44\n#method=2\n#url=http://example.com/tsy/download.html\n"));
  EXPECT_EQ(view->asked, 0);
  EXPECT_TRUE(view->opened.isEmpty());
  EXPECT_EQ(server.requests().size(), 3);
  EXPECT_TRUE(startedProgram.isEmpty());
}

TEST_F(UpdateCheckTest, TheDownloadsOfAnEarlierRunAreRemovedUnlessSomeoneHoldsThem) {
  QDir parent(downloads.path());
  // Three folders with a partial download each; only the one named TSYManager-update-left is
  // expected to go.
  for (const char *name : {"TSYManager-update-left", "TSYManager-update-held", "Other-folder"}) {
    ASSERT_TRUE(parent.mkpath(name));
    QFile part(parent.filePath(QString::fromLatin1(name) + "/TSYManager"));
    ASSERT_TRUE(part.open(QIODevice::WriteOnly));
    part.write("half a download");
  }
  // The test holds the lock through the returned descriptor until the close at the end, and the
  // check must leave that folder alone.
  const int held = TryLockUpdateFolder(parent.filePath("TSYManager-update-held"));
  ASSERT_GE(held, 0);

  view->agree = false;
  check(offer({{"TSYManager", "the program, version 9.44"}}));
  EXPECT_EQ(leftInDownloads(), (QStringList{"Other-folder", "TSYManager-update-held"}));
  ::close(held);
}

// The downloads an updater could not install are kept: the next check
// takes a file from there when its hash is the one listed, downloads the
// others, and removes what was kept once it is done.
TEST_F(UpdateCheckTest, TheDownloadsKeptByAFailedInstallAreTakenInsteadOfDownloaded) {
  const QByteArray program = "the program, version 9.44";
  QDir parent(downloads.path());
  // A folder as a failed install would leave it: the program with the bytes that will be listed,
  // and a text whose bytes differ from what will be listed.
  ASSERT_TRUE(parent.mkpath("TSYManager-update-kept"));
  for (const auto &[name, bytes] : {std::pair{QStringLiteral("TSYManager"), program},
                                    std::pair{QStringLiteral("说明.txt"), QByteArray("an older text")}}) {
    QFile kept(parent.filePath("TSYManager-update-kept/" + name));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write(bytes);
  }

  // A check that gets no answer from the server leaves them.
  checkServed();
  EXPECT_TRUE(parent.exists("TSYManager-update-kept/TSYManager"));

  makeUpgrader();
  // The program is taken from the kept folder because its hash matches; the kept text's does not,
  // so the text is downloaded.
  check(offer({{"TSYManager", program}, {"说明.txt", "新版本"}}));
  EXPECT_TRUE(view->errors.isEmpty()) << view->errors.join('\n').toStdString();
  EXPECT_EQ(handedOver.value("TSYManager"), program);
  EXPECT_EQ(handedOver.value(QStringLiteral("说明.txt")), QByteArray("新版本"));
  // The information file twice and the text; the program came from what
  // was kept.
  EXPECT_EQ(server.requests().size(), 3);
  EXPECT_FALSE(server.requests().contains("/tsy/9.44/TSYManager"));
  EXPECT_FALSE(parent.exists("TSYManager-update-kept"));
}

} // namespace
