// The help in resources/Help: every window of the program has its place on
// a page, the pages are well-formed and their links lead somewhere, and the
// main window's help command opens the place of the window in use.
#include "app/DesktopTools.h"
#include "app/Form_Main.h"
#include "app/HelpTopics.h"
#include "ui/common/DesktopOpen.h"
#include "data/ShopSettings.h"
#include "tests/support/LoggedInWindow.h"
#include "ui/members/Form_QQList.h"
#include "ui/settlement/Form_TuiHuoList.h"
#include "ui/system/TrayIcon.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QSet>
#include <QStatusBar>
#include <QTest>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kSourceDir = QStringLiteral(TSY_SOURCE_DIR "/");
const QString kHelpDir = kSourceDir + QStringLiteral("resources/Help/");

// The bases of the list windows and dialogs: never shown by themselves.
const QSet<QString> kWindowBases = {"TForm_ChildFormTemplate", "TForm_DialogTemplate"};

// The window classes declared in the program's headers.
QSet<QString> windowClassesInSource() {
  static const QRegularExpression declaration(QStringLiteral(R"(^class\s+(TForm_\w+)\s*[:{])"),
                                              QRegularExpression::MultilineOption);
  QSet<QString> classes;
  for (const QString &folder : QDir(kSourceDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    if (folder == "tests" || folder == "bench" || folder.startsWith("build"))
      continue;
    QDirIterator headers(kSourceDir + folder, {"*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (headers.hasNext()) {
      QFile header(headers.next());
      if (!header.open(QIODevice::ReadOnly))
        continue;
      auto found = declaration.globalMatch(QString::fromUtf8(header.readAll()));
      while (found.hasNext())
        classes << found.next().captured(1);
    }
  }
  return classes - kWindowBases;
}

// One help page as its markup gives it.
struct HelpPage {
  QString error; // empty when the page is well-formed
  QString lang;
  bool utf8 = false;
  bool viewport = false;
  bool styleSheet = false;
  QStringList ids;
  QStringList links;
};

// The pages are written well-formed (void elements closed, no named
// entities), so a strict reader finds unclosed and crossed tags.
HelpPage readHelpPage(const QString &file) {
  HelpPage page;
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly)) {
    page.error = QStringLiteral("cannot be read");
    return page;
  }
  QXmlStreamReader xml(&in);
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement)
      continue;
    const QXmlStreamAttributes a = xml.attributes();
    const auto name = xml.name();
    if (name == u"html")
      page.lang = a.value("lang").toString();
    if (name == u"meta" && a.value("charset").compare(u"utf-8", Qt::CaseInsensitive) == 0)
      page.utf8 = true;
    if (name == u"meta" && a.value("name") == u"viewport")
      page.viewport = true;
    if (name == u"link" && a.value("rel") == u"stylesheet" && a.value("href") == u"style.css")
      page.styleSheet = true;
    if (a.hasAttribute("id"))
      page.ids << a.value("id").toString();
    if (name == u"a" && a.hasAttribute("href"))
      page.links << a.value("href").toString();
  }
  if (xml.hasError())
    page.error = QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
  return page;
}

QMap<QString, HelpPage> readHelpPages() {
  QMap<QString, HelpPage> pages;
  for (const QString &name : QDir(kHelpDir).entryList({"*.html"}, QDir::Files))
    pages.insert(name, readHelpPage(kHelpDir + name));
  return pages;
}

TEST(HelpPages, EveryWindowOfTheProgramHasItsPlaceOnAPage) {
  const QSet<QString> windows = windowClassesInSource();
  ASSERT_GT(windows.size(), 50) << "the headers were not found under " << kSourceDir.toStdString();
  const QMap<QString, HelpPage> pages = readHelpPages();
  for (const QString &window : windows) {
    const QString page = HelpPageOfClass(window);
    ASSERT_FALSE(page.isEmpty()) << window.toStdString() << " has no help page";
    ASSERT_TRUE(pages.contains(page)) << page.toStdString();
    EXPECT_TRUE(pages[page].ids.contains(window))
        << page.toStdString() << " has no anchor " << window.toStdString();
  }
  // No place is kept for a window the program no longer has.
  for (const QString &described : HelpTopicClasses())
    EXPECT_TRUE(windows.contains(described)) << described.toStdString();
}

