/*
 * Runs mail jobs on their own threads and keeps a registry of them on the main thread.
 * StartMailJob hands the job to a thread and registers it; the thread's finished signal calls
 * reap, which unregisters the connection, reports a failure or calls the finish callback, and
 * frees the job. requestStop sets a flag that sends and check points test, and stops the
 * connection so a job waiting out a pause wakes.
 */
#include "members/MailJob.h"

#include "common/SyncState.h"
#include "data/GlobalVar.h"
#include "data/MyDataModule.h"
#include "data/ShopSettings.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDebug>
#include <QThread>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

struct RunningJob {
  MailJob *job;
  QThread *thread;
  MailJobFinished onFinished;
};

// Main thread only: jobs are started, reaped and stopped there.
std::vector<RunningJob> &running() {
  static std::vector<RunningJob> jobs;
  return jobs;
}

MailJobFailureTeller &failureTeller() {
  static MailJobFailureTeller teller;
  return teller;
}

// Frees a job whose thread has ended, once.
void reap(MailJob *job, bool notify) {
  auto &jobs = running();
  const auto it = std::find_if(jobs.begin(), jobs.end(), [job](const RunningJob &r) { return r.job == job; });
  if (it == jobs.end())
    return;
  RunningJob ended = std::move(*it);
  jobs.erase(it);
  // Unregisters the connection before the job, which owns it, is deleted.
  UnregisterConnectionOwner(&ended.job->connection());
  if (notify && ended.job->failure() && failureTeller()) {
    failureTeller()(ended.job->failure());
  } else if (notify && !ended.job->failure() && ended.onFinished) {
    try {
      ended.onFinished(*ended.job);
    } catch (const std::exception &e) {
      // The end of a job is the status text: nothing the operator waits for.
      qWarning() << "mail job end:" << e.what();
    }
  }
  delete ended.job;
  ended.thread->deleteLater();
}

} // namespace

MailJobSettings CurrentMailJobSettings() {
  MailJobSettings settings;
  settings.smtp = CurrentSmtpSettings();
  settings.piaoTitle = CurrentSettings()->PiaoTitle;
  // A days text that is not a number gives 0.
  settings.tiQianDays = CurrentSettings()->TiQianDays.trimmed().toInt();
  settings.appPath = AppPath;
  settings.dbFile = LocalConnStr;
  // Without a data module the key stays empty.
  if (MyDataModule)
    settings.dbKey = MyDataModule->localDBPassword();
  return settings;
}

MailJob::MailJob(MailJobSettings settings)
    : settings_(std::move(settings)), connection_(settings_.dbFile, settings_.dbKey) {}

MailJob::~MailJob() = default;

void MailJob::run() {
  try {
    Execute();
  } catch (const JobStopped &) {
  } catch (const std::exception &e) {
    qWarning() << "mail job ended early:" << e.what();
    failure_ = std::current_exception();
    report(kMailJobEndedEarly);
  }
  // The connection is closed on every path, including a failure.
  connection_.close();
}

void MailJob::requestStop() {
  stop_ = true;
  connection_.stop();
}

int MailJob::send(const QString &to, const QString &subject, const QString &body,
                  const QStringList &attachments) {
  // A stopped job throws here before any mail is built.
  checkPoint();
  const MailMessage mail{settings_.smtp.sender, to, subject, body, attachments};
  return SendMail(mail, settings_.smtp, &stop_);
}

void MailJob::report(const QString &text) {
  reported_ << text;
  SetSyncStateText(text);
}

// For a result other than kMailSent, the failure text ends with the refusal text when
// MailRefusalText returns one and with "发送失败~" when it returns nothing.
QString MailJob::mailStatus(int result, const QString &who, const QString &what, const QString &sent) {
  if (result == kMailSent)
    return QStringLiteral("发送给") + who + what + sent;
  const QString refusal = MailRefusalText(result);
  return QStringLiteral("发送给") + who + what +
         (refusal.isEmpty() ? QStringLiteral("发送失败~") : QStringLiteral("发送失败：") + refusal);
}

void MailJob::checkPoint() const {
  if (stop_)
    throw JobStopped();
}

void StartMailJob(std::unique_ptr<MailJob> job, MailJobFinished onFinished) {
  // From here the registry owns the job; reap deletes it.
  MailJob *raw = job.release();
  // The connection is registered before the thread starts, so a pause can reach the job from its
  // first use.
  RegisterConnectionOwner(&raw->connection());
  QThread *thread = QThread::create([raw] { raw->run(); });
  thread->setObjectName(QStringLiteral("MailJob"));
  running().push_back({raw, thread, std::move(onFinished)});
  // The thread object lives on the main thread, so this runs there.
  QObject::connect(thread, &QThread::finished, thread, [raw] { reap(raw, true); });
  thread->start();
}

MailJobFailureTeller SetMailJobFailureTeller(MailJobFailureTeller teller) {
  // Returns the teller it replaces.
  return std::exchange(failureTeller(), std::move(teller));
}

int RunningMailJobs() { return static_cast<int>(running().size()); }

bool StopMailJobs(int timeoutMs) {
  // Works on a copy, because reap erases entries from the registry. A single deadline covers all
  // the waits, so timeoutMs is the total time. Jobs reaped here run no callbacks; a job that
  // misses the deadline stays registered and is reaped by its finished signal.
  const std::vector<RunningJob> jobs = running();
  for (const RunningJob &r : jobs)
    r.job->requestStop();
  const QDeadlineTimer deadline(timeoutMs);
  bool allStopped = true;
  for (const RunningJob &r : jobs) {
    if (r.thread->wait(deadline)) {
      reap(r.job, false);
    } else {
      allStopped = false;
      qWarning() << "a mail job did not stop in time";
    }
  }
  return allStopped;
}

bool WaitForMailJobs(int timeoutMs) {
  const QDeadlineTimer deadline(timeoutMs);
  // Processes events so that queued finished signals can reap their jobs; the loop returns false
  // once the deadline passes with jobs still running.
  while (!running().empty()) {
    if (deadline.hasExpired())
      return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return true;
}
