// The list grid on a big sales list: loading 100,000 rows of "Sell" into the
// grid's model, and sorting them by amount. Each figure is printed as a
// ratio to the floor of the same work on the raw database:
//   load: stepping the same statement with the SQLCipher C API and reading
//         every value of every row;
//   sort: stepping the statement ordered by the amount instead, which is
//         what sorting in the database would cost.
#include "common/GridModel.h"
#include "data/Db.h"
#include "data/Schema.h"

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>

namespace {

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

// Sale lines as the till writes them: repeated goods, cubbies, owners and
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
    const int second = int(random() % (360 * 86400));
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
  qint64 touched = 0;
  double sum = 0;
  const int columns = sqlite3_column_count(statement);
  while (sqlite3_step(statement) == SQLITE_ROW) {
    for (int c = 0; c < columns; ++c) {
      switch (sqlite3_column_type(statement, c)) {
      case SQLITE_INTEGER:
        touched += sqlite3_column_int64(statement, c);
        break;
      case SQLITE_FLOAT:
        sum += sqlite3_column_double(statement, c);
        break;
      case SQLITE_TEXT:
        touched += sqlite3_column_bytes(statement, c) + sqlite3_column_text(statement, c)[0];
        break;
      default:
        break;
      }
    }
  }
  sqlite3_finalize(statement);
  benchmark::DoNotOptimize(sum);
  return touched;
}

const QList<GridModel::Binding> kPeriod = {{":StartDt", kStartDt}, {":EndDt", kEndDt}};

template <typename Work> double secondsOf(Work &&work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each iteration does the work and its floor one after the other, so a busy
// machine slows both alike and the ratio holds. The benchmark's time is the
// grid's alone.
void reportFloor(benchmark::State &state, double workSeconds, double floorSeconds) {
  state.counters["floor_ms"] = floorSeconds / double(state.iterations()) * 1e3;
  state.counters["x_floor"] = workSeconds / floorSeconds;
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_GridLoad(benchmark::State &state) {
  GridModel model;
  double work = 0, floor = 0;
  for (auto _ : state) {
    floor += secondsOf([] { benchmark::DoNotOptimize(stepRaw(sales->db, kSalesSql)); });
    const double seconds = secondsOf([&] { model.setQuery(sales->db, kSalesSql, kPeriod); });
    state.SetIterationTime(seconds);
    work += seconds;
  }
  if (model.rowCount() != kRows)
    state.SkipWithError("the grid did not load every row");
  reportFloor(state, work, floor);
}

void BM_GridSortByAmount(benchmark::State &state) {
  constexpr int kSortsPerIteration = 10;
  GridModel model;
  model.setColumns(
      {{.field = "SellNum"}, {.field = "WuPin"}, {.field = "JinE", .kind = GridColumnKind::Money}});
  model.setQuery(sales->db, kSalesSql, kPeriod);
  const int amount = model.columnOfField("JinE");
  double work = 0, floor = 0;
  for (auto _ : state) {
    floor += secondsOf([] { benchmark::DoNotOptimize(stepRaw(sales->db, kSalesByAmountSql)); });
    const double seconds = secondsOf([&] {
                             for (int i = 0; i < kSortsPerIteration; ++i)
                               model.sort(amount, i % 2 ? Qt::DescendingOrder : Qt::AscendingOrder);
                           }) /
                           kSortsPerIteration;
    state.SetIterationTime(seconds);
    work += seconds;
  }
  reportFloor(state, work, floor);
}

BENCHMARK(BM_GridLoad)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(6);
BENCHMARK(BM_GridSortByAmount)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(6);

// The console report, keeping each benchmark's time and floor for the summary.
class FloorReporter : public benchmark::ConsoleReporter {
public:
  struct Figure {
    double ms = 0;
    double floorMs = 0;
    double ratio = 0;
  };

  void ReportRuns(const std::vector<Run> &runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run &run : runs) {
      if (run.run_type != Run::RT_Iteration || !run.counters.count("x_floor"))
        continue;
      figures_[run.run_name.function_name] = {run.GetAdjustedRealTime(), run.counters.at("floor_ms").value,
                                              run.counters.at("x_floor").value};
    }
  }

  const Figure *figure(const std::string &name) const {
    const auto found = figures_.find(name);
    return found == figures_.end() ? nullptr : &found->second;
  }

private:
  std::map<std::string, Figure> figures_;
};

void printFigure(const FloorReporter &report, const char *what, const std::string &name,
                 const char *floorWork, double target) {
  const FloorReporter::Figure *figure = report.figure(name);
  if (!figure)
    return;
  std::printf("%-28s %8.1f ms = %5.2fx %s (%.1f ms)", what, figure->ms, figure->ratio, floorWork,
              figure->floorMs);
  if (target > 0)
    std::printf("; target under %.1fx: %s", target, figure->ratio < target ? "met" : "MISSED");
  std::printf("\n");
}

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;

  auto database = std::make_unique<SalesDatabase>();
  database->db.open(database->dir.filePath("bench.mdb"), "vadrok");
  CreateSchema(database->db);
  fillSales(database->db);
  sales = database.get();

  FloorReporter report;
  benchmark::RunSpecifiedBenchmarks(&report);
  std::printf("\n%d sale lines in an encrypted database, against the raw C API:\n", kRows);
  printFigure(report, "load into the grid", "BM_GridLoad", "stepping the statement", kLoadTarget);
  printFigure(report, "sort the grid by amount", "BM_GridSortByAmount", "stepping it ORDER BY JinE", 0);
  benchmark::Shutdown();
  sales = nullptr;
  return 0;
}
