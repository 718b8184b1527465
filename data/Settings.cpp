/*
 * Reads and writes the text values of the Config table, one row per CName, and parses them as
 * ints, doubles or booleans, throwing ConversionError when the text does not parse. The Get
 * functions go through readOrInsert, which writes the default of a missing or NULL key at once,
 * unless a HeldConfigDefaults on this thread holds for that database. In that case the default is
 * kept in the holder's list and written by write(), when it is called or when the holder ends.
 * Holders nest through a thread-local chain of outer_ pointers, and only the outermost one for a
 * database holds. The Read functions never write, and SetConfigInt skips small sizes.
 */
#include "data/Settings.h"

#include "data/Db.h"

#include <QDebug>

#include <optional>

ConversionError::ConversionError(const QString &key, const QString &value)
    : OperationError(QStringLiteral("设置 %1 的值“%2”不是有效的数值").arg(key, value)) {}

namespace {

// Top of this thread's chain of live holders. Each constructor pushes itself and each destructor
// restores its outer_, so holders on a thread must end in the reverse order of their creation.
thread_local HeldConfigDefaults *innermostHeld = nullptr;

// Reads the stored text of a key. A missing key is inserted with the default;
// a key whose value is NULL gets the default written into it. While the
// defaults of the database are held, neither is written now.
QString readOrInsert(Db &db, const QString &name, const QString &defaultText) {
  Query select(db, "Select CValue from Config where CName = :CName");
  select.bind(":CName", name);
  const bool found = select.next();
  // A held read returns the first default held for the name, so a second read with another default
  // still gets the first.
  if (!found || select.value(0).isNull())
    if (HeldConfigDefaults *held = HeldConfigDefaults::holding(db))
      return held->hold(name, defaultText);
  if (!found) {
    Query insert(db, "Insert Into Config(CName, CValue)values(:CName, :CValue)");
    insert.bind(":CName", name).bind(":CValue", defaultText).exec();
    return defaultText;
  }
  QVariant value = select.value(0);
  if (value.isNull()) {
    Query update(db, "Update Config Set CValue = :CValue where CName = :CName");
    update.bind(":CValue", defaultText).bind(":CName", name).exec();
    return defaultText;
  }
  return value.toString();
}

void writeText(Db &db, const QString &name, const QString &text) {
  Query update(db, "Update Config Set CValue = :CValue where CName = :CName");
  // An update that changes no row means the key is missing, so it is inserted.
  if (update.bind(":CValue", text).bind(":CName", name).exec() == 0) {
    Query insert(db, "Insert Into Config(CName, CValue)Values(:CName, :CValue)");
    insert.bind(":CName", name).bind(":CValue", text).exec();
  }
}

double parseNumber(const QString &name, const QString &text) {
  bool ok = false;
  // Surrounding blanks are ignored: " 2.5 " reads 2.5, while "" or "abc" throws.
  double value = text.trimmed().toDouble(&ok);
  if (!ok)
    throw ConversionError(name, text);
  return value;
}

int parseInt(const QString &name, const QString &text) {
  bool ok = false;
  int value = text.trimmed().toInt(&ok);
  if (ok)
    return value;
  // A whole number written with a fraction ("3.0") still reads.
  double number = parseNumber(name, text);
  // Example: "3.0" fails toInt, parses to 3.0 and survives the round trip through int, giving 3;
  // "3.5" becomes 3 after the cast, differs, and throws.
  if (number != static_cast<double>(static_cast<int>(number)))
    throw ConversionError(name, text);
  return static_cast<int>(number);
}

// The stored text of a key; nothing for a missing key or a NULL value.
std::optional<QString> storedText(Db &db, const QString &name) {
  Query select(db, "Select CValue from Config where CName = :CName");
  select.bind(":CName", name);
  if (!select.next() || select.value(0).isNull())
    return std::nullopt;
  return select.value(0).toString();
}

} // namespace

// holding() runs before this one is pushed, so it only finds outer holders; when one already holds
// this database, holds_ is false and reads inside go to the outer one.
HeldConfigDefaults::HeldConfigDefaults(Db &db) : db_(db), outer_(innermostHeld), holds_(!holding(db)) {
  innermostHeld = this;
}

HeldConfigDefaults::~HeldConfigDefaults() {
  // write() catches std::exception, so a failed write is logged rather than thrown from the
  // destructor.
  write();
  innermostHeld = outer_;
}

