// Skins: every sheet parses, and widgets marked keepLook stay out of them.
#include "ui/system/Skins.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Where collectWarnings appends. It is null outside the parse test, so messages from other tests
// are dropped.
QStringList *warningSink = nullptr;

// Keeps every message except debug ones, so a stylesheet parse warning fails the test.
void collectWarnings(QtMsgType type, const QMessageLogContext &, const QString &message) {
  if (type != QtDebugMsg && warningSink)
    warningSink->append(message);
}

// A window with one plain widget and one kept widget of each kind, polished
// as they would be on screen.
struct Probe {
  QWidget window;
  QLabel *plainLabel = new QLabel("普通", &window);
  QLabel *keptLabel = new QLabel("保留", &window);
  QLabel *ownLabel = new QLabel("自定", &window);
  QLineEdit *plainEdit = new QLineEdit(&window);
  QLineEdit *keptEdit = new QLineEdit(&window);

  // The kept widgets carry the dynamic property keepLook. ownLabel also has a sheet of its own,
  // which must still apply.
  Probe() {
    keptLabel->setProperty("keepLook", true);
    ownLabel->setProperty("keepLook", true);
    ownLabel->setStyleSheet("color: #ff0000;");
    keptEdit->setProperty("keepLook", true);
    // Polishing applies the sheet's rules and palettes, and any parse warnings are reported then.
    window.ensurePolished();
    for (QWidget *w : window.findChildren<QWidget *>())
      w->ensurePolished();
  }
};

class SkinsTest : public ::testing::Test {
protected:
  // -1 clears the skin so the application sheet does not carry into later tests.
  void TearDown() override { ApplySkin(-1); }
};

TEST_F(SkinsTest, EverySkinParsesAndDiffersFromTheOthers) {
  ASSERT_EQ(SkinNames(), QStringList({"花纹", "黑色", "蓝色", "XP蓝"}));
  QStringList warnings;
  warningSink = &warnings;
  const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
  QStringList sheets;
  for (int i = 0; i < SkinNames().size(); ++i) {
    ApplySkin(i);
    EXPECT_EQ(CurrentSkin(), i);
    sheets << qApp->styleSheet();
    // Built under each skin, so each sheet is polished while the handler collects.
    Probe probe;
  }
  // The previous handler is restored before asserting.
  qInstallMessageHandler(previous);
  warningSink = nullptr;
  EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
  // Four distinct sheets are expected; any two alike would shrink the count.
  sheets.removeDuplicates();
  EXPECT_EQ(sheets.size(), SkinNames().size());
}

TEST_F(SkinsTest, KeptWidgetsKeepTheUnskinnedColours) {
  const QPalette unskinned = QApplication::palette();
  ApplySkin(1); // 黑色: every colour differs from the unskinned program
  Probe probe;
  EXPECT_EQ(probe.plainLabel->palette().color(QPalette::WindowText), QColor("#e4e4e4"));
  EXPECT_EQ(probe.plainEdit->palette().color(QPalette::Base), QColor("#232325"));
  // Kept widgets show the palette taken before any skin was applied.
  EXPECT_EQ(probe.keptLabel->palette().color(QPalette::WindowText), unskinned.color(QPalette::WindowText));
  EXPECT_EQ(probe.keptEdit->palette().color(QPalette::Base), unskinned.color(QPalette::Base));
  // ownLabel's own red still applies despite keepLook.
  EXPECT_EQ(probe.ownLabel->palette().color(QPalette::WindowText), QColor("#ff0000"));
}

TEST_F(SkinsTest, NoSkinLeavesNoStyleSheet) {
  // Both -1 and 4, one past the last of the four skins, clear the sheet and give -1, each after
  // skin 2 has been applied.
  for (int off : {-1, 4}) {
    ApplySkin(2);
    ApplySkin(off);
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    EXPECT_EQ(CurrentSkin(), -1);
    Probe probe;
    EXPECT_EQ(probe.plainLabel->palette().color(QPalette::WindowText),
              QApplication::palette().color(QPalette::WindowText));
  }
}

} // namespace
