#pragma once
// The settings store: one row of Config per key, the value as text. A key
// that is missing is inserted with the caller's default on first read.
// Booleans are stored as "-1" and "0".

#include <QString>

#include <stdexcept>

class Db;

// A stored value that does not read as the number the caller asked for.
class ConversionError : public std::runtime_error {
public:
  ConversionError(const QString &key, const QString &value);
};

QString GetConfigStr(Db &db, const QString &name, const QString &defaultValue);
int GetConfigInt(Db &db, const QString &name, int defaultValue);
double GetConfigFloat(Db &db, const QString &name, double defaultValue);
bool GetConfigBool(Db &db, const QString &name, bool defaultValue);

void SetConfigStr(Db &db, const QString &name, const QString &value);
void SetConfigBool(Db &db, const QString &name, bool value);
// Never stores a size or position below 20 (keys naming a height, width,
// edge, panel, grid or form); reports a failure as "保存参数失败~" and goes on.
void SetConfigInt(Db &db, const QString &name, int value);

// Whether SetConfigInt would skip this value.
bool IsSmallSizeSetting(const QString &name, int value);

// Text forms used by the store.
QString ConfigBoolText(bool value);
bool ParseConfigBool(const QString &key, const QString &text);
