#pragma once
// The label queue: every operator queues labels for goods items in TiaoMaTab
// (his rows told apart by UID, his Users.ID as text) and prints them later in
// one go. The operator is always an argument: the session is the main
// thread's, and an import queues labels on a worker.
// Each label has two fixed-width text lines, counted in GBK bytes so that
// they line up in a monospaced font, and the goods number as its code.

#include <QList>
#include <QString>

#include <limits>

class Db;

// The goods item a label is made for. Named fields, so a caller cannot pass
// the goods number where the cubby number belongs.
struct TiaoMaGoods {
  QString name;   // goods name
  QString price;  // price text, brought to the money format on the label
  QString number; // goods number; the label's barcode
  QString cubby;  // cubby number
};

// One queued label.
struct LabelRow {
  QString top;    // BTop
  QString bottom; // BBottom
  QString code;   // BCode, the goods number

  bool operator==(const LabelRow &) const = default;
};

// Top line: a name of at most 11 bytes left-aligned in 12 columns, then the
// cubby number right-aligned in 4; a longer name is followed by one blank and
// the cubby number. Nothing is ever cut.
QString LabelTopLine(const QString &name, const QString &cubby);

// Bottom line: a number of at most 7 bytes left-aligned in 8 columns, then
// the price text right-aligned in 8; a longer number is followed by one blank
// and the price text.
QString LabelBottomLine(const QString &number, const QString &priceText);

// The price as labels show it: "￥" (translated) and the price in the money
// format.
QString LabelPriceText(Db &db, const QString &price);

// Queues the labels of one goods item in the queue of the operator userId:
// quantity rounded half up (2.5 gives 3 labels, 2.4 gives 2).
void AddTiaoMa(Db &db, const QString &userId, const TiaoMaGoods &goods, double quantity);

// Builds both lines and queues count labels, or a single one when the
// setting PrintLeiXing asks for one label per goods line.
void AddTiaoMaN(Db &db, const QString &userId, const TiaoMaGoods &goods, int count);

// Queues count copies of the label for the operator userId; a count of 0 or
// less queues nothing. A failing insert stops the loop and its DbError
// reaches the caller; the labels queued before it stay unless the caller
// rolls back its own transaction.
void InsertTiaoMa(Db &db, const QString &userId, const LabelRow &label, int count);

// The operator's queued labels, oldest first, and the ID of the last one.
struct TiaoMaQueueRows {
  QList<LabelRow> labels;
  qint64 lastId = 0;
};
TiaoMaQueueRows ReadTiaoMaQueue(Db &db, const QString &userId);

// Removes the operator's queued labels up to the given ID. IDs only grow, so
// labels queued after a print job was read (by a window still working behind
// the preview) are kept for the next one.
void ClearTiaoMaQueue(Db &db, const QString &userId, qint64 upToId = std::numeric_limits<qint64>::max());
