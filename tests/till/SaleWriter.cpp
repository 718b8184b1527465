// Rings up and saves five-line cash sales on the database named by the first
// argument, as the operator whose Users.ID is the second, and kills itself
// with SIGKILL the number of microseconds given by the third after it has
// opened the database: a till that loses its power at a moment nobody chose,
// in the middle of whatever it was doing. Reports each saved sale
// ("s <number>") on stdout.
#include "data/Db.h"
#include "data/Session.h"
#include "data/ShopSettings.h"
#include "till/SaleLines.h"
#include "till/SaleNumbers.h"
#include "till/SaveSell.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <exception>
#include <thread>

#include <unistd.h>

int main(int argc, char **argv) {
  if (argc < 4)
    return 2;
  try {
    Db db;
    db.open(QString::fromLocal8Bit(argv[1]), "vadrok", false);
    CurrentSession().userId = QString::fromLocal8Bit(argv[2]);
    CurrentSession().userName = "writer" + CurrentSession().userId;
    ChangeSettings([&](ShopSettings &s) {
      s.MoneyFormat = "0.#";
      s.ZiDongSheLing = true;
    });
    // A till that opens discards the lines a killed one left behind.
    ClearSellTemp(db);

    const std::chrono::microseconds lifetime(std::atoll(argv[3]));
    std::thread([lifetime] {
      std::this_thread::sleep_for(lifetime);
      kill(getpid(), SIGKILL);
    }).detach();

    for (;;) {
      TillSale sale;
      sale.seller = CurrentSession().userName;
      sale.sellNum = GetNextSellNum(db);
      for (const char *num : {"G1", "G2", "G3", "G4", "G5"})
        AddWuPinToSell(db, num, sale);
      const SellDue due = PrepareCheckout(db, sale);
      const SavedSell saved = SaveSell(db, sale, due, SellPayment{kZhiFuXianJin, due.total, 0});
      std::printf("s %lld\n", static_cast<long long>(saved.sellNum));
      std::fflush(stdout);
    }
  } catch (const std::exception &e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