TEST(HelpPages, ThePagesAreWellFormedAndEveryLinkLeadsToAPlace) {
  const QMap<QString, HelpPage> pages = readHelpPages();
  ASSERT_TRUE(pages.contains("index.html"));
  QSet<QString> linkedFromIndex;
  QSet<QString> leadBack; // pages with a link to the index
  for (auto page = pages.cbegin(); page != pages.cend(); ++page) {
    SCOPED_TRACE(page.key().toStdString());
    const HelpPage &p = page.value();
    ASSERT_TRUE(p.error.isEmpty()) << p.error.toStdString();
    EXPECT_EQ(p.lang, "zh-CN");
    EXPECT_TRUE(p.utf8);
    EXPECT_TRUE(p.viewport) << "a page without a viewport is unreadable on a small screen";
    EXPECT_TRUE(p.styleSheet);
    EXPECT_EQ(QSet<QString>(p.ids.cbegin(), p.ids.cend()).size(), p.ids.size()) << "an anchor twice";
    for (const QString &link : p.links) {
      const QString file = link.section('#', 0, 0);
      const QString anchor = link.section('#', 1);
      const QString target = file.isEmpty() ? page.key() : file;
      ASSERT_TRUE(pages.contains(target)) << link.toStdString();
      if (!anchor.isEmpty())
        EXPECT_TRUE(pages[target].ids.contains(anchor)) << link.toStdString();
      if (page.key() == "index.html")
        linkedFromIndex << target;
      if (target == "index.html")
        leadBack << page.key();
    }
  }
  for (const QString &name : pages.keys()) {
    if (name == "index.html")
      continue;
    EXPECT_TRUE(linkedFromIndex.contains(name)) << name.toStdString() << " is not linked from the index";
    EXPECT_TRUE(leadBack.contains(name)) << name.toStdString() << " does not lead back to the index";
  }
}

// The main window over a real database, with the shipped help in its
// program folder and a desktop that notes what it is handed.
class HelpCommandTest : public LoggedInWindowTest {
protected:
  HelpCommandTest() {
    now = QDateTime();
    rights = QStringLiteral("_5_7_40_");
  }

  void SetUp() override {
    ASSERT_TRUE(QDir().mkpath(home.file("Help")));
    for (const QString &name : QDir(kHelpDir).entryList(QDir::Files))
      ASSERT_TRUE(QFile::copy(kHelpDir + name, home.file("Help/" + name)));
    LoggedInWindowTest::SetUp();
    ChangeSettings([&](ShopSettings &s) { s.UseNetQuery = false; });
    SetDesktopOpenerForTesting([this](const QUrl &url) {
      handed.append(url);
      return true;
    });
    window = std::make_unique<TForm_Main>(nullptr);
    window->show();
  }

  void TearDown() override {
    window.reset();
    SetDesktopOpenerForTesting(nullptr);
    LoggedInWindowTest::TearDown();
  }

  // The operator clicks into a window, which the desktop makes the active one.
  void workIn(QWidget *widget) {
    QApplication::setActiveWindow(widget->window());
    QTest::mouseClick(widget, Qt::LeftButton);
  }

  // He goes for the help in the main window's menu: "详细说明书" (the main
  // window becomes active, none of its list windows is clicked). The place
  // opened: "page#anchor", or the page alone.
  QString askForHelp() {
    workIn(window->statusBar());
    handed.clear();
    window->command("N_Help")->trigger();
    EXPECT_EQ(handed.size(), 1);
    if (handed.isEmpty())
      return {};
    const QUrl &url = handed.first();
    EXPECT_TRUE(url.isLocalFile());
    EXPECT_EQ(QFileInfo(url.toLocalFile()).absolutePath(),
              QFileInfo(home.file("Help/index.html")).absolutePath());
    return url.fileName() + (url.hasFragment() ? "#" + url.fragment() : QString());
  }

  template <typename T> T *openWindow() const {
    for (QWidget *top : QApplication::topLevelWidgets())
      if (auto *found = qobject_cast<T *>(top); found && found->isVisible())
        return found;
    return window->mdiArea()->findChild<T *>();
  }

  std::unique_ptr<TForm_Main> window;
  QList<QUrl> handed;
};

TEST_F(HelpCommandTest, TheHelpOpensAtTheWindowTheOperatorIsWorkingIn) {
  EXPECT_EQ(askForHelp(), "index.html");

  window->command("N_TuiHuoQuery")->trigger();
  auto *returns = openWindow<TForm_TuiHuoList>();
  ASSERT_NE(returns, nullptr);
  EXPECT_EQ(askForHelp(), "sales.html#TForm_TuiHuoList") << "the list window open in the main window";

  window->command("RzGroup_Tools_4")->trigger();
  auto *owners = openWindow<TForm_QQList>();
  ASSERT_NE(owners, nullptr);
  workIn(owners);
  EXPECT_EQ(askForHelp(), "messages.html#TForm_QQList") << "the window beside the main window, clicked last";

  workIn(returns);
  EXPECT_EQ(askForHelp(), "sales.html#TForm_TuiHuoList") << "back in the list window";

  workIn(owners);
  owners->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(askForHelp(), "sales.html#TForm_TuiHuoList") << "the window worked in before the closed one";

  window->mdiArea()->closeAllSubWindows();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(askForHelp(), "index.html");
}

} // namespace
