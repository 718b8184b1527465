#pragma once
// The mail jobs: each sending run (one owner, many owners, the expiry
// notices, the workbooks) works in a thread of its own, so the window that
// started it closes at once and the operator goes on. A job reads the
// database only through its own connection, which the connection pause can
// take from it, and tells how it goes only through the status text of the
// main window (SetSyncStateText), never through a window.
//
// Jobs are started, and end, on the main thread:
//
//   StartMailJob(std::make_unique<TThreadQDaoQi>(CurrentMailJobSettings()),
//                [](const MailJob &) { SetSyncStateText("到期提醒邮件发送完毕~"); });
//
// A job that an error ends early (the database, a file) does not say it has
// finished: it reports kMailJobEndedEarly, onFinished is not called, and the
// error is handed to the teller of failed jobs, which the program points at
// the windows' error path at start-up (until then it is logged).
//
// Closing the program stops the jobs and waits for them (StopMailJobs)
// before the database closes.

#include "members/JobConnection.h"
#include "members/SendMail.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>

// The status text of a job that an error ended before its last mail.
inline const QString kMailJobEndedEarly = QStringLiteral("邮件发送中途出错，没有发完，请稍后重试！");

// What a job needs of the settings, copied when it starts: a later change
// of the settings does not reach a job under way.
struct MailJobSettings {
  SmtpSettings smtp;
  QString piaoTitle;  // "LabeledEdit_PiaoTitle", the shop's name
  int tiQianDays = 3; // "TiQian", days of expiry warning
  QString appPath;    // the program folder, with a trailing '/'
  QString dbFile;     // the local database
  QByteArray dbKey;
};

// The settings as they stand (main thread, the data module open).
MailJobSettings CurrentMailJobSettings();

class MailJob {
public:
  explicit MailJob(MailJobSettings settings);
  virtual ~MailJob();
  MailJob(const MailJob &) = delete;
  MailJob &operator=(const MailJob &) = delete;

  // The job's thread: Execute, then the connection is closed. A database
  // error ends the job where it is (mails sent stay sent), and is kept.
  void run();
  // The error that ended the job early; null for a job that ran to its end
  // or was stopped.
  std::exception_ptr failure() const { return failure_; }

  // Any thread: the job ends at its next mail or database use; a mail
  // under way is broken off.
  void requestStop();
  bool stopRequested() const { return stop_.load(); }

  JobConnection &connection() { return connection_; }
  const MailJobSettings &settings() const { return settings_; }

  // The status texts the job gave, in order (read once it has ended).
  const QStringList &reported() const { return reported_; }

protected:
  virtual void Execute() = 0;

  // A mail from the shop's address through SendMail, with the job's copy
  // of the settings; the result as SendMail gives it.
  int send(const QString &to, const QString &subject, const QString &body,
           const QStringList &attachments = {});
  // The main window's status text.
  void report(const QString &text);
  // "发送给" + who + what + sent ("发送成功~" unless given) for a mail sent,
  // + "发送失败~" for one that was not, + "发送失败：" + the reason for one
  // refused for a reason of its own (MailRefusalText).
  static QString mailStatus(int result, const QString &who, const QString &what,
                            const QString &sent = QStringLiteral("发送成功~"));
  // The end of a job of many mails: "邮件发送完成~".
  void reportAllSent() { report(QStringLiteral("邮件发送完成~")); }
  // Ends the job here when it has been asked to stop.
  void checkPoint() const;

  template <class Work> decltype(auto) withDb(Work &&work) {
    return connection_.use(std::forward<Work>(work));
  }

private:
  MailJobSettings settings_;
  JobConnection connection_;
  std::atomic<bool> stop_ = false;
  QStringList reported_;
  std::exception_ptr failure_;
};

using MailJobFinished = std::function<void(const MailJob &)>;

// Main thread: registers the job's connection with the connection pause and
// runs the job on a thread of its own. When it has ended, onFinished runs on
// the main thread (or, for a job that failed, the teller of failed jobs) and
// the job is freed.
void StartMailJob(std::unique_ptr<MailJob> job, MailJobFinished onFinished = {});

// Who tells the operator of a job that failed, on the main thread; none (the
// default) logs it only. Returns the teller it replaces.
using MailJobFailureTeller = std::function<void(std::exception_ptr error)>;
MailJobFailureTeller SetMailJobFailureTeller(MailJobFailureTeller teller);

// Jobs started and not yet freed.
int RunningMailJobs();

// Main thread, at closing: asks every job to stop and waits for them, at
// most timeoutMs in all. False when one was still running at the limit (it
// is left to end with the process). onFinished is not called for them.
bool StopMailJobs(int timeoutMs);

// Processes events until every job has ended and been freed; false when
// the time ran out first.
bool WaitForMailJobs(int timeoutMs);
