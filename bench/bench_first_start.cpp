// The first start of this version on a shop whose file has none of the
// tables kept for speed (the sums of the sale lines, the goods search's
// pieces, the log's count), as a shop's file of an older version opens: the
// work that makes them, run as the program's opening runs it
// (CreateSchemaIndexes on the database opened as the program opens it), in a
// process of its own so that its peak memory is the program's. On the shop
// of bench/FiveYearShop.h ("--years 1|5|20", five without it); the twenty
// years must take at most a minute and stay under 300 MB. Prints the time of
// each kept table's making, the whole, and the process's peak memory, with
// the machine's load.
#include "bench/BenchSupport.h"
#include "bench/FiveYearShop.h"
#include "data/Db.h"
#include "data/GoodsGrams.h"
#include "data/RiZhiCount.h"
#include "data/Schema.h"
#include "data/SellSums.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

namespace {

using namespace bench;

constexpr double kTargetSeconds = 60;
constexpr double kTargetMegabytes = 300;
const char *const kOpenArgument = "--open-without-kept-tables";

// The peak of the process's own memory since it started the program
// (VmHWM). Not getrusage's ru_maxrss: a process keeps there the peak of the
// process it was forked from, here the benchmark's own after it dropped
// the kept tables of its copy, about 200 MB.
double peakMegabytes() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (status.open(QIODevice::ReadOnly))
    for (const QByteArray &line : status.readAll().split('\n'))
      if (line.startsWith("VmHWM:"))
        return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024; // kilobytes
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024;
}

// The child: opens the file and makes what it lacks; prints the seconds of
// the sums, the pieces, the whole, and the peak memory.
int openAndMake(const QString &path) {
  Db db;
  db.open(path, "vadrok");
  double sums = 0, grams = 0;
  const double whole = secondsOf([&] {
    sums = secondsOf([&] { EnsureSellSums(db); });
    grams = secondsOf([&] { EnsureGoodsGrams(db); });
    CreateSchemaIndexes(db);
  });
  std::printf("%.3f %.3f %.3f %.1f\n", sums, grams, whole, peakMegabytes());
  return 0;
}

} // namespace

int main(int argc, char **argv) {
  if (argc == 3 && QByteArray(argv[1]) == kOpenArgument) {
    QCoreApplication app(argc, argv);
    return openAndMake(QString::fromLocal8Bit(argv[2]));
  }
  const int years = YearsArgument(argc, argv);
  QCoreApplication app(argc, argv);
  const QString cached = CachedYearsShop(years);
  QTemporaryDir dir;
  const QString copy = dir.filePath("TSYData.mdb");
  if (!QFile::copy(cached, copy)) {
    std::fprintf(stderr, "cannot copy the shop database\n");
    return 1;
  }
  {
    Db db;
    db.open(copy, "vadrok");
    DropSellSums(db);
    DropGoodsGrams(db);
    DropRiZhiCount(db);
    db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
  }
  const QString before = MachineLoad();
  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kOpenArgument), copy});
  if (!child.waitForFinished(20 * 60 * 1000) || child.exitCode() != 0) {
    std::fprintf(stderr, "the opening did not finish\n");
    return 1;
  }
  const QStringList figures = QString::fromLatin1(child.readAllStandardOutput()).simplified().split(' ');
  if (figures.size() != 4) {
    std::fprintf(stderr, "the opening said nothing of its figures\n");
    return 1;
  }
  const double sums = figures[0].toDouble(), grams = figures[1].toDouble(), whole = figures[2].toDouble();
  const double megabytes = figures[3].toDouble();
  std::printf("%s (load before %s, after %s):\n", qPrintable(DescribeShop(SizeOfYears(years))),
              qPrintable(before), qPrintable(MachineLoad()));
  std::printf("first start without the kept tables     %8.1f s (sums of the sale lines %.1f s, goods search "
              "pieces %.1f s); target at most %.0f s: %s\n",
              whole, sums, grams, kTargetSeconds, whole <= kTargetSeconds ? "met" : "MISSED");
  std::printf("its peak memory                         %8.0f MB; target under %.0f MB: %s\n", megabytes,
              kTargetMegabytes, megabytes < kTargetMegabytes ? "met" : "MISSED");
  return 0;
}
