// What the main window hands to the desktop: only web pages open as web
// pages, and a missing calculator or editor is reported.
#include "app/DesktopTools.h"
#include "common/Util.h"
#include "data/GlobalVar.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestHome.h"
#include "ui/common/DesktopOpen.h"

#include <QDir>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(DesktopTools, OnlyHttpAndHttpsAddressesAreWebPages) {
  struct Case {
    const char *address;
    bool web;
  } cases[] = {
      {"http://www.example.com/query.asp?id=1", true},
      {"https://example.com", true},
      {"  HTTPS://example.com/ ", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"www.example.com", false},
      {"/usr/bin/xterm", false},
      {"http://", false},
      {"", false},
      {"calc.exe; rm -rf ~", false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(WebPageUrl(c.address).isValid(), c.web) << c.address;
}

TEST(DesktopTools, ARefusedAddressIsReportedAndNotOpened) {
  // prompts records the message boxes shown while it exists, so the test can count them and read
  // their icon and text.
  ScriptedPrompts prompts;
  EXPECT_FALSE(OpenWebPage("file:///etc/passwd"));
  ASSERT_EQ(prompts.shown().size(), 1);
  EXPECT_EQ(prompts.shown().first().icon, TiShi_IconError);
}

// A desktop with or without a program to open addresses with.
class Desktop {
public:
  // Installs an opener that records every URL it is handed and answers with opens. The destructor
  // removes it, so a later test is not left with this object's lambda, which captures this.
  explicit Desktop(bool opens) {
    SetDesktopOpenerForTesting([this, opens](const QUrl &url) {
      handed.append(url);
      return opens;
    });
  }
  ~Desktop() { SetDesktopOpenerForTesting(nullptr); }
  QList<QUrl> handed;
};

TEST(DesktopTools, WhatTheDesktopCannotOpenIsReported) {
  TestHome home;
  // OpenHelp and HelpUrl look for the Help folder under AppPath, so AppPath is pointed at the test
  // home here and cleared at the end.
  AppPath = home.path();
  const QString help = home.file("Help/index.html");
  struct Case {
    const char *what;
    bool helpInstalled;
    bool desktopOpens;
    std::function<bool()> open;
    // The expected start of the single box's text. An empty message means the call must succeed
    // with no box.
    const char *message; // empty: opened without a word
    // How many URLs reach the desktop opener. The 0 for "help not installed" means the missing
    // page is reported before the desktop is asked.
    int handed;
  } cases[] = {
      {"web page, no browser", false, false, [] { return OpenWebPage("https://example.com/q"); },
       "无法打开网页：本机没有可以打开网页的程序（浏览器）。\nhttps://example.com/q", 1},
      {"web page, browser", false, true, [] { return OpenWebPage("https://example.com/q"); }, "", 1},
      {"help not installed", false, true, [] { return OpenHelp(); }, "没有找到帮助文件：", 0},
      {"help, no browser", true, false, [] { return OpenHelp(); },
       "无法打开帮助：本机没有可以打开网页的程序（浏览器）。\n", 1},
      {"help, browser", true, true, [] { return OpenHelp(); }, "", 1},
      {"chat, no messenger", false, false,
       [] {
         OpenQQChat("12345");
         // The lambda returns false so that this case is checked on the reporting branch, with one
         // error box.
         return false;
       },
       "无法打开QQ聊天：本机没有可以打开QQ链接的程序。\ntencent://message/?Menu=no&Uin=12345", 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // The Help folder is removed at the start of each case, so a page created for an earlier case
    // does not stay installed.
    QDir(home.file("Help")).removeRecursively();
    if (c.helpInstalled) {
      ASSERT_TRUE(QDir().mkpath(home.file("Help")));
      QFile file(help);
      // Opening for writing creates an empty index.html; only its existence matters.
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Both are declared inside the loop, so each case starts with empty records and the opener is
    // removed when the case ends.
    Desktop desktop(c.desktopOpens);
    ScriptedPrompts prompts;
    const bool opened = c.open();
    EXPECT_EQ(desktop.handed.size(), c.handed);
    const QString message = QString::fromUtf8(c.message);
    if (message.isEmpty()) {
      EXPECT_TRUE(opened);
      EXPECT_TRUE(prompts.shown().isEmpty());
    } else {
      EXPECT_FALSE(opened);
      ASSERT_EQ(prompts.shown().size(), 1);
      // startsWith is used because the texts continue with an address or path, such as the help
      // message followed by the missing file.
      EXPECT_TRUE(prompts.shown().first().text.startsWith(message))
          << prompts.shown().first().text.toStdString();
      EXPECT_EQ(prompts.shown().first().icon, TiShi_IconError);
    }
  }
  AppPath.clear();
}

// A place in the help is its page's file with the anchor; a topic whose page
// is not installed, or that would leave the help folder, gives the index.
TEST(DesktopTools, AHelpTopicIsItsPageWithTheAnchor) {
  TestHome home;
  AppPath = home.path();
  EXPECT_FALSE(HelpUrl("till.html#TForm_Pos").isValid()) << "no help installed";
  ASSERT_TRUE(QDir().mkpath(home.file("Help")));
  for (const char *page : {"index.html", "till.html"}) {
    QFile file(home.file(QStringLiteral("Help/") + page));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  // With a real index.html beside the Help folder, "../index.html#x" would reach an existing file
  // if the topic were followed out of Help. The case expects Help/index.html instead.
  ASSERT_TRUE(QFile(home.file("index.html")).open(QIODevice::WriteOnly)); // outside the help
  struct Case {
    const char *topic;
    const char *file;
    const char *fragment;
  } cases[] = {
      {"", "Help/index.html", ""},
      {"till.html#TForm_Pos", "Help/till.html", "TForm_Pos"},
      {"till.html", "Help/till.html", ""},
      {"gone.html#TForm_Gone", "Help/index.html", ""},
      {"../index.html#x", "Help/index.html", ""},
      {"#TForm_Pos", "Help/index.html", ""},
  };
  for (const Case &c : cases) {
    const QUrl url = HelpUrl(c.topic);
    EXPECT_EQ(url.toLocalFile(), home.file(c.file)) << c.topic;
    EXPECT_EQ(url.fragment(), c.fragment) << c.topic;
  }
  AppPath.clear();
}

class SearchPath {
public:
  // Replaces PATH while the object lives and restores the saved value when it is destroyed, so
  // program lookups see only the given folder.
  explicit SearchPath(const QString &path) : saved_(qgetenv("PATH")) { qputenv("PATH", path.toUtf8()); }
  ~SearchPath() { qputenv("PATH", saved_); }

private:
  QByteArray saved_;
};

TEST(DesktopTools, TheFirstInstalledProgramIsChosen) {
  QTemporaryDir bin;
  // Both calculators are installed and kcalc is expected, so the order of CalculatorPrograms
  // decides which is chosen. No text editor is installed, so that lookup comes back empty.
  for (const char *name : {"kcalc", "galculator"}) {
    QFile program(bin.filePath(name));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.write("#!/bin/sh\n");
    // The owner's execute bit lets the file be found as a program; its content is only a shell
    // line.
    program.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
  }
  SearchPath path(bin.path());
  EXPECT_EQ(FindDesktopProgram(CalculatorPrograms()), bin.filePath("kcalc"));
  EXPECT_TRUE(FindDesktopProgram(TextEditorPrograms()).isEmpty());
}

TEST(DesktopTools, AMissingProgramIsReported) {
  QTemporaryDir empty;
  SearchPath path(empty.path());
  ScriptedPrompts prompts;
  EXPECT_FALSE(StartCalculator());
  EXPECT_FALSE(StartTextEditor());
  // With a PATH that finds nothing, each call shows one box, in the order the calls were made.
  EXPECT_EQ(prompts.texts(), (QStringList{QStringLiteral("本机没有安装计算器程序。"),
                                          QStringLiteral("本机没有安装记事本（文本编辑器）程序。")}));
}

// A file handed to xdg-open, which finds a program for it or says it has
// none; the operator hears of the second once xdg-open has answered.
TEST(DesktopTools, AFileWithoutAProgramToOpenItIsReportedOnceTheDesktopSaysSo) {
  QTemporaryDir bin;
  const QString opened = bin.filePath("opened.txt");
  struct Case {
    const char *script;
    int boxes;
  };
  // Each script writes the argument it was given into opened and then exits with 0 or 3. Only the
  // case that exits with 3 expects a box.
  const Case cases[] = {
      {"#!/bin/sh\necho \"$1\" > \"%1\"\nexit 0\n", 0},
      {"#!/bin/sh\necho \"$1\" > \"%1\"\nexit 3\n", 1},
  };
  for (const Case &c : cases) {
    // The previous case's file is removed, so qWaitFor waits for this case's script.
    QFile::remove(opened);
    QFile program(bin.filePath("xdg-open"));
    // Truncate is needed because the second script overwrites the first in the same file.
    ASSERT_TRUE(program.open(QIODevice::WriteOnly | QIODevice::Truncate));
    program.write(QString::fromLatin1(c.script).arg(opened).toUtf8());
    program.close();
    program.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    SearchPath path(bin.path());
    ScriptedPrompts prompts;
    const QString workbook = bin.filePath(QStringLiteral("销售.xlsx"));
    // The call returns true once xdg-open is started, before it answers. That is why a refusal is
    // looked for afterwards.
    EXPECT_TRUE(OpenThroughDesktop(QUrl::fromLocalFile(workbook), QStringLiteral("没有程序打开：")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(opened); }));
    // The wait gives the script time to exit and its exit to be handled. A box raised after a zero
    // exit would then show up in the count.
    QTest::qWait(200);
    QFile handed(opened);
    ASSERT_TRUE(handed.open(QIODevice::ReadOnly));
    // trimmed drops the newline that echo adds. The non-ASCII file name must reach the script
    // unchanged.
    EXPECT_EQ(QString::fromUtf8(handed.readAll()).trimmed(), workbook);
    if (c.boxes)
      EXPECT_TRUE(QTest::qWaitFor([&] { return prompts.shown().size() == c.boxes; }));
    ASSERT_EQ(prompts.shown().size(), c.boxes) << c.script;
    if (c.boxes)
      EXPECT_TRUE(prompts.texts().first().contains(workbook));
  }
}

// A file with an anchor reaches the desktop's opener as a page that sends
// the browser on to the file at that anchor, which xdg-open would drop.
TEST(DesktopTools, AnAnchorReachesTheBrowserThroughAPageThatLeadsToIt) {
  QTemporaryDir bin;
  const QString opened = bin.filePath("opened.txt");
  QFile program(bin.filePath("xdg-open"));
  ASSERT_TRUE(program.open(QIODevice::WriteOnly));
  program.write(QString::fromLatin1("#!/bin/sh\necho \"$1\" > \"%1\"\n").arg(opened).toUtf8());
  program.close();
  program.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
  SearchPath path(bin.path());
  ScriptedPrompts prompts;
  // The folder name holds a space, an ampersand and non-ASCII text, so both URL encoding and HTML
  // escaping are exercised.
  QUrl help = QUrl::fromLocalFile(bin.filePath(QStringLiteral("帮助 & 说明/till.html")));
  help.setFragment(QStringLiteral("TForm_Pos"));
  EXPECT_TRUE(OpenThroughDesktop(help, QStringLiteral("无法打开帮助：")));
  // The test waits for content rather than existence, because the shell creates the file before
  // echo writes into it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFile(opened).size() > 0; }));
  QFile handed(opened);
  ASSERT_TRUE(handed.open(QIODevice::ReadOnly));
  const QString pageFile = QString::fromUtf8(handed.readAll()).trimmed();
  EXPECT_TRUE(pageFile.endsWith(".html")) << pageFile.toStdString();
  QFile page(pageFile);
  ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << pageFile.toStdString();
  const QString html = QString::fromUtf8(page.readAll());
  // The fully encoded URL, HTML-escaped. The page must hold it both in a refresh with no delay and
  // in a link.
  const QString target = help.toString(QUrl::FullyEncoded).toHtmlEscaped();
  EXPECT_TRUE(target.contains("#TForm_Pos"));
  EXPECT_TRUE(html.contains(QStringLiteral("http-equiv=\"refresh\" content=\"0; url=") + target + "\""))
      << html.toStdString();
  EXPECT_TRUE(html.contains(QStringLiteral("href=\"") + target + "\"")) << html.toStdString();
  EXPECT_TRUE(prompts.shown().isEmpty());
}

} // namespace
