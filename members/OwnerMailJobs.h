#pragma once
// The mail jobs of free texts and expiry notices to owners. Each mail
// greets its owner by name; an owner without an e-mail address is passed
// over without a word. Every mail gives its status text, and the jobs of
// many mails end with "邮件发送完成~".

#include "members/MailJob.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

class Db;

// The owner IDs of a list such as "12,40": whole numbers only, each once,
// smallest first. Anything else in the list is left out.
QList<qint64> ParseOwnerIDs(const QString &list);

struct MailOwner {
  qint64 id = 0;
  QString name;
  QString email;
  bool male = false; // Sex "男"
};

// The owner with this ID, when there is one.
std::optional<MailOwner> ReadMailOwner(Db &db, qint64 id);
// The owners with these IDs that exist, in the order of the IDs.
QList<MailOwner> ReadMailOwners(Db &db, const QList<qint64> &ids);

// One free text to one owner ("邮件发送").
class TThreadDanFa : public MailJob {
public:
  TThreadDanFa(MailJobSettings settings, const QString &name, const QString &address, const QString &body,
               const QString &subject);

protected:
  void Execute() override;

private:
  QString name_, address_, body_, subject_;
};

// One free text to each owner of the list and to an extra address
// ("邮件群发").
class TThreadQunFa : public MailJob {
public:
  TThreadQunFa(MailJobSettings settings, const QString &extraAddress, const QString &ownerIds,
               const QString &body, const QString &subject);

protected:
  void Execute() override;

private:
  QString extraAddress_;
  QList<qint64> ownerIds_;
  QString body_, subject_;
};

// The notice of every active lease that has expired or expires within the
// warning days, to its owner.
class TThreadQDaoQi : public MailJob {
public:
  explicit TThreadQDaoQi(MailJobSettings settings);

protected:
  void Execute() override;
};

// "邮件通知" of the expiry reminder, once the operator has agreed: the
// status bar says "正在发送到期提醒邮件~", the notices go out by a job with
// the settings as they stand, and when it has ended the status bar says
// "到期提醒邮件发送完毕~". Main thread.
void StartExpiryNotices();
