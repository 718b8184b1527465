#pragma once
// Work that opening a database may do once over years of rows: a version
// that keeps a new table of sums or of search pieces fills it, and the
// planner's statistics of a grown table are counted again. On a large shop
// that takes from seconds to a minute before the login window shows, so it
// tells the operator through the notice the start-up installs (its progress
// window): a program that seems hung is ended, and ending it half-way only
// rolls the work back to begin again at the next start.

#include <QString>
#include <QtGlobal>

#include <functional>

class Db;

// What the progress window says meanwhile: the upgrade's own text.
inline const QString kOpeningWorkText = QStringLiteral("正在升级数据库，请稍等。。。");

// From this many rows to read, the work is told.
inline constexpr qint64 kOpeningWorkToldFromRows = 100000;

// Called with the text when such work begins and with an empty text when it
// has ended; without one (tests, tools) the work is silent.
using OpeningNotice = std::function<void(const QString &text)>;
void SetOpeningNotice(OpeningNotice notice);

// About how many rows the table holds: its largest row id, read through
// the table's own key.
qint64 ApproximateRows(Db &db, const QString &table);

// Tells the work while it lives, when it reads at least
// kOpeningWorkToldFromRows rows.
class OpeningWork {
public:
  explicit OpeningWork(qint64 rowsToRead);
  ~OpeningWork();
  OpeningWork(const OpeningWork &) = delete;
  OpeningWork &operator=(const OpeningWork &) = delete;

private:
  bool told_ = false;
};
