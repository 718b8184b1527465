// What the main window hands to the desktop: only web pages open as web
// pages, and a missing calculator or editor is reported.
#include "app/DesktopTools.h"
#include "common/DesktopOpen.h"
#include "common/Util.h"
#include "data/GlobalVar.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestHome.h"

#include <QDir>

#include <QFile>
#include <QTemporaryDir>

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
  ScriptedPrompts prompts;
  EXPECT_FALSE(OpenWebPage("file:///etc/passwd"));
  ASSERT_EQ(prompts.shown().size(), 1);
  EXPECT_EQ(prompts.shown().first().icon, TiShi_IconError);
}

// A desktop with or without a program to open addresses with.
class Desktop {
public:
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
  AppPath = home.path();
  const QString help = home.file("Help/index.html");
  struct Case {
    const char *what;
    bool helpInstalled;
    bool desktopOpens;
    std::function<bool()> open;
    const char *message; // empty: opened without a word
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
         return false;
       },
       "无法打开QQ聊天：本机没有可以打开QQ链接的程序。\ntencent://message/?Menu=no&Uin=12345", 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    QDir(home.file("Help")).removeRecursively();
    if (c.helpInstalled) {
      ASSERT_TRUE(QDir().mkpath(home.file("Help")));
      QFile file(help);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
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
      EXPECT_TRUE(prompts.shown().first().text.startsWith(message))
          << prompts.shown().first().text.toStdString();
      EXPECT_EQ(prompts.shown().first().icon, TiShi_IconError);
    }
  }
  AppPath.clear();
}

class SearchPath {
public:
  explicit SearchPath(const QString &path) : saved_(qgetenv("PATH")) { qputenv("PATH", path.toUtf8()); }
  ~SearchPath() { qputenv("PATH", saved_); }

private:
  QByteArray saved_;
};

TEST(DesktopTools, TheFirstInstalledProgramIsChosen) {
  QTemporaryDir bin;
  for (const char *name : {"kcalc", "galculator"}) {
    QFile program(bin.filePath(name));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.write("#!/bin/sh\n");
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
  EXPECT_EQ(prompts.texts(), (QStringList{QStringLiteral("本机没有安装计算器程序。"),
                                          QStringLiteral("本机没有安装记事本（文本编辑器）程序。")}));
}

} // namespace
