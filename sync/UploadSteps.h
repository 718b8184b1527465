#pragma once
// The upload of the shop's rows to the online-query server: the tables in
// their order with their field lists, one table's step (its new rows, then
// its changed rows, at most 1000 each per pass), the deletion journal's step
// and the upload again. The upload thread (sync/SyncData.h) runs them; they
// are plain functions over a local connection and a RemoteServer, so tests
// run them directly.
//
// A pass:
//   for (const UploadTable &table : UploadTables(options))
//     if (UploadTableStep(context, table) != StepResult::Done) ...;
//   UploadDeleteRecords(context);
//
// Rules that keep the server and the shop equal:
//   - a row is marked uploaded (Flag 1) only after the server confirmed it,
//     and only while it still holds what was sent: a row changed during its
//     upload keeps its flag and goes again;
//   - no local read or transaction is held across a network call;
//   - a RemoteError that ends the pass (connection lost, time-out,
//     cancellation) ends it for every table, the journal included;
//   - a journal row is deleted only after the server confirmed its deletion;
//   - a batch's calls go without waiting for each answer (a few dozen on
//     their way at once, RemoteServer::callEach); a stop, a refusal or a
//     broken connection may leave some of them done on the server but not
//     marked here, and every server write is idempotent, so they simply go
//     again.

#include "sync/RemoteServer.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class JobConnection;

// The five switches of the upload (settings "CheckBox_Sync...").
struct UploadOptions {
  bool huiYuan = true;
  bool chongZhiJiLu = true;
  bool jieSuanXSK = true;
  bool shangHuoCheHuo = true;
  bool zhangWu = true;
};

// One uploaded table.
struct UploadTable {
  QString name;               // the local table, e.g. "Sell"
  QString extraCondition;     // "State = 0" for members, else empty
  QStringList fields;         // the field list in parameter order
  QStringList constantOne;    // fields sent as the constant 1 (Flag)
  QStringList constantZero;   // fields sent as the constant 0
  QString updateFunction;     // "update_Sell_1" or "Update_KeHu_1"
  QString insertFunction;     // "insert_Sell_1"
  // Status texts: start of new rows, start of changed rows, progress prefix
  // of new and of changed rows, completion (may be empty), error.
  QString startNew, startChanged, progressNew, progressChanged, done, error;
};

// The uploaded tables in the order of a pass (alphabetical, the journal
// apart), without those the options switch off.
QList<UploadTable> UploadTables(const UploadOptions &options);
// The tables the poll counts, in its order (the journal apart).
QList<UploadTable> PolledTables(const UploadOptions &options);

// What a step came to.
enum class StepResult {
  Done,    // everything that could go went (rows the server refused stay)
  Stopped, // a stop or pause request ended it between rows
  Failed,  // the step failed: its error text was shown, the pass ends
};

struct UploadContext {
  JobConnection &local;
  RemoteServer &remote;
  QString bianHao;                          // the shop number
  std::function<bool()> stopRequested;      // tested between rows
  std::function<void(const QString &)> status; // the status text
};

// The remote table of a local one: "ORV_" + shop number + "_" + table.
QString RemoteTableName(const QString &bianHao, const QString &table);

// The rows waiting in a table (Flag < 1, with its extra condition).
int WaitingRows(JobConnection &local, const UploadTable &table);
// The rows of the deletion journal.
int WaitingDeletions(JobConnection &local);

// One table: its new rows through the insert function, then its changed
// rows through the update function, at most 1000 each. Throws RemoteError
// when the pass must end (endsThePass()).
StepResult UploadTableStep(UploadContext &context, const UploadTable &table);

// The deletion journal: each journal row's IDs (one trailing comma
// dropped) through deleteByIDs; a row the server confirmed is deleted.
// Throws RemoteError when the pass must end.
StepResult UploadDeleteRecords(UploadContext &context);

// The upload again: the local flags back to 0 (dated tables from beginDt
// on), then deleteAll on the server for the shop, then the journal emptied,
// each step only after the one before succeeded (so a failure leaves rows
// to be sent again, never rows marked uploaded that the server lost).
// Throws RemoteError, or DbError for the local steps.
void ReUploadAll(UploadContext &context, const QDateTime &beginDt);
