// The windows of the update check: what the prompt answers for each way
// out, what "手动下载" opens, and what closing the wizard asks for.
#include "ui/common/DesktopOpen.h"
#include "tests/support/WindowTestTools.h"
#include "ui/updates/Form_UpgradeMessage.h"
#include "ui/updates/Form_UpgradeWizard.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// The one package URL is https, so the download button is enabled; the "Enter" case expects
// exactly this URL to be opened.
const QStringList kPackage = {"https://example.com/tsy/TSYManager-9.44.tar.gz"};

// Each case closes the prompt in a different way. Only the upgrade button makes ShowUpgradeMessage
// return true.
TEST(UpgradeMessageTest, OnlyAutomaticUpdateAnswersYes) {
  const struct {
    const char *way;
    std::function<void(TForm_UpgradeMessage &)> close;
    bool agreed;
  } cases[] = {
      {"自动更新", [](TForm_UpgradeMessage &p) { QTest::mouseClick(p.upgradeButton(), Qt::LeftButton); },
       true},
      {"以后再说", [](TForm_UpgradeMessage &p) { QTest::mouseClick(p.laterButton(), Qt::LeftButton); },
       false},
      {"Esc", [](TForm_UpgradeMessage &p) { QTest::keyClick(&p, Qt::Key_Escape); }, false},
      {"Enter on the default button, then 以后再说",
       [](TForm_UpgradeMessage &p) {
         // Return goes to the focused widget, which the check at 50 requires to be the download
         // button. The expectation at 55 shows that it opens the package and leaves the prompt
         // open, so the click on 以后再说 is still needed to close it.
         QTest::keyClick(p.focusWidget(), Qt::Key_Return);
         QTest::mouseClick(p.laterButton(), Qt::LeftButton);
       },
       false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.way);
    QList<QUrl> opened;
    // A recorder takes the desktop opener's place and reports success, so nothing is really opened
    // and the URLs can be compared afterwards.
    SetDesktopOpenerForTesting([&opened](const QUrl &url) {
      opened << url;
      return true;
    });
    // This is set up before the call at 53 so that the checks run on the prompt which that call
    // shows. The cast assumes the dialog is that prompt.
    OnModal([&c](QDialog &dialog) {
      auto &prompt = static_cast<TForm_UpgradeMessage &>(dialog);
      EXPECT_EQ(prompt.windowTitle(), QStringLiteral("软件升级精灵"));
      EXPECT_EQ(prompt.messageLabel()->text(), QStringLiteral("Orvane更新通知：\n修正了结算的问题"));
      EXPECT_EQ(prompt.focusWidget(), prompt.downloadButton()) << "手动下载 is the default";
      c.close(prompt);
    });
    EXPECT_EQ(ShowUpgradeMessage(QStringLiteral("修正了结算的问题"), kPackage, {}), c.agreed);
    // "手动下载" opened the package and left the prompt open for the next button.
    EXPECT_EQ(opened, c.way == std::string("Enter on the default button, then 以后再说")
                          ? QList<QUrl>{QUrl(kPackage.first())}
                          : QList<QUrl>{});
  }
  // This clears the opener, because the recorder captured `opened` by reference and that list died
  // at the end of the last iteration.
  SetDesktopOpenerForTesting(nullptr);
}

TEST(UpgradeMessageTest, TheWindowIsAsHighAsItsTextNeeds) {
  const QString shortText = QStringLiteral("修正了结算的问题");
  // Forty copies of one character, a newline, then forty of another, so the notice needs more
  // lines than the short one.
  const QString longText = QString(40, QChar(0x6539)) + QStringLiteral("\n") + QString(40, QChar(0x6b63));
  int heights[2];
  for (int i = 0; i < 2; ++i) {
    // The package URL here is plain http, which leaves the download button disabled.
    TForm_UpgradeMessage prompt(i == 0 ? shortText : longText, {"http://example.com/plain"}, {});
    const QRect label = prompt.messageLabel()->geometry();
    // The label runs from its own left edge to 30 pixels short of the fixed form width.
    EXPECT_EQ(label.width(), TForm_UpgradeMessage::FormWidth - label.left() - 30);
    // The height is the label's bottom plus the button panel, so it grows with the label's wrapped
    // height.
    EXPECT_EQ(prompt.height(), label.top() + label.height() + TForm_UpgradeMessage::ButtonPanelHeight);
    EXPECT_FALSE(prompt.downloadButton()->isEnabled()) << "only an https package is offered";
    heights[i] = prompt.height();
  }
  EXPECT_GT(heights[1], heights[0]) << "the long notice wraps onto more lines";
}

TEST(UpgradeWizardTest, ClosingCancelsTheDownloadAndOnceDoneLetsTheUpdateGoOn) {
  for (const bool done : {false, true}) {
    TForm_UpgradeWizard wizard;
    QSignalSpy cancelled(&wizard, &TForm_UpgradeWizard::cancelRequested);
    QSignalSpy closedWhenDone(&wizard, &TForm_UpgradeWizard::closedWhenDone);
    wizard.show();
    // File 2 of 3, as the position label then reads.
    wizard.showFile("https://example.com/tsy/TSYManager", 2, 3);
    EXPECT_EQ(wizard.positionLabel()->text(), QStringLiteral("正在下载第 2 个文件，共 3 个"));
    if (done)
      wizard.showCompleted();
    EXPECT_EQ(wizard.button()->text(), done ? QStringLiteral("完成") : QStringLiteral("取消"));
    // Escape closes the wizard in both states. While the button reads 取消 it emits cancelRequested
    // once; after showCompleted it emits closedWhenDone once instead.
    QTest::keyClick(&wizard, Qt::Key_Escape);
    EXPECT_FALSE(wizard.isVisible());
    EXPECT_EQ(cancelled.size(), done ? 0 : 1);
    EXPECT_EQ(closedWhenDone.size(), done ? 1 : 0);
  }
}

} // namespace
