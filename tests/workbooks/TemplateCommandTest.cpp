// A template export from the window: the template copied to the chosen file,
// filled, and one message saying how it went: the command's own failure
// message, whatever the filling threw.
#include "data/GlobalVar.h"
#include "tests/support/OpenedFiles.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestHome.h"
#include "ui/workbooks/WorkbookCommandSteps.h"
#include "workbooks/WorkbookCell.h"
#include "workbooks/XlsxReader.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(TemplateCommand, SaysOnceHowTheFillingWent) {
  TestHome home;
  AppPath = home.path();
  ASSERT_TRUE(QDir(home.path()).mkpath("Files/Excel"));
  QFile shipped(home.file("Files/Excel/模版.xlsx"));
  ASSERT_TRUE(shipped.open(QIODevice::WriteOnly));
  shipped.write("template");
  shipped.close();

  const struct {
    const char *name;
    std::function<void(const QString &)> fill;
    QString shown;
  } cases[] = {
      {"filled", [](const QString &) {}, "导出成功！"},
      {"unreadable workbook",
       [](const QString &) { throw XlsxError(QStringLiteral("找不到文件 模版.xlsx")); }, "导出失败！"},
      {"unwritable workbook",
       [](const QString &) { throw WorkbookError(QStringLiteral("不能写入文件 模版.xlsx")); }, "导出失败！"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedPrompts prompts;
    OpenedFiles files;
    prompts.answerFile(home.file("导出"));
    RunTemplateCommand({true, {}, "导出模版", "模版", "模版.xlsx", {}, c.fill, "导出成功！", "导出失败！"});
    EXPECT_EQ(prompts.texts(), QStringList({c.shown}));
  }
  AppPath.clear();
}

} // namespace
