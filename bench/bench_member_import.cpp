// The member import of a workbook of 5,000 members into a shop of 100,000
// goods and 1,000,000 stored sale rows (BenchShop.h): ImportHuiYuanExcel
// reads the workbook, checks each row's card and category, stores it in a
// savepoint of the one transaction, and writes the workbook again with each
// row's result. It prints rows per second (target: at least 2,000) and its
// ratio to the raw floor: the same card and category lookups and inserts,
// prepared and stepped through the SQLCipher C API in one transaction with
// a savepoint per row, without the workbook. Each iteration runs the floor
// and the import one after the other (in turns first), each on card numbers
// of its own removed again afterwards (untimed).
#include "bench/BenchShop.h"
#include "bench/BenchSupport.h"
#include "data/Clock.h"
#include "data/Db.h"
#include "data/ShopSettings.h"
#include "members/HuiYuanWorkbooks.h"
#include "workbooks/XlsxWorkbook.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

using namespace bench;

constexpr int kMembers = 5000;
constexpr double kTargetRowsPerSecond = 2000;

struct Shop {
  QTemporaryDir dir;
  Db db;
  QString workbook; // the members to import, copied for every run
};
Shop *shop = nullptr;

QString card(const char *prefix, int i) {
  return QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i, 6, 10, QChar('0'));
}

void writeMembers(const QString &path) {
  XlsxWorkbook book;
  XlsxWorkbookSheet &sheet = book.addSheet(kHuiYuanSheet);
  const QStringList headings = {"会员分类", "姓名", "性别", "会员卡号", "积分", "储值",
                                "手机",     "电话", "生日", "备注",     "QQ",   "导入结果"};
  for (int c = 0; c < headings.size(); ++c)
    sheet.setText(1, c + 1, headings[c]);
  for (int i = 0; i < kMembers; ++i) {
    const int row = i + 2;
    sheet.setText(row, 1, QStringLiteral("[1]会员分类"));
    sheet.setText(row, 2, QStringLiteral("会员%1").arg(i));
    sheet.setText(row, 3, i % 2 ? QStringLiteral("女") : QStringLiteral("男"));
    sheet.setText(row, 4, card("W", i));
    sheet.setCell(row, 5, WorkbookCellFor(double(i % 100)));
    sheet.setCell(row, 6, WorkbookCellFor(double(i % 500)));
    sheet.setText(row, 7, QStringLiteral("139%1").arg(i, 8, 10, QChar('0')));
    sheet.setCell(row, 9,
                  WorkbookCellFor(QDateTime(QDate(1980 + i % 30, 1 + i % 12, 1 + i % 28), QTime(0, 0))));
    sheet.setText(row, 10, QStringLiteral("批量导入"));
  }
  book.save(path);
}

void removeMembers(const char *prefix) {
  Query remove(shop->db, "DELETE FROM HuiYuan WHERE CID LIKE :Prefix");
  remove.bind(":Prefix", QLatin1String(prefix) + QLatin1Char('%')).exec();
}

void importFloor(sqlite3 *db) {
  execRaw(db, "BEGIN IMMEDIATE");
  {
    RawStatement findCard(db, "Select ID from HuiYuan Where CID = :CID");
    RawStatement findCategory(db, "SELECT 1 FROM HuiYuanFenLei WHERE ID = :ID");
    RawStatement insert(
        db, "INSERT INTO HuiYuan (PID, Name, Sex, CID, JiFen, ChuZhi, Mobile, Phone, HBirthday, "
            "TiXing, CrteateDt, LastUseDt, PWD, Flag, Checked, BeiZhu, QQ, RiLi) VALUES (1, :Name, "
            ":Sex, :CID, :JiFen, :ChuZhi, :Mobile, '', :HBirthday, :TiXing, :Now, :Now, 'FE5E74C0', "
            "0, -1, :BeiZhu, '', :RiLi)");
    const QByteArray yes = QStringLiteral("是").toUtf8(), remark = QStringLiteral("批量导入").toUtf8(),
                     solar = QStringLiteral("阳历").toUtf8();
    for (int i = 0; i < kMembers; ++i) {
      execRaw(db, "SAVEPOINT row");
      const QByteArray cid = card("F", i).toUtf8();
      findCard.text(":CID", cid);
      const bool taken = findCard.step();
      sqlite3_reset(findCard.get());
      findCategory.integer(":ID", 1);
      benchmark::DoNotOptimize(findCategory.step());
      sqlite3_reset(findCategory.get());
      if (!taken)
        insert.text(":Name", QStringLiteral("会员%1").arg(i).toUtf8())
            .text(":Sex", QStringLiteral("男").toUtf8())
            .text(":CID", cid)
            .real(":JiFen", i % 100)
            .real(":ChuZhi", i % 500)
            .text(":Mobile", QByteArray::number(13900000000LL + i))
            .text(":HBirthday", "1990-01-01 00:00:00")
            .text(":TiXing", yes)
            .text(":Now", "2024-05-01 10:30:00")
            .text(":BeiZhu", remark)
            .text(":RiLi", solar)
            .run();
      execRaw(db, "RELEASE row");
    }
  }
  execRaw(db, "COMMIT");
}

Figure importFigure;

void BM_ImportMembers(benchmark::State &state) {
  int iteration = 0;
  for (auto _ : state) {
    const QString copy = shop->dir.filePath("会员.xlsx");
    QFile::remove(copy);
    QFile::copy(shop->workbook, copy);
    int result = 0;
    state.SetIterationTime(timeAlternating(
        iteration++, importFigure, [] { importFloor(shop->db.handle()); },
        [&] { result = ImportHuiYuanExcel(shop->db, copy).result; }));
    if (result != 1)
      state.SkipWithError("the import did not take every row");
    removeMembers("F");
    removeMembers("W");
  }
  report(state, importFigure);
  state.counters["rows_per_s"] = kMembers / median(importFigure.work);
}

BENCHMARK(BM_ImportMembers)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;

  auto work = std::make_unique<Shop>();
  OpenShopCopy(work->dir.path(), work->db);
  work->workbook = work->dir.filePath("members.xlsx");
  writeMembers(work->workbook);
  shop = work.get();
  ChangeSettings([&](ShopSettings &s) { s.MoneyFormat = "0.#"; });

  benchmark::RunSpecifiedBenchmarks();
  if (!importFigure.work.empty()) {
    const double workSeconds = median(importFigure.work), floorSeconds = median(importFigure.floor);
    const double rows = kMembers / workSeconds;
    std::printf(
        "\n%d members into %d goods and %d sale rows: median %.0f ms, %.0f rows/s (target at least %.0f: "
        "%s); %.2fx the raw floor (%.0f ms, without the workbook)\n",
        kMembers, ShopGoods(), ShopSellRows(), workSeconds * 1e3, rows, kTargetRowsPerSecond,
        rows >= kTargetRowsPerSecond ? "met" : "MISSED", workSeconds / floorSeconds, floorSeconds * 1e3);
  }
  benchmark::Shutdown();
  shop = nullptr;
  return 0;
}
