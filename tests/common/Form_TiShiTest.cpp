// The message box: answers by key, button and window close, its sizes,
// pictures and sounds, and the prompt handler that shows it for the program.
#include "ui/common/Form_TiShi.h"
#include "data/GlobalVar.h"
#include "data/Prompts.h"
#include "ui/common/WidgetPrompts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A program folder of our own for the box's pictures and sounds.
class TiShiTest : public ::testing::Test {
protected:
  // Points the global AppPath at a fresh temporary folder, so the box looks up pictures and sounds
  // only among files this test writes. The old value is kept and put back in TearDown, so later
  // tests see the global unchanged.
  void SetUp() override {
    // A fatal failure here stops SetUp, and gtest then skips the test body, so no test runs
    // against the real program folder.
    ASSERT_TRUE(home_.isValid());
    previousAppPath_ = AppPath;
    // Ends with a slash because every caller joins a relative path straight onto AppPath, as in
    // AppPath + "Files/wav/Ding.wav".
    AppPath = home_.path() + "/";
  }
  void TearDown() override { AppPath = previousAppPath_; }

  // Creates the parent folders first, because QFile::open does not create missing directories.
  void writeFile(const QString &relative, const QByteArray &bytes) {
    const QString path = AppPath + relative;
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  // Saves a solid red ARGB picture as Files/Image/<icon>.png. Its size (20×24 in the picture test)
  // differs from the built-in 32×32, so the test can tell from the geometry alone which picture
  // the box took.
  void writePicture(int icon, QSize size) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QDir().mkpath(AppPath + "Files/Image");
    ASSERT_TRUE(image.save(AppPath + QString("Files/Image/%1.png").arg(icon)));
  }

  // Builds an unopened box owned by the caller, with the caption "提示", the given text, button set
  // and icon. Tests then call open() or prepare() on it as each one needs.
  static std::unique_ptr<TForm_TiShi> box(int buttons, const QString &text = "好", int icon = 0) {
    auto b = std::make_unique<TForm_TiShi>();
    b->setCaption("提示");
    b->setText(text);
    b->setButtonSet(buttons);
    b->setIcon(icon);
    return b;
  }

  QTemporaryDir home_;
  QString previousAppPath_;
};

// Lists the captions of the buttons that are not hidden, in yes, no, cancel order. It uses
// isHidden rather than isVisible because a box that was only prepared has never been shown, and
// isVisible would be false for every button.
QStringList shownCaptions(const TForm_TiShi &b) {
  QStringList captions;
  for (QPushButton *button : {b.buttonYes(), b.buttonNo(), b.buttonCancel()})
    if (!button->isHidden())
      captions << button->text();
  return captions;
}

// The six ways the operator can answer an open box: Return to the focused button, keypad Enter to
// the box itself, closing the window, or a click on one of the three buttons.
enum class Action { EnterOnFocus, EnterOnBox, CloseWindow, ClickYes, ClickNo, ClickCancel };

struct AnswerCase {
  int buttons;
  Action action;
  int expected;
};

