/*
 * Turns the keyring's callback replies into answers a caller waits for. ask hands the request a
 * reply that fills a shared PendingReply and quits a local event loop, which a timer against the
 * session's single deadline can also quit. One unanswered request makes every later request return
 * NoAnswer at once.
 */
#include "data/Keyring.h"

#include <QEventLoop>
#include <QTimer>

namespace {

KeyringAnswer::Status answerStatus(Keyring::Status status) {
  switch (status) {
  case Keyring::Status::Ok:
    return KeyringAnswer::Ok;
  case Keyring::Status::NotFound:
    return KeyringAnswer::NotFound;
  case Keyring::Status::Failed:
    break;
  }
  return KeyringAnswer::Failed;
}

// Shared with the reply, which may come after the wait has given up on it.
struct PendingReply {
  bool answered = false;
  KeyringAnswer answer;
  QEventLoop *loop = nullptr;
};

} // namespace

KeyringSession::KeyringSession(Keyring &keyring, int limitMs) : keyring_(keyring), deadline_(limitMs) {}

KeyringAnswer KeyringSession::read(const QString &name) {
  return ask([&](Keyring::Reply reply) { keyring_.read(name, std::move(reply)); });
}

KeyringAnswer KeyringSession::write(const QString &name, const QString &secret) {
  return ask([&](Keyring::Reply reply) { keyring_.write(name, secret, std::move(reply)); });
}

KeyringAnswer KeyringSession::remove(const QString &name) {
  return ask([&](Keyring::Reply reply) { keyring_.remove(name, std::move(reply)); });
}

KeyringAnswer KeyringSession::ask(const std::function<void(Keyring::Reply)> &request) {
  if (!answering_)
    return {};
  // Shared rather than local: a reply arriving after ask returned still finds its PendingReply,
  // and with loop cleared it quits nothing.
  auto pending = std::make_shared<PendingReply>();
  QEventLoop loop;
  pending->loop = &loop;
  request([pending](Keyring::Status status, const QString &secret) {
    if (pending->answered)
      return;
    pending->answered = true;
    pending->answer = {answerStatus(status), secret};
    if (pending->loop)
      pending->loop->quit();
  });
  // A reply given at once has come before the loop could wait for it.
  if (!pending->answered && !deadline_.hasExpired()) {
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    // The deadline was set when the session was made, so the limit covers all requests. With 5000
    // ms and a first read answered after 3000, the next request waits at most 2000.
    limit.start(static_cast<int>(deadline_.remainingTime()));
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  }
  pending->loop = nullptr;
  if (!pending->answered) {
    answering_ = false;
    return {};
  }
  return pending->answer;
}
