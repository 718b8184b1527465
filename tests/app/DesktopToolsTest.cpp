// What the main window hands to the desktop: only web pages open as web
// pages, and a missing calculator or editor is reported.
#include "app/DesktopTools.h"
#include "tests/support/ScriptedPrompts.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
