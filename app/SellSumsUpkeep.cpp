#include "app/SellSumsUpkeep.h"

#include "data/Db.h"
#include "data/MyDataModule.h"
#include "data/SellSums.h"

#include <QApplication>
#include <QDebug>
#include <QTimer>

bool BringSellSumsUpToDateWhenIdle(Db &db) {
  if (QApplication::activeModalWidget() || QApplication::activePopupWidget() || db.inTransaction())
    return false;
  try {
    BringSellSumsUpToDate(db);
  } catch (const std::exception &e) {
    qWarning() << "sale sums not brought up to date:" << e.what();
  }
  return true;
}

SellSumsUpkeep::SellSumsUpkeep(QObject *parent) : QObject(parent) {
  auto *timer = new QTimer(this);
  connect(timer, &QTimer::timeout, this, [] {
    if (MyDataModule)
      BringSellSumsUpToDateWhenIdle(MyDataModule->db());
  });
  timer->start(kIntervalMs);
}
