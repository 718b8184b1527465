// The list grid on a big sales list: loading 100,000 rows of "Sell" into the
// grid's model, and sorting them by amount. Each figure is printed as a
// ratio to the floor of the same work on the raw database:
//   load: stepping the same statement with the SQLCipher C API and reading
//         every value of every row;
//   sort: stepping the statement ordered by the amount instead, which is
//         what sorting in the database would cost.
#include "bench/BenchSupport.h"
#include "common/GridModel.h"
#include "data/Db.h"
#include "data/Schema.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>

namespace {

using namespace bench;

constexpr int kRows = 100000;
constexpr double kLoadTarget = 2.0;

const QString kStartDt = "2024-01-01 00:00:00";
const QString kEndDt = "2024-12-31 23:59:59";
// The sales records window's statement for a period.
const QString kSalesSql = "Select * From Sell where SellDt between :StartDt and :EndDt order by ID desc";
const QString kSalesByAmountSql = "Select * From Sell where SellDt between :StartDt and :EndDt order by JinE";

struct SalesDatabase {
  QTemporaryDir dir;
  Db db;
};

SalesDatabase *sales = nullptr;

// Sale lines as the till writes them, one after the other: repeated goods, cubbies, owners and
// sellers, amounts at money precision, a member card on some lines.
void fillSales(Db &db) {
  const QStringList goods = {"手工皂", "卡通水杯", "毛绒玩具熊", "复古明信片", "银饰耳钉",
                             "帆布包", "香薰蜡烛", "手账本",     "钥匙扣",     "陶瓷小碗"};
  const QStringList owners = {"张晓梅", "李娜", "王芳", "刘洋", "陈静", "杨帆", "赵磊", "黄丽"};
  const QStringList sellers = {"无人导购", "小周", "小吴", "管理员"};
  const QStringList payments = {"现金", "储值卡", "银行卡"};
  std::mt19937 random(20240305);

  Transaction transaction(db);
  Query insert(db, "INSERT INTO Sell (SellNum, ShuLiang, JinE, SellDt, BeiZhu, Seller, WuPin, GeZi, KeHu, "
                   "WuPinNum, ZheKou, YuanDanJia, KeHuID, Pwd, HuiYuanKaHao, ZhiFuShouDuan, ChengBenJia, "
                   "ZengSongFlag) VALUES (:SellNum, :ShuLiang, :JinE, :SellDt, :BeiZhu, :Seller, :WuPin, "
                   ":GeZi, :KeHu, :WuPinNum, :ZheKou, :YuanDanJia, :KeHuID, :Pwd, :HuiYuanKaHao, "
                   ":ZhiFuShouDuan, :ChengBenJia, :ZengSongFlag)");
  for (int i = 0; i < kRows; ++i) {
    const int owner = int(random() % owners.size());
    const int quantity = 1 + int(random() % 3);
    const double price = double(random() % 20000) / 100.0 + 1;
    // In the order they were rung up, as the till writes them.
    const int second = i * (360 * 86400 / kRows) + int(random() % 60);
    insert.bind(":SellNum", i / 3)
        .bind(":ShuLiang", double(quantity))
        .bind(":JinE", std::round(price * quantity * 10) / 10)
        .bind(":SellDt",
              QDateTime(QDate(2024, 1, 1), QTime(0, 0)).addSecs(second).toString(kDbDateTimeFormat))
        .bind(":BeiZhu", i % 7 == 0 ? QString("会员价销售") : QString())
        .bind(":Seller", sellers[int(random() % sellers.size())])
        .bind(":WuPin", goods[int(random() % goods.size())] + QString::number(i % 50))
        .bind(":GeZi", QString("A%1").arg(1 + owner * 12 + int(random() % 12), 3, 10, QChar('0')))
        .bind(":KeHu", owners[owner])
        .bind(":WuPinNum", QString("69%1").arg(100000 + i % 5000))
        .bind(":ZheKou", 10.0)
        .bind(":YuanDanJia", price)
        .bind(":KeHuID", owner + 1)
        .bind(":Pwd", QString("K%1").arg(owner * 7919, 6, 16, QChar('0')))
        .bind(":HuiYuanKaHao", i % 4 == 0 ? QString("8800%1").arg(i % 300) : QString())
        .bind(":ZhiFuShouDuan", payments[int(random() % payments.size())])
        .bind(":ChengBenJia", std::round(price * 6) / 10)
        .bind(":ZengSongFlag", i % 97 == 0 ? 1 : 0)
        .exec();
  }
  transaction.commit();
}

// Steps the statement and reads every value, as any reader of the rows must.
qint64 stepRaw(Db &db, const QString &sql) {
  sqlite3_stmt *statement = nullptr;
  const QByteArray text = sql.toUtf8();
  if (sqlite3_prepare_v2(db.handle(), text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK)
    throw std::runtime_error(sqlite3_errmsg(db.handle()));
  const QByteArray start = kStartDt.toUtf8(), end = kEndDt.toUtf8();
  sqlite3_bind_text(statement, sqlite3_bind_parameter_index(statement, ":StartDt"), start.constData(),
                    int(start.size()), SQLITE_STATIC);
  sqlite3_bind_text(statement, sqlite3_bind_parameter_index(statement, ":EndDt"), end.constData(),
                    int(end.size()), SQLITE_STATIC);
  double touched = 0;
  while (sqlite3_step(statement) == SQLITE_ROW)
    touched += readRow(statement);
  sqlite3_finalize(statement);
  return qint64(touched);
}

const QList<GridModel::Binding> kPeriod = {{":StartDt", kStartDt}, {":EndDt", kEndDt}};

Figure loadFigure, sortFigure;

void BM_GridLoad(benchmark::State &state) {
  GridModel model;
  int turn = 0;
  for (auto _ : state)
    state.SetIterationTime(timeAlternating(
        turn++, loadFigure, [] { benchmark::DoNotOptimize(stepRaw(sales->db, kSalesSql)); },
        [&] { model.setQuery(sales->db, kSalesSql, kPeriod); }));
  if (model.rowCount() != kRows)
    state.SkipWithError("the grid did not load every row");
  report(state, loadFigure);
}

// One sort of the grid against one ordered statement of the database.
void BM_GridSortByAmount(benchmark::State &state) {
  GridModel model;
  model.setColumns(
      {{.field = "SellNum"}, {.field = "WuPin"}, {.field = "JinE", .kind = GridColumnKind::Money}});
  model.setQuery(sales->db, kSalesSql, kPeriod);
  const int amount = model.columnOfField("JinE");
  int turn = 0;
  for (auto _ : state) {
    const Qt::SortOrder order = turn % 2 ? Qt::DescendingOrder : Qt::AscendingOrder;
    state.SetIterationTime(timeAlternating(
        turn++, sortFigure, [] { benchmark::DoNotOptimize(stepRaw(sales->db, kSalesByAmountSql)); },
        [&] { model.sort(amount, order); }));
  }
  report(state, sortFigure);
}

BENCHMARK(BM_GridLoad)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);
BENCHMARK(BM_GridSortByAmount)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  if (!startBenchmarks(argc, argv))
    return 1;

  auto database = std::make_unique<SalesDatabase>();
  database->db.open(database->dir.filePath("bench.mdb"), "vadrok");
  CreateSchema(database->db);
  fillSales(database->db);
  sales = database.get();

  benchmark::RunSpecifiedBenchmarks();
  std::printf("\n%d sale lines in an encrypted database, against the raw C API:\n", kRows);
  printFigure("load into the grid", loadFigure, kLoadTarget, 0, "stepping the statement");
  std::printf("%-46s median %8.3f ms = %5.2fx stepping it ORDER BY JinE (%.3f ms)\n",
              "sort the grid by amount", median(sortFigure.work) * 1e3,
              median(sortFigure.work) / median(sortFigure.floor), median(sortFigure.floor) * 1e3);
  benchmark::Shutdown();
  sales = nullptr;
  return 0;
}
