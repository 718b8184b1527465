// Where the key of stored passwords lives: the desktop's keyring when one
// answers, the private INI otherwise, and the move from the one to the other.
#include "data/SecretKeyStore.h"
#include "data/InstanceLock.h"
#include "data/Keyring.h"
#include "data/MyDataModule.h"
#include "data/PrivateFiles.h"
#include "data/SecretProtect.h"
#include "data/Settings.h"
#include "data/ShopSettings.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestHome.h"

#include <QCoreApplication>
#include <QFile>
#include <QObject>
#include <QSettings>
#include <QTimer>
#include <gtest/gtest.h>

#include <map>

namespace {

// A keyring held in memory. It answers from the event loop, as the desktop's
// does, or fails at once, or forgets what it is given, or never answers, or
// answers only after lateMs.
class FakeKeyring : public Keyring {
public:
  enum class Mode { Answers, Fails, LosesWrites, Silent, Late };
  explicit FakeKeyring(Mode mode = Mode::Answers) : mode(mode) {}

  void read(const QString &name, Reply reply) override {
    const auto found = entries.find(name);
    if (found == entries.end())
      answer(std::move(reply), Status::NotFound);
    else
      answer(std::move(reply), Status::Ok, found->second);
  }
  void write(const QString &name, const QString &secret, Reply reply) override {
    if (mode != Mode::LosesWrites)
      entries[name] = secret;
    answer(std::move(reply), Status::Ok);
  }
  void remove(const QString &name, Reply reply) override {
    answer(std::move(reply), entries.erase(name) ? Status::Ok : Status::NotFound);
  }