// For every case, result() and the finished signal must both carry the expected value. Set 0
// answers OK whatever is done. In set 1, Enter and closing answer No. In sets 2 and 5, Enter and
// closing answer Cancel. So Enter and close always give the same answer as the button that has
// focus.
TEST_F(TiShiTest, EachWayOfAnsweringGivesTheResultOfItsButtonSet) {
  const AnswerCase cases[] = {
      {0, Action::EnterOnFocus, TiShi_OK},    {0, Action::EnterOnBox, TiShi_OK},
      {0, Action::CloseWindow, TiShi_OK},     {0, Action::ClickYes, TiShi_OK},
      {1, Action::EnterOnFocus, TiShi_No},    {1, Action::EnterOnBox, TiShi_No},
      {1, Action::CloseWindow, TiShi_No},     {1, Action::ClickYes, TiShi_Yes},
      {1, Action::ClickNo, TiShi_No},         {2, Action::EnterOnFocus, TiShi_Cancel},
      {2, Action::EnterOnBox, TiShi_Cancel},  {2, Action::CloseWindow, TiShi_Cancel},
      {2, Action::ClickYes, TiShi_Yes},       {2, Action::ClickNo, TiShi_No},
      {2, Action::ClickCancel, TiShi_Cancel}, {5, Action::EnterOnFocus, TiShi_Cancel},
      {5, Action::CloseWindow, TiShi_Cancel}, {5, Action::ClickYes, TiShi_Yes},
  };
  for (const AnswerCase &c : cases) {
    SCOPED_TRACE(testing::Message() << "buttons " << c.buttons << ", action " << int(c.action));
    auto b = box(c.buttons);
    // Starts at -1, which is no answer in the table, so a box that hides without emitting finished
    // fails the third check.
    int finished = -1;
    QObject::connect(b.get(), &QDialog::finished, [&](int r) { finished = r; });
    // open() returns at once, unlike exec(), so the key and mouse events below can be sent from
    // this same function.
    b->open();
    ASSERT_TRUE(b->isVisible());
    switch (c.action) {
    case Action::EnterOnFocus:
      // Focus must rest on a button. Otherwise keyClick would get a null widget and the case would
      // test nothing.
      ASSERT_NE(b->focusWidget(), nullptr);
      QTest::keyClick(b->focusWidget(), Qt::Key_Return);
      break;
    case Action::EnterOnBox:
      // Sent to the dialog rather than to a child, and with the keypad key rather than Return, so
      // the box's own key handling is checked as well as the default button's.
      QTest::keyClick(b.get(), Qt::Key_Enter);
      break;
    case Action::CloseWindow:
      // close() goes through the window's close event, which must give the set's close answer and
      // not leave result() at 0.
      b->close();
      break;
    case Action::ClickYes:
      QTest::mouseClick(b->buttonYes(), Qt::LeftButton);
      break;
    case Action::ClickNo:
      QTest::mouseClick(b->buttonNo(), Qt::LeftButton);
      break;
    case Action::ClickCancel:
      QTest::mouseClick(b->buttonCancel(), Qt::LeftButton);
      break;
    }
    // Every way of answering hides the box, and the stored result and the emitted one agree.
    EXPECT_FALSE(b->isVisible());
    EXPECT_EQ(b->result(), c.expected);
    EXPECT_EQ(finished, c.expected);
  }
}

// Escape on the focused button, Escape on the box and a direct reject() all leave the box showing
// with result 0. Only a close then answers it, with the close answer TiShiClosedResult gives for
// that button set.
TEST_F(TiShiTest, EscapeLeavesTheBoxOpenAndUnanswered) {
  for (int buttons : {0, 1, 2}) {
    SCOPED_TRACE(buttons);
    auto b = box(buttons);
    b->open();
    QTest::keyClick(b->focusWidget(), Qt::Key_Escape);
    QTest::keyClick(b.get(), Qt::Key_Escape);
    b->reject();
    EXPECT_TRUE(b->isVisible());
    // 0 is the result of a box that has not been answered yet.
    EXPECT_EQ(b->result(), 0);
    b->close();
    EXPECT_EQ(b->result(), TiShiClosedResult(buttons));
  }
}

struct ButtonSetCase {
  int buttons;
  int width;
  QStringList captions;
  QString focused;
};

