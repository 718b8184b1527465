// "压缩修复数据库" on the shop of bench/FiveYearShop.h ("--years 1|5|20", five
// without it), as the command runs it: CompactDB on the data module's
// database, the module open before and after. Its floor is the export alone,
// the same file written into a new one through the SQLCipher C API, which
// any compaction does; the rest is the making of the tables kept for speed,
// their check and the install. Prints the median of a few compactions, the
// free pages the compacted file keeps and what a VACUUM of it would take
// and give back.
#include "bench/BenchSupport.h"
#include "bench/FiveYearShop.h"
#include "data/Db.h"
#include "data/GlobalVar.h"
#include "data/Maintenance.h"
#include "data/MyDataModule.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using namespace bench;

constexpr int kRuns = 3;
const QByteArray kKey = "vadrok";
constexpr double kMegabyte = 1024.0 * 1024.0;

// The floor: the file exported into a new one, as it is, and removed.
void exportAlone(const QString &file, const QString &copy) {
  // An attached file is made only by a connection that may make its main
  // file; this one may not.
  if (QFile empty(copy); !empty.open(QIODevice::WriteOnly))
    throw std::runtime_error("cannot make the floor's copy");
  sqlite3 *db = nullptr;
  if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
    throw std::runtime_error("cannot open the shop");
  try {
    sqlite3_key(db, kKey.constData(), int(kKey.size()));
    // The shop's pages, and the copy's, are the program's size.
    const QByteArray pageSize = QByteArray::number(Db::kPageSize);
    execRaw(db, ("PRAGMA cipher_page_size = " + pageSize).constData());
    RawStatement(db, "ATTACH DATABASE :File AS floor KEY :Key")
        .text(":File", copy.toUtf8())
        .text(":Key", kKey)
        .run();
    execRaw(db, ("PRAGMA floor.cipher_page_size = " + pageSize).constData());
    RawStatement(db, "SELECT sqlcipher_export('floor')").step();
    execRaw(db, "DETACH DATABASE floor");
  } catch (...) {
    sqlite3_close(db);
    throw;
  }
  sqlite3_close(db);
  QFile::remove(copy);
}

qint64 pragma(Db &db, const char *name) {
  Query query(db, QStringLiteral("PRAGMA %1").arg(QLatin1String(name)));
  return query.next() ? query.value(0).toLongLong() : -1;
}

} // namespace

int main(int argc, char **argv) {
  const int years = YearsArgument(argc, argv);
  QCoreApplication app(argc, argv);
  ShopSession session;
  if (!session.open(CachedYearsShop(years), kShopNow, QString()))
    return 1;
  const QString file = session.home() + "data/TSYData.mdb";
  const QString floorCopy = session.home() + "data/floor.mdb";
  const double before = double(QFileInfo(file).size());
  const QString loadBefore = MachineLoad();

  Figure figure;
  for (int run = 0; run < kRuns; ++run) {
    int result = CompactInUse;
    timeAlternating(
        run, figure, [&] { exportAlone(file, floorCopy); },
        [&] { result = CompactDB(*MyDataModule, file, kKey); });
    if (result != CompactDone) {
      std::fprintf(stderr, "the compaction was refused (%d)\n", result);
      return 1;
    }
  }

  Db &db = MyDataModule->db();
  const qint64 pageSize = pragma(db, "page_size"), pages = pragma(db, "page_count");
  const qint64 freePages = pragma(db, "freelist_count");
  MyDataModule->closeLocalDB();
  const double compacted = double(QFileInfo(file).size());
  double vacuumSeconds = 0;
  {
    Db vacuumed;
    vacuumed.open(file, kKey, false);
    vacuumSeconds = secondsOf([&] { vacuumed.exec("VACUUM"); });
  }
  const double afterVacuum = double(QFileInfo(file).size());

  std::printf("%s (load before %s, after %s):\n", qPrintable(DescribeShop(SizeOfYears(years))),
              qPrintable(loadBefore), qPrintable(MachineLoad()));
  std::printf("compaction, median of %d                 %8.1f s; the export alone %.1f s (%.2fx)\n", kRuns,
              median(figure.work), median(figure.floor), median(figure.work) / median(figure.floor));
  std::printf("the file                                %8.1f MB before, %.1f MB compacted\n",
              before / kMegabyte, compacted / kMegabyte);
  std::printf("free pages kept by the compacted file   %8lld of %lld (%.1f MB)\n", freePages, pages,
              double(freePages * pageSize) / kMegabyte);
  std::printf("a VACUUM of the compacted file          %8.1f s, gives back %.1f MB\n", vacuumSeconds,
              (compacted - afterVacuum) / kMegabyte);
  return 0;
}
