// The daily reminder popup: its counts, where it sits, and what a click on a
// count does.
#include "ui/cubbies/Form_TiXing.h"
#include "common/Rights.h"
#include "data/Session.h"
#include "tests/support/ScriptedPrompts.h"

#include <QLabel>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class TiXingTest : public ::testing::Test {
protected:
  // Tests that set rights clear them here so later tests start without any.
  void TearDown() override { CurrentSession().quanXian.clear(); }
};

TEST_F(TiXingTest, CountsStartAtZeroAndShowTheirUnits) {
  TForm_TiXing popup;
  // Counts start at 0 with their units, 单 and 个.
  EXPECT_EQ(popup.expiredLabel()->text(), QStringLiteral("0单"));
  EXPECT_EQ(popup.birthdayLabel()->text(), QStringLiteral("0个"));
  popup.setExpiredCount("2");
  EXPECT_EQ(popup.expiredLabel()->text(), QStringLiteral("2单"));
  EXPECT_EQ(popup.birthdayCount(), "0");
}

// The expected corner is right − width − 2 and bottom − height − 30. On a desktop starting at x =
// −1920, that is −1920 + 3840 − 240 − 2 = 1678.
TEST_F(TiXingTest, SitsInTheBottomRightCornerOfTheDesktop) {
  struct Case {
    QRect desktop;
    QSize size;
    QPoint at;
  } cases[] = {
      {{0, 0, 1366, 768}, {240, 120}, {1366 - 240 - 2, 768 - 120 - 30}},
      {{-1920, 0, 3840, 1080}, {240, 120}, {-1920 + 3840 - 240 - 2, 1080 - 120 - 30}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(TForm_TiXing::cornerPosition(c.desktop, c.size), c.at);
}

TEST_F(TiXingTest, ACountWithoutAWindowBehindItIsNoLink) {
  TForm_TiXing popup;
  // The count becomes a link only once an opener is set, and a click then calls that opener.
  EXPECT_FALSE(popup.expiredLabel()->text().contains("<a"));
  int opened = 0;
  popup.setExpiryReminderOpener([&] { ++opened; });
  EXPECT_TRUE(popup.expiredLabel()->text().contains("<a"));
  popup.Label_DaoQiClick();
  EXPECT_EQ(opened, 1);
}

TEST_F(TiXingTest, BirthdayMessagesNeedTheAmountRight) {
  TForm_TiXing popup;
  int opened = 0;
  popup.setBirthdayMessageOpener([&] { ++opened; });

  ScriptedPrompts prompts;
  // "_7_" lacks the right that birthday messages need, so the opener is not called; "_70_" has it.
  CurrentSession().quanXian = QStringLiteral("_7_");
  popup.Label_ShengRiClick();
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(prompts.texts(),
            QStringList{QStringLiteral("您没有相应的权限,请联系管理员到用户管理那里为您付权！")});

  CurrentSession().quanXian = QStringLiteral("_70_");
  popup.Label_ShengRiClick();
  EXPECT_EQ(opened, 1);
}

TEST_F(TiXingTest, EscClosesAndFreesIt) {
  QPointer<TForm_TiXing> popup = new TForm_TiXing;
  popup->show();
  QTest::keyClick(popup.data(), Qt::Key_Escape);
  // Esc closes and schedules deletion; delivering DeferredDelete frees the popup, which nulls the
  // QPointer.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(popup.isNull());
}

} // namespace
