// A second copy of the program, started by the tests on the database of the
// program folder given as the first argument: it comes up as start-up does
// (data module, the warning about another copy), logs in as the operator
// whose Users.ID is the second argument and opens that operator's till.
// Every box it would show is printed ("box: <text>"), then "till opened" or
// "till refused". With a third argument "hold" it keeps the till open until
// it is killed. Started as a restart (common/Restart.h's arguments), it
// first says "waiting for <process id>" and waits for that copy's end, as
// the program does.
#include "app/StartUp.h"
#include "common/Restart.h"
#include "data/GlobalVar.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "data/Session.h"
#include "data/ShopSettings.h"
#include "ui/till/Form_Pos.h"

#include <QApplication>

#include <cstdio>
#include <unistd.h>

namespace {

class PrintedPrompts : public PromptHandler {
public:
  int showBox(const QString &, const QString &text, int buttons, int) override {
    print("box: " + text);
    return TiShiClosedResult(buttons);
  }
  int showList(const QStringList &lines, int buttons, int icon) override {
    return showBox({}, lines.join('\n'), buttons, icon);
  }
  QString pickFile(const FileDialogRequest &) override { return {}; }

  static void print(const QString &line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
  }
};

} // namespace

int main(int argc, char **argv) {
  if (argc < 3)
    return 2;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  PrintedPrompts prompts;
  SetPromptHandler(&prompts);

  if (const qint64 replaced = ReplacedProcessId(app.arguments()))
    PrintedPrompts::print("waiting for " + QString::number(replaced));
  WaitForReplacedCopy(app.arguments());

  TMyDataModule module(QString::fromLocal8Bit(argv[1]));
  MyDataModule = &module;
  try {
    module.DataModuleCreate();
  } catch (const std::exception &e) {
    PrintedPrompts::print(QStringLiteral("本地数据库连接失败~ ") + e.what());
    return 1;
  }
  WarnIfAnotherCopyRuns(DBFileName);

  CurrentSession().userId = QString::fromLocal8Bit(argv[2]);
  CurrentSession().userName = "operator" + CurrentSession().userId;
  ChangeSettings([&](ShopSettings &s) { s.CurHostID = QStringLiteral("LocalHost"); });
  TForm_Pos *till = TForm_Pos::Open();
  PrintedPrompts::print(till ? "till opened" : "till refused");
  if (till && argc > 3 && qstrcmp(argv[3], "hold") == 0) {
    for (;;)
      ::pause();
  }
  delete till;
  MyDataModule = nullptr;
  return 0;
}