// With a two-character text, the width depends only on the button set: 250 for one button, 280 for
// two, 350 for three. The height is always 135. Sets 5 and -1 fall back to the three-button and
// one-button layouts. The last button shown both has focus and is the default.
TEST_F(TiShiTest, ShortTextGivesTheSmallestBoxOfItsButtonSet) {
  const ButtonSetCase cases[] = {
      {0, 250, {"确定"}, "确定"},
      {1, 280, {"是(&Y)", "否(&N)"}, "否(&N)"},
      {2, 350, {"是(&Y)", "否(&N)", "取消"}, "取消"},
      {5, 350, {"是(&Y)", "否(&N)", "取消"}, "取消"},
      {-1, 250, {"确定"}, "确定"},
  };
  for (const ButtonSetCase &c : cases) {
    SCOPED_TRACE(c.buttons);
    auto b = box(c.buttons);
    // prepare() sets sizes and button geometry without showing the box, so sizes can be read with
    // no window on screen.
    b->prepare();
    EXPECT_EQ(b->size(), QSize(c.width, 135));
    EXPECT_EQ(shownCaptions(*b), c.captions);
    auto *focused = qobject_cast<QPushButton *>(b->focusWidget());
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->text(), c.focused);
    // Being the default button as well means Enter pressed anywhere in the box presses this same
    // button.
    EXPECT_TRUE(focused->isDefault());

    // Buttons sit side by side, one pixel apart, centred in the bottom panel.
    QList<QRect> shown;
    for (QPushButton *button : {b->buttonYes(), b->buttonNo(), b->buttonCancel()})
      if (!button->isHidden())
        shown << button->geometry();
    for (qsizetype i = 0; i < shown.size(); ++i) {
      EXPECT_EQ(shown[i].size(), QSize(75, 25));
      // The bottom panel is 39 pixels high and the buttons start 2 pixels below its top: 135 − 39
      // + 2 = 98.
      EXPECT_EQ(shown[i].top(), 135 - 39 + 2);
      if (i > 0) {
        // QRect::right() is the last pixel column, so a left edge of right() + 2 leaves exactly
        // one empty column between buttons.
        EXPECT_EQ(shown[i].left(), shown[i - 1].right() + 2);
      }
    }
    const int leftMargin = shown.first().left();
    // The − 1 turns right() back into an edge. Example: in a 250-pixel box, one 75-pixel button at
    // left 87 has right() 161, so the margins are 87 and 250 − 161 − 1 = 88.
    const int rightMargin = c.width - shown.last().right() - 1;
    // A leftover of an odd number of pixels cannot be split evenly, hence the small allowance.
    EXPECT_LE(std::abs(leftMargin - rightMargin), 2);
  }
}

// Text too wide for the smallest box widens the box to the text width plus 100 (75 + 25). The
// height stays at 135, which shows the text still fits on one line.
TEST_F(TiShiTest, LongTextWidensTheBoxToKeepItOnOneLine) {
  const QString text = "本次结算的金额与系统记录的金额不一致，请核对后再试";
  auto b = box(0, text);
  b->prepare();
  const int textWidth = QFontMetrics(b->infoLabel()->font()).horizontalAdvance(text);
  // Guards the test itself: if the text plus 100 did not pass 250, the box would keep its minimum
  // width and widening would never be exercised.
  ASSERT_GT(textWidth + 100, 250) << "the text must be longer than the smallest box";
  EXPECT_EQ(b->width(), textWidth + 75 + 25);
  EXPECT_EQ(b->height(), 135);
  // A label at least as wide as its text never wraps it.
  EXPECT_GE(b->labelGeometry().width(), textWidth);
}

TEST_F(TiShiTest, TextOfManyLinesMakesTheBoxTallEnoughToShowThemAll) {
  QStringList lines;
  for (int i = 1; i <= 10; ++i)
    lines << QString("第%1行").arg(i);
  // The lines are joined with CRLF, the way the program's messages arrive.
  auto b = box(1, lines.join("\r\n"));
  b->prepare();
  // Ten lines cannot fit in 135, so the box must grow.
  EXPECT_GT(b->height(), 135);
  // The label gets at least the height its own word wrap needs at that width, so no line is cut
  // off.
  EXPECT_GE(b->labelGeometry().height(), b->infoLabel()->heightForWidth(b->labelGeometry().width()));
  // CRLF pairs are shown as single line feeds.
  EXPECT_EQ(b->infoLabel()->text(), lines.join('\n'));
}

