#pragma once
// Imports that take a while run on a worker thread behind the progress window
// (Form_ImportProgress.h), so the window thread stays free: the window
// repaints and moves, and the operator can cancel. The window is modal, so
// the rest of the program waits for the import.
//
// A command's road:
//   try {
//     const WorkbookImportResult result = RunImportOnWorker(parent, {QStringLiteral("导入格主信息")},
//         [&](Db &db, const ImportWorkerProgress &progress) {
//           return ImportKeHuExcel(db, file, {progress.report, progress.cancel});
//         });
//     if (result.cancelled) ShowTiShi(kImportCancelled); ...
//   } catch (const std::exception &) {
//     ShowTiShiIcon(the command's own message, TiShi_IconError);
//   }
//
// The work gets a connection of its own to the data module's database, opened
// and closed on the worker: a connection is never shared between threads, and
// the window thread keeps the data module's. The work touches no widget and
// shows no prompt. What it throws is caught on the worker and thrown again
// from RunImportOnWorker on the window thread, once the window has closed.

#include <QString>

#include <atomic>
#include <functional>
#include <optional>
#include <type_traits>

class Db;
class QWidget;

// What the work is given besides its connection; the fields of an import's
// own progress (WorkbookImportProgress) take them as they are.
struct ImportWorkerProgress {
  // Rows done of about total, called on the worker as often as it likes; the
  // window is told a few times a second.
  std::function<void(int done, int total)> report;
  // Set from the window thread once the operator cancels.
  const std::atomic<bool> *cancel = nullptr;
};

struct ImportWindowTexts {
  QString caption;                                     // the command's, e.g. "导入格主信息"
  QString waiting = QStringLiteral("正在读取工作簿…"); // until the work first reports
};

// What a command says after the operator cancelled and the import rolled back.
inline const QString kImportCancelled = QStringLiteral("已取消导入，没有导入任何数据。");

using ImportWork = std::function<void(Db &db, const ImportWorkerProgress &progress)>;

// Runs the work on a worker behind the progress window and returns once it
// has ended and the window has closed; rethrows what the work threw.
void RunImportWork(QWidget *parent, const ImportWindowTexts &texts, const ImportWork &work);

// The same, handing back what the work returns.
template <class Work> auto RunImportOnWorker(QWidget *parent, const ImportWindowTexts &texts, Work &&work) {
  using Result = std::invoke_result_t<Work &, Db &, const ImportWorkerProgress &>;
  if constexpr (std::is_void_v<Result>) {
    RunImportWork(parent, texts, work);
  } else {
    std::optional<Result> result;
    RunImportWork(parent, texts,
                  [&](Db &db, const ImportWorkerProgress &progress) { result.emplace(work(db, progress)); });
    return std::move(*result);
  }
}
