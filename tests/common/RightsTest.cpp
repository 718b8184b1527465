// The rights test every window uses, and the index of the codes it tests.
#include "data/RightsTree.h"
#include "data/Session.h"
#include "ui/common/RightsControls.h"

#include <QAction>
#include <QSet>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class RightsTest : public ::testing::Test {
protected:
  void TearDown() override { CurrentSession().quanXian.clear(); }
};

TEST_F(RightsTest, OnlyTheWholeTokenGrantsARight) {
  struct Case {
    const char *rights;
    int code;
    bool granted;
  } cases[] = {
      {"_13_", 13, true},    {"_13_", 1, false},      {"_13_", 3, false},      {"_2_3_13_", 3, true},
      {"_2_3_13_", 2, true}, {"_2_3_13_", 23, false}, {"_2_3_13_", 31, false}, {"_0_", 0, true},
      {"_10_", 0, false},    {"_", 13, false},        {"", 0, false},          {"13", 13, false},
      {"_13", 13, false},    {"13_", 13, false},
  };
  for (const Case &c : cases) {
    CurrentSession().quanXian = QString::fromLatin1(c.rights);
    EXPECT_EQ(HasQuanXian(c.code), c.granted) << c.rights << " code " << c.code;
  }
}

// A code that has no row in the rights tree could never be granted, not even
// to the administrator.
TEST_F(RightsTest, EveryIndexedCodeCanBeGrantedAndIsListedOnce) {
  QSet<int> treeCodes;
  for (const RightRow &row : ProgramRightsTree())
    treeCodes.insert(row.code);
  QSet<int> seen;
  for (const RightCodeInfo &info : AllRightCodes()) {
    EXPECT_TRUE(treeCodes.contains(info.code)) << info.name << " " << info.code;
    EXPECT_FALSE(seen.contains(info.code)) << info.name << " " << info.code;
    seen.insert(info.code);
  }
  CurrentSession().quanXian = AllRightsString();
  for (const RightCodeInfo &info : AllRightCodes())
    EXPECT_TRUE(HasQuanXian(info.code)) << info.name;
}

TEST_F(RightsTest, AHiddenCommandIsAlsoDisabledAndStaysSo) {
  QWidget window;
  auto *print = new QAction(QStringLiteral("打印"), &window);
  print->setShortcut(QKeySequence(Qt::Key_F5));
  window.addAction(print);
  auto *button = new QWidget(&window);

  CurrentSession().quanXian = QStringLiteral("_14_");
  EXPECT_TRUE(HideWithoutRight(print, Right::Print));
  EXPECT_TRUE(HideWithoutRight(button, Right::Print));
  EXPECT_FALSE(print->isVisible());
  EXPECT_FALSE(print->isEnabled()); // so F5 cannot trigger it
  EXPECT_TRUE(button->isHidden());
  EXPECT_FALSE(button->isEnabled());

  // A later test with the right does not bring it back.
  CurrentSession().quanXian = QStringLiteral("_13_");
  EXPECT_FALSE(HideWithoutRight(print, Right::Print));
  EXPECT_FALSE(print->isVisible());
  EXPECT_FALSE(print->isEnabled());
}

} // namespace
