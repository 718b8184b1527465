#pragma once
// The settings store: one row of Config per key, the value as text. A key
// that is missing is inserted with the caller's default on first read.
// Booleans are stored as "-1" and "0".

#include "data/OperationError.h"

#include <QList>
#include <QString>

#include <stdexcept>

class Db;

// A stored value that does not read as the number the caller asked for.
class ConversionError : public OperationError {
public:
  ConversionError(const QString &key, const QString &value);
};

QString GetConfigStr(Db &db, const QString &name, const QString &defaultValue);
int GetConfigInt(Db &db, const QString &name, int defaultValue);
double GetConfigFloat(Db &db, const QString &name, double defaultValue);
bool GetConfigBool(Db &db, const QString &name, bool defaultValue);

// Read as the above, but a missing key (or a NULL value) reads as the
// default and stays missing: a window's layout read when it opens writes
// nothing the operator did not change, and waits for no disk.
int ReadConfigInt(Db &db, const QString &name, int defaultValue);
bool ReadConfigBool(Db &db, const QString &name, bool defaultValue);

void SetConfigStr(Db &db, const QString &name, const QString &value);
void SetConfigBool(Db &db, const QString &name, bool value);
// Never stores a size or position below 20 (keys naming a height, width,
// edge, panel, grid or form). A failure throws, as the other writes do.
void SetConfigInt(Db &db, const QString &name, int value);

// Whether SetConfigInt would skip this value.
bool IsSmallSizeSetting(const QString &name, int value);

// While one is alive on the thread, the defaults that reads of missing keys
// of its database would insert are held instead, and written together in
// one transaction when it ends (or write() is called): a window that reads a
// dozen sizes the first time it opens then waits for one commit to reach the
// disk, not for a dozen. A held default reads back as held; a value stored
// meanwhile wins over it. One opened inside another on the same database
// leaves the holding to the outer one. Writing never throws: a default that
// cannot be written is logged and inserted again by the next read.
class HeldConfigDefaults {
public:
  explicit HeldConfigDefaults(Db &db);
  ~HeldConfigDefaults();
  HeldConfigDefaults(const HeldConfigDefaults &) = delete;
  HeldConfigDefaults &operator=(const HeldConfigDefaults &) = delete;

  void write();

  // The one holding the defaults of db on this thread, or nullptr.
  static HeldConfigDefaults *holding(Db &db);
  // The value a read of the missing key gives: the default held first.
  QString hold(const QString &name, const QString &defaultText);

private:
  struct Held {
    QString name;
    QString text;
  };
  Db &db_;
  HeldConfigDefaults *outer_;
  bool holds_; // false when an outer one holds for the same database
  QList<Held> held_;
};

// Text forms used by the store.
QString ConfigBoolText(bool value);
bool ParseConfigBool(const QString &key, const QString &text);
