// The desktop keyring through QtKeychain: KWallet, or the freedesktop secret
// service (GNOME Keyring, KeePassXC) through libsecret, whichever the session
// runs.
#include "data/Keyring.h"

#include <QDebug>

#include <qt6keychain/keychain.h>

namespace {

const QString kService = QStringLiteral("TSYManager");

Keyring::Status statusOf(const QKeychain::Job &job) {
  switch (job.error()) {
  case QKeychain::NoError:
    return Keyring::Status::Ok;
  case QKeychain::EntryNotFound:
    return Keyring::Status::NotFound;
  default:
    // The job's text names the backend's trouble, never the secret.
    qInfo() << "keyring:" << job.errorString();
    return Keyring::Status::Failed;
  }
}

// Starts a job that deletes itself once finished; a job whose service never
// answers stays until the end of the process.
template <class Job> Job *newJob(const QString &name) {
  auto *job = new Job(kService);
  job->setAutoDelete(true);
  // The program keeps its own fallback (the INI) and decides when to use it.
  job->setInsecureFallback(false);
  job->setKey(name);
  return job;
}

class DesktopKeyring : public Keyring {
public:
  void read(const QString &name, Reply reply) override {
    auto *job = newJob<QKeychain::ReadPasswordJob>(name);
    QObject::connect(job, &QKeychain::Job::finished, job, [job, reply = std::move(reply)](QKeychain::Job *) {
      const Status status = statusOf(*job);
      reply(status, status == Status::Ok ? job->textData() : QString());
    });
    job->start();
  }

  void write(const QString &name, const QString &secret, Reply reply) override {
    auto *job = newJob<QKeychain::WritePasswordJob>(name);
    job->setTextData(secret);
    finishWith(job, std::move(reply));
  }

  void remove(const QString &name, Reply reply) override {
    finishWith(newJob<QKeychain::DeletePasswordJob>(name), std::move(reply));
  }

private:
  static void finishWith(QKeychain::Job *job, Reply reply) {
    QObject::connect(job, &QKeychain::Job::finished, job,
                     [job, reply = std::move(reply)](QKeychain::Job *) { reply(statusOf(*job), QString()); });
    job->start();
  }
};

} // namespace

std::unique_ptr<Keyring> MakeDesktopKeyring() { return std::make_unique<DesktopKeyring>(); }
