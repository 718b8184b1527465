// What a shop sees of Qt's own dialogs, whatever the desktop's language:
// the backup's file dialog and the program's message box, shown by the
// real prompt handler on the program's look. Their screenshots are kept in
// artefacts/ of the build tree for a person to look at; the window title a
// desktop would draw is written above each picture.
#include "ui/common/ProgramLook.h"
#include "app/ProgramSteps.h"
#include "data/GlobalVar.h"
#include "data/InstanceLock.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "data/Session.h"
#include "tests/support/TestHome.h"
#include "ui/common/Form_DialogTemplate.h"
#include "ui/common/Form_TiShi.h"
#include "ui/common/MaintenanceCommands.h"
#include "ui/common/WidgetPrompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs the action on the modal window that opens next, from inside its loop.
void onModal(std::function<void(QWidget &)> action, int turnsLeft = 200) {
  QTimer::singleShot(10, qApp, [action, turnsLeft] {
    if (QWidget *modal = QApplication::activeModalWidget())
      action(*modal);
    else if (turnsLeft > 0)
      onModal(action, turnsLeft - 1);
    else
      ADD_FAILURE() << "no dialog opened";
  });
}

// The window as grabbed offscreen, under a strip with its title.
void keepScreenshot(QWidget &window, const QString &name) {
  const QImage content = window.grab().toImage();
  constexpr int strip = 24;
  QImage shot(content.width(), content.height() + strip, QImage::Format_RGB32);
  shot.fill(QColor(0x3c, 0x5a, 0x8c));
  QPainter painter(&shot);
  painter.setPen(Qt::white);
  painter.setFont(FormFont());
  painter.drawText(QRect(8, 0, shot.width() - 16, strip), Qt::AlignVCenter | Qt::AlignLeft,
                   window.windowTitle());
  painter.drawImage(0, strip, content);
  painter.end();
  ASSERT_TRUE(QDir().mkpath(TSY_ARTEFACT_DIR));
  const QString file = QDir(TSY_ARTEFACT_DIR).filePath(name);
  EXPECT_TRUE(shot.save(file)) << file.toStdString();
}

// The texts of the visible buttons and labels, mnemonics "(&S)" taken off.
QStringList shownTexts(QWidget &window) {
  static const QRegularExpression mnemonic(QStringLiteral("\\(&.\\)|&"));
  QStringList texts;
  for (QAbstractButton *button : window.findChildren<QAbstractButton *>())
    if (button->isVisible() && !button->text().isEmpty())
      texts << button->text().remove(mnemonic);
  for (QLabel *label : window.findChildren<QLabel *>())
    if (label->isVisible() && !label->text().isEmpty())
      texts << label->text().remove(mnemonic);
  return texts;
}

class ProgramLook : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(LoadQtChineseTranslations()) << "the package qt6-translations-l10n is missing";
    ApplyProgramLook(*qApp);
    module = std::make_unique<TMyDataModule>(ResolveAppPath());
    MyDataModule = module.get();
    ASSERT_NO_THROW(module->DataModuleCreate());
    CurrentSession().userName = QStringLiteral("店长");
    InstallWidgetPrompts();
  }
  void TearDown() override {
    SetPromptHandler(nullptr);
    MyDataModule = nullptr;
    module.reset();
    ReleaseInstanceLock();
  }

  TestHome home;
  std::unique_ptr<TMyDataModule> module;
};

TEST_F(ProgramLook, TheBackupFileDialogSpeaksChinese) {
  EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs));
  QStringList texts;
  QString title;
  QString modified;
  onModal([&](QWidget &window) {
    auto *dialog = qobject_cast<QFileDialog *>(&window);
    ASSERT_TRUE(dialog) << window.metaObject()->className();
    title = dialog->windowTitle();
    texts = shownTexts(*dialog);
    // The files' "date modified" in the program's form, whatever the
    // desktop's language.
    auto *details = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
    ASSERT_TRUE(details);
    const QModelIndex folder = details->rootIndex();
    EXPECT_TRUE(QTest::qWaitFor([&] { return details->model()->rowCount(folder) > 0; }));
    modified = details->model()->index(0, 3, folder).data().toString();
    keepScreenshot(*dialog, "backup-file-dialog.png");
    dialog->reject();
  });
  EXPECT_FALSE(BackupDB(*module));

  EXPECT_EQ(title, "数据备份");
  static const QRegularExpression programDate(
      QStringLiteral(R"(^\d{4}-\d{1,2}-\d{1,2} \d{1,2}:\d{2}:\d{2}$)"));
  EXPECT_TRUE(programDate.match(modified).hasMatch()) << modified.toStdString();
  EXPECT_TRUE(texts.contains("保存")) << texts.join('|').toStdString();
  EXPECT_TRUE(texts.contains("取消")) << texts.join('|').toStdString();
  EXPECT_TRUE(texts.contains("查找范围：")) << texts.join('|').toStdString();
  static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
  for (const QString &text : texts)
    EXPECT_FALSE(text.contains(latin)) << "English left in the dialog: " << text.toStdString();
}

TEST_F(ProgramLook, TheMessageBoxIsCaptionedWithItsOwnCaptionAlone) {
  // Start-up names the application without handing the name to the
  // desktop, which would append it to every window title.
  ProgramSteps steps;
  steps.setApplicationTitle();
  EXPECT_EQ(ApplicationTitle, "OrvaneTessaly经营管理系统");
  EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());

  QString title;
  QStringList texts;
  QFont font;
  onModal([&](QWidget &window) {
    ASSERT_TRUE(qobject_cast<TForm_TiShi *>(&window)) << window.metaObject()->className();
    title = window.windowTitle();
    texts = shownTexts(window);
    font = window.font();
    keepScreenshot(window, "message-box.png");
    for (QAbstractButton *button : window.findChildren<QAbstractButton *>())
      if (button->isVisible())
        button->click();
  });
  ShowTiShi(QStringLiteral("数据库备份成功！"));

  EXPECT_EQ(title, "提示");
  EXPECT_EQ(texts, (QStringList{"确定", "数据库备份成功！"}));
  EXPECT_EQ(font.family(), "Noto Sans CJK SC");
}

} // namespace