HeldConfigDefaults *HeldConfigDefaults::holding(Db &db) {
  for (HeldConfigDefaults *one = innermostHeld; one; one = one->outer_)
    if (&one->db_ == &db && one->holds_)
      return one;
  return nullptr;
}

QString HeldConfigDefaults::hold(const QString &name, const QString &defaultText) {
  // Names are matched without case, so "Width" and "WIDTH" share one held default.
  for (const Held &one : held_)
    if (one.name.compare(name, Qt::CaseInsensitive) == 0)
      return one.text;
  held_.append({name, defaultText});
  return defaultText;
}

void HeldConfigDefaults::write() {
  // On a closed database it returns before the clear, so the held list stays as it is.
  if (held_.isEmpty() || !db_.isOpen())
    return;
  try {
    Transaction transaction(db_);
    // Inserts only when no row has the name, and fill only replaces a NULL value, so a value
    // stored meanwhile is never overwritten.
    Query insert(db_, "Insert Into Config(CName, CValue) Select :CName, :CValue "
                      "Where Not Exists (Select 1 From Config Where CName = :CName)");
    Query fill(db_, "Update Config Set CValue = :CValue Where CName = :CName And CValue Is Null");
    for (const Held &one : held_) {
      insert.bind(":CName", one.name).bind(":CValue", one.text).exec();
      fill.bind(":CName", one.name).bind(":CValue", one.text).exec();
    }
    transaction.commit();
  } catch (const std::exception &e) {
    qWarning() << "settings defaults not written:" << e.what();
  }
  // Cleared after success or failure; a default that failed to write is dropped here and inserted
  // again by the next read.
  held_.clear();
}

QString ConfigBoolText(bool value) { return value ? QStringLiteral("-1") : QStringLiteral("0"); }

bool ParseConfigBool(const QString &key, const QString &text) {
  const QString t = text.trimmed();
  if (t.compare("true", Qt::CaseInsensitive) == 0)
    return true;
  if (t.compare("false", Qt::CaseInsensitive) == 0)
    return false;
  // Other text is read as a number, and any nonzero value is true: "-1" and "1" give true, "0"
  // gives false, and "yes" throws.
  return parseNumber(key, t) != 0.0;
}

QString GetConfigStr(Db &db, const QString &name, const QString &defaultValue) {
  return readOrInsert(db, name, defaultValue);
}

int GetConfigInt(Db &db, const QString &name, int defaultValue) {
  return parseInt(name, readOrInsert(db, name, QString::number(defaultValue)));
}

double GetConfigFloat(Db &db, const QString &name, double defaultValue) {
  // Fifteen significant digits are kept, so the stored default reads back as the same value for
  // ordinary amounts.
  return parseNumber(name, readOrInsert(db, name, QString::number(defaultValue, 'g', 15)));
}

bool GetConfigBool(Db &db, const QString &name, bool defaultValue) {
  return ParseConfigBool(name, readOrInsert(db, name, ConfigBoolText(defaultValue)));
}

int ReadConfigInt(Db &db, const QString &name, int defaultValue) {
  const std::optional<QString> text = storedText(db, name);
  // A missing key returns the default and writes nothing; a stored text must still parse.
  return text ? parseInt(name, *text) : defaultValue;
}

bool ReadConfigBool(Db &db, const QString &name, bool defaultValue) {
  const std::optional<QString> text = storedText(db, name);
  return text ? ParseConfigBool(name, *text) : defaultValue;
}

void SetConfigStr(Db &db, const QString &name, const QString &value) { writeText(db, name, value); }

void SetConfigBool(Db &db, const QString &name, bool value) { writeText(db, name, ConfigBoolText(value)); }

bool IsSmallSizeSetting(const QString &name, int value) {
  static const char *const sizeWords[] = {"HEIGHT", "WIDTH", "TOP",  "BOTTOM", "RIGHT",
                                          "LEFT",   "PANEL", "GRID", "FORM"};
  // Values of 20 and above are never skipped.
  if (value >= 20)
    return false;
  const QString upper = name.toUpper();
  // The match is on any substring of the upper-cased name: "MainFormHeight" with 5 is skipped,
  // while "PrintCount" with 5 is stored.
  for (const char *word : sizeWords)
    if (upper.contains(QLatin1String(word)))
      return true;
  return false;
}

void SetConfigInt(Db &db, const QString &name, int value) {
  // A skipped value writes nothing, so the stored value stays.
  if (IsSmallSizeSetting(name, value))
    return;
  writeText(db, name, QString::number(value));
}