// A list takes the width max(350, longest line + 125) and the height max(135, (line height + 2) ×
// lines + 85). For example, with a line height of 17 the three lines need 19 × 3 + 85 = 142, so
// the box grows past 135.
TEST_F(TiShiTest, ListIsSizedToItsLongestLineAndItsLineCount) {
  const QStringList lines = {"货号：1001", "该商品已经在本次盘点中登记过了，不能再登记一次", "数量：3"};
  auto b = std::make_unique<TForm_TiShi>();
  b->setLines(lines);
  b->setButtonSet(0);
  b->prepare();

  const QFontMetrics metrics(b->infoLabel()->font());
  EXPECT_EQ(b->width(), std::max(350, metrics.horizontalAdvance(lines[1]) + 75 + 50));
  // Guards the test: the middle line must be wider than 225 pixels, or the 350 minimum would
  // decide the width.
  EXPECT_GT(b->width(), 350) << "the longest line must decide the width";
  EXPECT_EQ(b->height(), std::max(135, (metrics.height() + 2) * 3 + 39 + 16 + 30));
  EXPECT_EQ(b->infoLabel()->text(), lines.join('\n'));
  // The picture is centred beside the lines.
  const QRect picture = b->pictureGeometry();
  // In a list box the picture sits 15 pixels from the left, not at the 10 the text box uses.
  EXPECT_EQ(picture.left(), 15);
  // It is centred in the area above the 39-pixel bottom panel.
  EXPECT_EQ(picture.top(), (b->height() - 39 - picture.height()) / 2);
  EXPECT_GE(b->labelGeometry().height(), b->infoLabel()->heightForWidth(b->labelGeometry().width()));

  // A one-line list still gets the list minimum of 350×135, even with button set 1, which would
  // give 280 in a plain text box.
  auto shortList = std::make_unique<TForm_TiShi>();
  shortList->setLines({"短"});
  shortList->setButtonSet(1);
  shortList->prepare();
  EXPECT_EQ(shortList->size(), QSize(350, 135));
}

// Without the shipped pictures an error still looks like one.
TEST_F(TiShiTest, BuiltInPictureHasTheMeaningOfTheIcon) {
  // Each icon value with the standard style pixmap its built-in picture must equal.
  const std::pair<int, QStyle::StandardPixmap> cases[] = {{TiShi_IconNone, QStyle::SP_MessageBoxInformation},
                                                          {TiShi_IconQuestion, QStyle::SP_MessageBoxQuestion},
                                                          {TiShi_IconError, QStyle::SP_MessageBoxCritical}};
  for (const auto &[icon, standard] : cases) {
    SCOPED_TRACE(icon);
    // Removes any shipped file for this icon so that only the built-in picture can be used.
    QFile::remove(AppPath + QString("Files/Image/%1.png").arg(icon));
    auto b = box(0, "好", icon);
    b->prepare();
    ASSERT_TRUE(b->usesBuiltInPicture());
    // Compares pixels against the style's own icon drawn at 32×32, which is the size the box uses
    // for built-in pictures.
    EXPECT_EQ(b->pictureImage(),
              b->style()->standardIcon(standard, nullptr, b.get()).pixmap(QSize(32, 32)).toImage());
  }
}

enum class PictureFile { None, Valid, Corrupt };

struct PictureCase {
  int icon;
  PictureFile file;
  bool builtIn;
  QSize size;
};

