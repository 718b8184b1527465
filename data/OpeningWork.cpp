#include "data/OpeningWork.h"

#include "data/Db.h"

#include <QDebug>

namespace {

OpeningNotice &notice() {
  static OpeningNotice installed;
  return installed;
}

void tell(const QString &text) noexcept {
  if (!notice())
    return;
  try {
    notice()(text);
  } catch (const std::exception &e) {
    // The work goes on whether or not it could be told.
    qWarning() << "opening work notice:" << e.what();
  }
}

} // namespace

void SetOpeningNotice(OpeningNotice installed) { notice() = std::move(installed); }

qint64 ApproximateRows(Db &db, const QString &table) {
  Query query(db, "SELECT max(rowid) FROM \"" + QString(table).replace('"', QStringLiteral("\"\"")) + '"');
  return query.next() ? query.value(0).toLongLong() : 0;
}

OpeningWork::OpeningWork(qint64 rowsToRead) : told_(rowsToRead >= kOpeningWorkToldFromRows) {
  if (told_)
    tell(kOpeningWorkText);
}

OpeningWork::~OpeningWork() {
  if (told_)
    tell(QString());
}