  Mode mode;
  std::map<QString, QString> entries;
  int lateMs = 0;
  bool lateReplyGiven = false;

private:
  void answer(Reply reply, Status status, const QString &secret = {}) {
    switch (mode) {
    case Mode::Fails:
      reply(Status::Failed, {});
      return;
    case Mode::Silent:
      return;
    case Mode::Late:
      QTimer::singleShot(lateMs, &context_, [this, reply, status, secret] {
        reply(status, secret);
        lateReplyGiven = true;
      });
      return;
    default:
      QTimer::singleShot(0, &context_, [reply, status, secret] { reply(status, secret); });
    }
  }
  QObject context_;
};

QString textOf(const QByteArray &key) { return QString::fromLatin1(key.toBase64()); }

QString iniText(const TestHome &home) {
  QFile file(home.file("TSYManager.ini"));
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Every message the program logs while it lives.
class LogCapture {
public:
  LogCapture() { previous_ = qInstallMessageHandler(&LogCapture::keep); }
  ~LogCapture() {
    qInstallMessageHandler(previous_);
    lines().clear();
  }
  static QStringList &lines() {
    static QStringList kept;
    return kept;
  }

private:
  static void keep(QtMsgType, const QMessageLogContext &, const QString &message) { lines() << message; }
  QtMessageHandler previous_ = nullptr;
};

// ---------------------------------------------------------------- the store

TEST(SecretKeyStore, KeyGoesWhereTheKeyringLetsIt) {
  const QByteArray iniKey = NewSecretKey();
  const QByteArray keyringKey = NewSecretKey();
  using Mode = FakeKeyring::Mode;
  enum Expect { IniKey, KeyringKey, NewKey, NoKey };
  struct Case {
    const char *what;
    bool inIni, moved; // the INI before: holds a key; notes the key moved
    Mode mode;
    bool inKeyring; // the keyring before holds keyringKey (iniKey when same)
    bool same;
    Expect key;        // what start-up uses
    bool iniAfter;     // the INI holds the key afterwards
    bool keyringAfter; // the keyring holds the key afterwards
  } cases[] = {
      {"older version: moved", true, false, Mode::Answers, false, false, IniKey, false, true},
      {"move cut off after the write", true, false, Mode::Answers, true, true, IniKey, false, true},
      {"later start", false, true, Mode::Answers, true, false, KeyringKey, false, true},
      {"keyring in a new INI", false, false, Mode::Answers, true, false, KeyringKey, false, true},
      {"first start", false, false, Mode::Answers, false, false, NewKey, false, true},
      {"gone from the keyring", false, true, Mode::Answers, false, false, NewKey, false, true},
      {"INI with a key of its own", true, true, Mode::Answers, true, false, KeyringKey, true, true},
      {"no keyring", true, false, Mode::Fails, false, false, IniKey, true, false},
      {"no keyring, first start", false, false, Mode::Fails, false, false, NewKey, true, false},
      {"keyring forgets the write", true, false, Mode::LosesWrites, false, false, IniKey, true, false},
      {"keyring never answers", true, false, Mode::Silent, false, false, IniKey, true, false},
      {"never answers, first start", false, false, Mode::Silent, false, false, NewKey, true, false},
      // The key is in a keyring that cannot be reached now: no second key.
      {"moved, keyring absent", false, true, Mode::Fails, false, false, NoKey, false, false},
      {"moved, keyring silent", false, true, Mode::Silent, false, false, NoKey, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TestHome home;
    const QString entry = SecretKeyEntryName(home.path());
    QSettings ini(home.file("TSYManager.ini"), QSettings::IniFormat);
    if (c.inIni)
      ini.setValue("Config/SecretKey", textOf(iniKey));
    if (c.moved)
      ini.setValue("Config/SecretKeyInKeyring", "-1");
    ini.sync();
    FakeKeyring keyring(c.mode);
    if (c.inKeyring)
      keyring.entries[entry] = textOf(c.same ? iniKey : keyringKey);

    const QByteArray key = LoadSecretKey(ini, &keyring, entry, 200);

    switch (c.key) {
    case IniKey:
      EXPECT_EQ(key, iniKey);
      break;
    case KeyringKey:
      EXPECT_EQ(key, keyringKey);
      break;
    case NewKey:
      EXPECT_TRUE(IsSecretKey(key));
      EXPECT_NE(key, iniKey);
      EXPECT_NE(key, keyringKey);
      break;
    case NoKey:
      EXPECT_TRUE(key.isEmpty());
      break;
    }
    QSettings after(home.file("TSYManager.ini"), QSettings::IniFormat);
    const QString stored = after.value("Config/SecretKey").toString();
    if (c.iniAfter)
      EXPECT_EQ(stored, textOf(c.key == KeyringKey ? iniKey : key));
    else
      EXPECT_TRUE(stored.isEmpty());
    EXPECT_EQ(keyring.entries.count(entry) && keyring.entries[entry] == textOf(key), c.keyringAfter);
    // The note follows the key.
    EXPECT_EQ(after.value("Config/SecretKeyInKeyring").toString() == "-1", c.keyringAfter || c.key == NoKey);
  }
}

TEST(SecretKeyStore, ALateAnswerAfterTheWaitHasEndedChangesNothing) {
  TestHome home;
  const QString entry = SecretKeyEntryName(home.path());
  QSettings ini(home.file("TSYManager.ini"), QSettings::IniFormat);
  FakeKeyring keyring(FakeKeyring::Mode::Late);
  keyring.lateMs = 300;
  keyring.entries[entry] = textOf(NewSecretKey());

  const QByteArray key = LoadSecretKey(ini, &keyring, entry, 20);
  EXPECT_EQ(ini.value("Config/SecretKey").toString(), textOf(key)); // a new key, in the INI

  // The answer arrives after the wait it belonged to is gone.
  while (!keyring.lateReplyGiven)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  EXPECT_EQ(ini.value("Config/SecretKey").toString(), textOf(key));
}

TEST(SecretKeyStore, EachProgramFolderHasItsOwnEntry) {
  EXPECT_NE(SecretKeyEntryName("/opt/shop-a/"), SecretKeyEntryName("/opt/shop-b/"));
  EXPECT_EQ(SecretKeyEntryName("/opt/shop-a/"), SecretKeyEntryName("/opt/shop-a"));
}

// ---------------------------------------------------------------- the program

class SecretKeyModuleTest : public ::testing::Test {
protected:
  // One start of the program on the folder, with keyring in front (none
  // when null).
  void start(std::unique_ptr<Keyring> keyring) {
    stop();
    module = std::make_unique<TMyDataModule>(ResolveAppPath());
    MyDataModule = module.get();
    if (keyring)
      module->useKeyring(std::move(keyring));
    ASSERT_NO_THROW(module->DataModuleCreate());
  }
  void stop() {
    module.reset();
    MyDataModule = nullptr;
    ReleaseInstanceLock();
  }
  void TearDown() override { stop(); }

  TestHome home;
  ScriptedPrompts prompts;
  std::unique_ptr<TMyDataModule> module;
};

// A keyring that forwards to one that outlives the starts of the program.
class SharedKeyring : public Keyring {
public:
  explicit SharedKeyring(Keyring &keyring) : keyring_(keyring) {}
  void read(const QString &name, Reply reply) override { keyring_.read(name, std::move(reply)); }
  void write(const QString &name, const QString &secret, Reply reply) override {
    keyring_.write(name, secret, std::move(reply));
  }
  void remove(const QString &name, Reply reply) override { keyring_.remove(name, std::move(reply)); }

private:
  Keyring &keyring_;
};

TEST_F(SecretKeyModuleTest, WithoutAKeyringSessionTheKeyStaysInThePrivateIni) {
  // The desktop's own keyring, in a session without D-Bus.
  qputenv("DBUS_SESSION_BUS_ADDRESS", QFile::encodeName("unix:path=" + home.file("no-bus")));
  start(MakeDesktopKeyring());
  SetConfigStr("LabeledEdit_MailPwd", module->protectSecret("m@il-pw"));
  const QString stored =
      QSettings(home.file("TSYManager.ini"), QSettings::IniFormat).value("Config/SecretKey").toString();
  EXPECT_EQ(stored, textOf(module->secretKey()));
  EXPECT_EQ(FileMode(home.file("TSYManager.ini")), kPrivateFileMode);

  start(MakeDesktopKeyring());
  EXPECT_EQ(CurrentSettings()->MailPwd, "m@il-pw");
}

TEST_F(SecretKeyModuleTest, KeyOfAnOlderVersionMovesToTheKeyringAndPasswordsStillOpen) {
  LogCapture log;
  // As an older version left it: the key in the INI, a password under it.
  const QByteArray key = NewSecretKey();
  {
    QSettings ini(home.file("TSYManager.ini"), QSettings::IniFormat);
    ini.setValue("Config/SecretKey", textOf(key));
  }
  start(nullptr);
  SetConfigStr("LabeledEdit_MailPwd", ProtectSecret(key, "m@il-pw"));

  FakeKeyring keyring;
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    start(std::make_unique<SharedKeyring>(keyring));
    EXPECT_EQ(CurrentSettings()->MailPwd, "m@il-pw");
    EXPECT_EQ(keyring.entries[SecretKeyEntryName(home.path())], textOf(key));
    EXPECT_FALSE(iniText(home).contains(textOf(key)));
  }
  EXPECT_EQ(module->unprotectSecret(module->protectSecret("新密码")), "新密码");
  for (const QString &line : LogCapture::lines())
    EXPECT_FALSE(line.contains(textOf(key))) << line.toStdString();
}

TEST_F(SecretKeyModuleTest, KeyringOutOfReachLeavesPasswordsClosedAndRefusesNewOnes) {
  FakeKeyring keyring;
  start(std::make_unique<SharedKeyring>(keyring));
  SetConfigStr("LabeledEdit_MailPwd", module->protectSecret("m@il-pw"));

  keyring.mode = FakeKeyring::Mode::Fails;
  start(std::make_unique<SharedKeyring>(keyring));
  EXPECT_EQ(CurrentSettings()->MailPwd, "");
  try {
    module->protectSecret("新密码");
    ADD_FAILURE() << "protected without a key";
  } catch (const SecretKeyMissing &e) {
    EXPECT_EQ(QString::fromUtf8(e.what()),
              "系统密钥环没有应答，暂时无法保存密码！请在桌面会话中重新启动本程序后再试。");
  }
  EXPECT_EQ(module->protectSecret(""), ""); // an empty password needs no key
  EXPECT_FALSE(iniText(home).contains("SecretKey="));

  // Back with the keyring, the passwords open again.
  keyring.mode = FakeKeyring::Mode::Answers;
  start(std::make_unique<SharedKeyring>(keyring));
  EXPECT_EQ(CurrentSettings()->MailPwd, "m@il-pw");
}

} // namespace