// Icon 0 always takes the built-in picture, even when a valid file exists. Other icons take their
// file only if it loads, at the file's own size. A missing or unreadable file falls back to the
// built-in 32×32 picture. Every picture is placed at (10, 15).
TEST_F(TiShiTest, PictureComesFromItsFileOnlyWhenThatLoads) {
  const PictureCase cases[] = {
      {0, PictureFile::Valid, true, QSize(32, 32)}, // 0 always means the built-in picture
      {3, PictureFile::None, true, QSize(32, 32)},
      {3, PictureFile::Valid, false, QSize(20, 24)},
      {4, PictureFile::Corrupt, true, QSize(32, 32)},
  };
  for (const PictureCase &c : cases) {
    SCOPED_TRACE(c.icon);
    // The cases share one folder, so each one first removes what an earlier case may have written
    // for the same icon.
    QFile::remove(AppPath + QString("Files/Image/%1.png").arg(c.icon));
    if (c.file == PictureFile::Valid)
      writePicture(c.icon, QSize(20, 24));
    if (c.file == PictureFile::Corrupt)
      writeFile(QString("Files/Image/%1.png").arg(c.icon), "not a picture");
    auto b = box(0, "好", c.icon);
    b->prepare();
    EXPECT_EQ(b->usesBuiltInPicture(), c.builtIn);
    EXPECT_EQ(b->pictureGeometry(), QRect(QPoint(10, 15), c.size));
  }
}

struct SoundCase {
  int buttons;
  bool ding;
  bool tiShi;
  QString expected;
};

TEST_F(TiShiTest, SoundFollowsTheButtonSetAndNeedsItsFile) {
  const SoundCase cases[] = {
      {0, true, true, "Files/wav/Ding.wav"},
      {1, true, true, "Files/wav/TiShi.wav"},
      {2, true, true, "Files/wav/TiShi.wav"},
      {6, true, true, "Files/wav/TiShi.wav"},
      {0, false, true, ""},
      {1, true, false, ""},
  };
  for (const SoundCase &c : cases) {
    SCOPED_TRACE(c.buttons);
    // Both sounds are removed before each case, so only the files the case names exist.
    QFile::remove(AppPath + "Files/wav/Ding.wav");
    QFile::remove(AppPath + "Files/wav/TiShi.wav");
    if (c.ding)
      writeFile("Files/wav/Ding.wav", "RIFF");
    if (c.tiShi)
      writeFile("Files/wav/TiShi.wav", "RIFF");
    auto b = box(c.buttons);
    // An empty expected text stands for a null QString and anything else for the full path under
    // AppPath.
    EXPECT_EQ(b->soundFile(), c.expected.isEmpty() ? QString() : AppPath + c.expected);
  }
}

// Checks the shipped files in the source tree, not the temporary folder. The pictures must be
// 32×32 with an alpha channel. The sounds must carry a WAV header with format code 1 and be under
// 64 KiB.
TEST(TiShiResources, ShippedPicturesAndSoundsAreReadable) {
  const QString resources = QStringLiteral(TSY_RESOURCES_SOURCE "Files/");
  for (const char *name : {"Image/1.png", "Image/2.png"}) {
    SCOPED_TRACE(name);
    const QImage image(resources + name);
    EXPECT_EQ(image.size(), QSize(32, 32));
    EXPECT_TRUE(image.hasAlphaChannel());
  }
  for (const char *name : {"wav/Ding.wav", "wav/TiShi.wav"}) {
    SCOPED_TRACE(name);
    QFile file(resources + name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // 44 bytes is the length of the standard header of a plain PCM WAV file.
    const QByteArray header = file.read(44);
    EXPECT_TRUE(header.startsWith("RIFF"));
    // Bytes 8 to 15 hold the WAVE form type followed by the fmt chunk id.
    EXPECT_EQ(header.mid(8, 8), QByteArray("WAVEfmt "));
    // The format code is little-endian at offset 20, so its low byte alone is 1 for PCM.
    EXPECT_EQ(header.at(20), 1) << "plain PCM";
    EXPECT_LT(file.size(), 64 * 1024);
  }
}

// What the operator saw in the box that the prompt handler opened.
struct SeenBox {
  // Stays false when no modal box was active when the timer fired.
  bool found = false;
  QString caption;
  QString text;
  QStringList buttons;
};

// Presses Enter in the modal box as soon as the event loop of its exec()
// runs. A watchdog closes any box left open, so a fault fails the test
// instead of hanging it.
SeenBox answerWithEnter(const std::function<int()> &show, int *result) {
  SeenBox seen;
  // A zero timer fires only once an event loop runs, and the only loop running is the one inside
  // the box's exec(). So the box is open by then. The capture by reference is sound because this
  // function does not return until show() does.
  QTimer::singleShot(0, [&seen] {
    auto *b = qobject_cast<TForm_TiShi *>(QApplication::activeModalWidget());
    if (!b)
      return;
    // Recorded before Enter, because the answer closes the box and the prompt handler then frees
    // it.
    seen = {true, b->windowTitle(), b->infoLabel()->text(), shownCaptions(*b)};
    QTest::keyClick(b->focusWidget(), Qt::Key_Return);
  });
  // If the box never gets its Enter, closing it gives it its close answer, so exec() returns and
  // the test fails instead of hanging.
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [] {
    for (QWidget *w : QApplication::topLevelWidgets())
      if (qobject_cast<TForm_TiShi *>(w))
        w->close();
  });
  // Five seconds, far longer than a prompt answered at once needs.
  watchdog.start(5000);
  *result = show();
  return seen;
}

