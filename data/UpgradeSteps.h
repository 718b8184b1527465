#pragma once
// The schema upgrade's steps: one per program version that changed the
// database, each bringing a file from the version before it to its own. A
// step carries the table definitions of its own version, frozen: it must make
// what that version made, whatever later versions add.
//
// Versions are compared as fixed-point numbers scaled by 10000 ("8.51" is
// 85100); a step runs when the stored version is below its threshold.

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class Db;

// What the steps need from the run around them, and what they leave for it.
struct UpgradeContext {
  explicit UpgradeContext(Db &database) : db(database) {}

  Db &db;
  // The stored version when the upgrade began (x 10000).
  int fromVersion = 0;
  // The shop's money precision ("0.#" or "0.##") for the prices and sums the
  // steps write.
  QString moneyFormat = QStringLiteral("0.#");
  // Pinyin initials of a goods name, for WuPin.PinYin.
  std::function<QString(const QString &)> pinyin;
  // Shows a progress text for at least ms milliseconds.
  std::function<void(const QString &, int)> progress;
  // Report templates may be taken from the rights file (start-up only).
  bool extractTemplates = false;

  // Left by the steps for after the transaction:
  QStringList templatesWanted; // template file names to extract
  bool rekeyWanted = false;    // re-encrypt the file with the database key
};

struct UpgradeStep {
  int threshold;       // x 10000
  const char *version; // the version it upgrades to, for the log
  void (*run)(UpgradeContext &);
};

// Every step, in the order they run.
const std::vector<UpgradeStep> &UpgradeSteps();

// Runs, in order, every step with fromVersion < threshold <= upTo. Errors
// reach the caller; the caller's transaction takes back what ran.
void RunUpgradeSteps(UpgradeContext &context, int upTo);

// The shop's money format as the database stores its precision setting.
QString ShopMoneyFormat(Db &db);

// The two report templates that steps take from the rights file.
inline const QString kDaoGouTongJiTemplate = QStringLiteral("DaoGouTongJi.fr3");
inline const QString kJieSuanTongJiTemplate = QStringLiteral("JieSuanTongJi.fr3");
