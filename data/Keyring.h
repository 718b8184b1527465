#pragma once
// The desktop's keyring (the session's secret service), where the program
// keeps the key of its stored passwords (SecretKeyStore.h). It is behind this
// small interface so that a test can put its own keyring in front.
//
// A keyring answers later, from the event loop, or never, when its service
// hangs. Start-up waits for it through KeyringSession:
//   KeyringSession keyring(desktopKeyring, kKeyringStartLimitMs);
//   KeyringAnswer found = keyring.read(name);   // at most the limit in all
//   if (found.status == KeyringAnswer::NoAnswer) ... the INI instead
// The secret itself is never logged, here or by the callers.

#include <QDeadlineTimer>
#include <QString>

#include <functional>
#include <memory>

class Keyring {
public:
  enum class Status {
    Ok,       // read, written or removed
    NotFound, // no entry of that name
    Failed,   // no keyring in this session, access refused, any other error
  };
  using Reply = std::function<void(Status status, const QString &secret)>;

  virtual ~Keyring() = default;

  // Each request calls reply once, on the thread that made it (at once, or
  // from its event loop later), or never. secret is the stored text of a
  // successful read, empty otherwise.
  virtual void read(const QString &name, Reply reply) = 0;
  virtual void write(const QString &name, const QString &secret, Reply reply) = 0;
  virtual void remove(const QString &name, Reply reply) = 0;
};

// The keyring of the desktop session through QtKeychain, entries under the
// service "TSYManager". Without a D-Bus session or a secret service every
// request fails at once.
std::unique_ptr<Keyring> MakeDesktopKeyring();

struct KeyringAnswer {
  enum Status { Ok, NotFound, Failed, NoAnswer };
  Status status = NoAnswer;
  QString secret;
};

// What start-up allows the keyring in all: a keyring that has not answered
// by then is taken to be absent.
inline constexpr int kKeyringStartLimitMs = 5000;

// Requests made one after another on the calling thread, each waited for in
// a local event loop (user input excluded), all within one time limit. Once
// a request has gone unanswered the session makes no more: the keyring runs
// its requests in turn, so the next ones would only queue behind it.
class KeyringSession {
public:
  KeyringSession(Keyring &keyring, int limitMs);

  KeyringAnswer read(const QString &name);
  KeyringAnswer write(const QString &name, const QString &secret);
  KeyringAnswer remove(const QString &name);

  // False once a request found no answer in time.
  bool answering() const { return answering_; }

private:
  KeyringAnswer ask(const std::function<void(Keyring::Reply)> &request);

  Keyring &keyring_;
  QDeadlineTimer deadline_;
  bool answering_ = true;
};