// Counts the message boxes still alive as top-level widgets, which is how the prompt test checks
// that an answered box was freed.
int openBoxes() {
  int count = 0;
  for (QWidget *w : QApplication::topLevelWidgets())
    count += qobject_cast<TForm_TiShi *>(w) != nullptr;
  return count;
}

struct PromptCase {
  const char *name;
  std::function<int()> show;
  QString caption;
  QString text;
  QStringList buttons;
  int expected;
};

// Installs WidgetPrompts as the program's prompt handler, so the free prompt functions open real
// boxes, and puts the previous handler back at the end. Each case is answered with Enter, so the
// expected result is the Enter answer of its button set: OK, No or Cancel.
TEST_F(TiShiTest, PromptsReachTheBoxWhenWidgetPromptsIsInstalled) {
  WidgetPrompts prompts;
  PromptHandler *previous = SetPromptHandler(&prompts);
  const PromptCase cases[] = {
      {"ShowTiShi",
       [] {
         // ShowTiShi gives no answer, so the lambda supplies TiShi_OK to fit the shared result
         // check.
         ShowTiShi("已保存");
         return TiShi_OK;
       },
       "提示",
       "已保存",
       {"确定"},
       TiShi_OK},
      {"AskTiShi yes/no",
       [] { return AskTiShi("确定删除吗？", 1, 1); },
       "提示",
       "确定删除吗？",
       {"是(&Y)", "否(&N)"},
       TiShi_No},
      {"AskTiShi yes/no/cancel",
       [] { return AskTiShi("保存修改吗？", 2, 1); },
       "提示",
       "保存修改吗？",
       {"是(&Y)", "否(&N)", "取消"},
       TiShi_Cancel},
      {"ShowTiShiBox",
       [] { return ShowTiShiBox("备份", "备份完成", 0, 0); },
       "备份",
       "备份完成",
       {"确定"},
       TiShi_OK},
      {"ShowTiShiList",
       [] {
         // The lines reach the box joined by line feeds, and the box takes the default caption.
         return ShowTiShiList({"第一行", "第二行"}, 1, 2);
       },
       "提示", // a box without a caption of its own
       "第一行\n第二行",
       {"是(&Y)", "否(&N)"},
       TiShi_No},
  };
  for (const PromptCase &c : cases) {
    SCOPED_TRACE(c.name);
    int result = -1;
    // Runs the prompt inside answerWithEnter, which presses Enter in the box and reports what it
    // showed.
    const SeenBox seen = answerWithEnter(c.show, &result);
    ASSERT_TRUE(seen.found) << "no modal message box was shown";
    EXPECT_EQ(seen.caption, c.caption);
    EXPECT_EQ(seen.text, c.text);
    EXPECT_EQ(seen.buttons, c.buttons);
    EXPECT_EQ(result, c.expected);
    // Once answered, no message box is left among the top-level widgets.
    EXPECT_EQ(openBoxes(), 0) << "the box is freed once answered";
  }
  SetPromptHandler(previous);
}

} // namespace
