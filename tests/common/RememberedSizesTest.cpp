// Remembered sizes: read with their defaults when a window first shows
// (nothing written for them), stored only for widgets that were laid out.
#include "ui/common/RememberedSizes.h"
#include "data/Settings.h"
#include "tests/support/LoggedInWindow.h"

#include <QApplication>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

// A window with a panel in a splitter on its first page and another on its
// second, as the shop's windows keep them.
struct SizedWindow {
  SizedWindow() {
    window = std::make_unique<QWidget>();
    auto *pages = new QTabWidget(window.get());
    auto *first = new QSplitter(Qt::Vertical);
    top = new QWidget(first);
    first->addWidget(top);
    first->addWidget(new QWidget(first));
    auto *second = new QSplitter(Qt::Horizontal);
    side = new QWidget(second);
    second->addWidget(side);
    second->addWidget(new QWidget(second));
    pages->addTab(first, QStringLiteral("一"));
    pages->addTab(second, QStringLiteral("二"));
    (new QVBoxLayout(window.get()))->addWidget(pages);
    this->pages = pages;

    sizes = new RememberedSizes(window.get());
    sizes->windowSize(QStringLiteral("Form_T_Width"), 500, QStringLiteral("Form_T_Height"), 400);
    sizes->panel(QStringLiteral("Panel_Top_Height"), 120, top, Qt::Vertical, [first](int height) {
      first->setSizes({height, qMax(1, first->height() - height)});
    });
    sizes->panel(QStringLiteral("Panel_Side_Width"), 150, side, Qt::Horizontal, [second](int width) {
      second->setSizes({width, qMax(1, second->width() - width)});
    });
  }
  std::unique_ptr<QWidget> window;
  QTabWidget *pages;
  QWidget *top;
  QWidget *side;
  RememberedSizes *sizes;
};

class RememberedSizesTest : public LoggedInWindowTest {
protected:
  QString stored(const QString &key) { return GetConfigStr(db(), key, QStringLiteral("<missing>")); }
};

TEST_F(RememberedSizesTest, AWindowNeverShownReadsNothingAndStoresNothing) {
  SizedWindow sized;
  sized.window->resize(300, 200);
  sized.sizes->store();
  for (const char *key : {"Form_T_Width", "Form_T_Height", "Panel_Top_Height", "Panel_Side_Width"})
    EXPECT_EQ(stored(key), "<missing>") << key;
}

TEST_F(RememberedSizesTest, StoredSizesComeBackAndOnlyLaidOutOnesAreStored) {
  SetConfigInt(db(), "Form_T_Width", 640);
  SetConfigInt(db(), "Form_T_Height", 480);
  SetConfigInt(db(), "Panel_Side_Width", 210);
  {
    SizedWindow sized;
    sized.window->show();
    QApplication::processEvents();
    EXPECT_EQ(sized.window->size(), QSize(640, 480));
    // A missing key reads as its default and stays missing.
    EXPECT_EQ(stored("Panel_Top_Height"), "<missing>");
    EXPECT_NEAR(sized.top->height(), 120, 2);
    sized.window->resize(700, 520);
    QApplication::processEvents();
    sized.sizes->store();
    EXPECT_EQ(stored("Form_T_Width"), "700");
    EXPECT_EQ(stored("Form_T_Height"), "520");
    EXPECT_EQ(stored("Panel_Top_Height"), QString::number(sized.top->height()));
    // The second page was never opened: its panel's width is not the operator's.
    EXPECT_EQ(stored("Panel_Side_Width"), "210");
  }
  {
    // Opened once, the page's panel keeps its width after it is hidden again.
    SizedWindow sized;
    sized.window->show();
    sized.pages->setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_EQ(sized.window->size(), QSize(700, 520));
    sized.pages->setCurrentIndex(0);
    QApplication::processEvents();
    sized.sizes->store();
    EXPECT_EQ(stored("Panel_Side_Width"), QString::number(sized.side->width()));
  }
}

TEST_F(RememberedSizesTest, AStoredValueThatIsNoNumberReadsAsTheDefault) {
  SetConfigStr(db(), "Form_T_Width", "宽");
  SizedWindow sized;
  sized.window->show();
  QApplication::processEvents();
  EXPECT_EQ(sized.window->width(), 500);
}

} // namespace
