#pragma once
// The member windows on a real database behind the data module, the
// operator logged in with every right, the clock held still and every
// message answered by script.
#include "data/Clock.h"
#include "data/Db.h"
#include "data/GlobalVar.h"
#include "data/MyDataModule.h"
#include "data/RightsTree.h"
#include "tests/members/MemberRows.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestHome.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out) { *out << '"' << text.toStdString() << '"'; }

class MemberWindowFixture : public ::testing::Test {
protected:
  void SetUp() override {
    SetClockForTesting([] { return QDateTime(QDate(2024, 5, 1), QTime(10, 30, 0)); });
    module = std::make_unique<TMyDataModule>(ResolveAppPath());
    MyDataModule = module.get();
    ASSERT_TRUE(module->DataModuleCreate());
    CurUserID = QStringLiteral("1");
    CurUserName = QStringLiteral("管理员");
    CurQuanXian = AllRightsString();
    CurHostID = QStringLiteral("LocalHost");
    UserIniName.clear();
    MoneyFormat = QStringLiteral("0.#");
    MoneyDisplayFormat = QStringLiteral("￥0.#");
    HuiYuanYouHui = 0;
    JiFenRate = 1;
  }

  void TearDown() override {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetClockForTesting(nullptr);
    CurQuanXian.clear();
    HuiYuanYouHui = 0;
    JiFenRate = 0;
    MyDataModule = nullptr;
    module.reset();
  }

  Db &db() { return module->db(); }

  qint64 addCategory(const QString &name, qint64 pid = 1,
                     const QString &jiaGeField = QStringLiteral("DanJia"), double zheKou = 10) {
    return InsertHuiYuanFenLei(db(), name, pid, jiaGeField, zheKou);
  }

  qint64 addMember(const QString &card, qint64 category, double chuZhi = 0, double jiFen = 0, int state = 0,
                   const QString &name = QStringLiteral("李娜")) {
    return InsertHuiYuan(db(), {card, name, category, chuZhi, jiFen, state});
  }

  QVariant one(const QString &sql) {
    Query query(db(), sql);
    return query.next() ? query.value(0) : QVariant();
  }
  qint64 count(const QString &table) { return one("Select count(*) from " + table).toLongLong(); }

  TestHome home;
  ScriptedPrompts prompts;
  std::unique_ptr<TMyDataModule> module;
};
