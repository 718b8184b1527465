// The settings windows on the offscreen platform: what they show and how
// they fit, the save that refuses or fails and keeps the window open, the
// network boxes following their dialogs, the reset, the mail test, and the
// translation table.
#include "common/ConfigSettings.h"
#include "common/Translations.h"
#include "data/ShopSettings.h"
#include "tests/support/WindowTestTools.h"
#include "tests/system/ConfigFixture.h"
#include "ui/common/CommandError.h"
#include "ui/common/GridEditing.h"
#include "ui/system/Form_Config.h"
#include "ui/system/Form_LanguagesConfig.h"
#include "ui/system/Form_PosConfig.h"
#include "ui/system/NetworkSettingDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTextDocumentFragment>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

class ConfigWindows : public ConfigFixture {
protected:
  void TearDown() override {
    SetNetworkDialogsForTesting(nullptr, nullptr);
    ChangeSettings([&](ShopSettings &s) { s.LanguageIndex = 0; });
    ConfigFixture::TearDown();
  }

  std::unique_ptr<TForm_Config> openConfig() {
    auto window = std::make_unique<TForm_Config>();
    window->show();
    QApplication::setActiveWindow(window.get());
    return window;
  }
};

// English words among the texts a window shows: two letters or more, one of
// them lower case, outside addresses ("smtp.163.com"). Abbreviations that
// the shop knows ("BMP") are no words.
QStringList englishWords(const QString &text) {
  static const QRegularExpression latin(QStringLiteral("[A-Za-z0-9_.@:%+-]+"));
  static const QRegularExpression word(QStringLiteral("[A-Za-z]*[a-z][A-Za-z]*"));
  QStringList words;
  for (auto run = latin.globalMatch(text); run.hasNext();) {
    const QString part = run.next().captured();
    if (part.contains(u'.') || part.contains(u'@'))
      continue;
    for (auto w = word.globalMatch(part); w.hasNext();)
      if (const QString found = w.next().captured(); found.size() >= 2)
        words << found;
  }
  return words;
}

// The texts of the window's visible widgets: captions, buttons, pages,
// list entries (not the printers: their names are the desktop's), column
// titles, hints.
QStringList visibleTexts(QWidget *window) {
  QStringList texts{window->windowTitle()};
  for (QWidget *w : window->findChildren<QWidget *>()) {
    if (!w->isVisibleTo(window))
      continue;
    texts << w->toolTip();
    if (auto *label = qobject_cast<QLabel *>(w))
      texts << QTextDocumentFragment::fromHtml(label->text()).toPlainText();
    if (auto *button = qobject_cast<QAbstractButton *>(w))
      texts << button->text();
    if (auto *edit = qobject_cast<QLineEdit *>(w))
      texts << edit->placeholderText();
    if (auto *pages = qobject_cast<QTabWidget *>(w))
      for (int i = 0; i < pages->count(); ++i)
        texts << pages->tabText(i);
    if (auto *box = qobject_cast<QComboBox *>(w); box && !box->objectName().contains("PrinterName"))
      for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    if (auto *table = qobject_cast<QTableView *>(w))
      for (int i = 0; i < table->model()->columnCount(); ++i)
        texts << table->model()->headerData(i, Qt::Horizontal).toString();
  }
  return texts;
}

// Every widget the page shows lies inside the window.
QStringList outside(QWidget *window) {
  QStringList names;
  for (QWidget *w : window->findChildren<QWidget *>())
    if (w->isVisibleTo(window) && !window->rect().contains(QRect(w->mapTo(window, QPoint()), w->size())))
      names << w->objectName() + " " + w->metaObject()->className();
  return names;
}

// A shop's screen is 1366 x 768; the window's title bar takes some of it.
const QSize kScreen(1366, 768 - 40);

TEST_F(ConfigWindows, EveryPageFitsTheScreenAndShowsOnlyChinese) {
  auto config = openConfig();
  TForm_PosConfig till;
  till.show();
  TForm_LanguagesConfig languages;
  languages.show();
  QCoreApplication::processEvents();

  auto check = [](QWidget *window, const QString &where) {
    EXPECT_LE(window->width(), kScreen.width()) << where.toStdString();
    EXPECT_LE(window->height(), kScreen.height()) << where.toStdString();
    EXPECT_EQ(outside(window).join(", ").toStdString(), "") << where.toStdString();
    for (const QString &text : visibleTexts(window))
      EXPECT_EQ(englishWords(text).join(" ").toStdString(), "")
          << where.toStdString() << ": " << text.toStdString();
  };
  ASSERT_EQ(config->PageControl->count(), 7);
  for (int page = 0; page < config->PageControl->count(); ++page) {
    config->PageControl->setCurrentIndex(page);
    QCoreApplication::processEvents();
    const QWidget *shown = config->PageControl->currentWidget();
    EXPECT_TRUE(shown->size().expandedTo(shown->minimumSizeHint()) == shown->size())
        << "a squeezed page: " << config->PageControl->tabText(page).toStdString();
    check(config.get(), config->PageControl->tabText(page));
  }
  check(&till, till.windowTitle());
  check(&languages, languages.windowTitle());
}

// A refused number shows its message on its own page, at its field; a
// database error is shown too. Either way the window stays open and nothing
// is stored, and the next "保存" goes through.
TEST_F(ConfigWindows, ASaveThatCannotBeDoneKeepsTheWindowOpen) {
  auto window = openConfig();
  const QMap<QString, QString> before = settings();
  window->LabeledEdit_Title->setText(QStringLiteral("小格子"));
  TypeOver(window->LabeledEdit_GuanLiFei, "1.2.3");
  window->PageControl->setCurrentIndex(0);
  window->BitBtn_Save->click();
  EXPECT_EQ(prompts.shown().last().text, QStringLiteral("请输入数字！"));
  EXPECT_EQ(window->PageControl->currentIndex(), 6);
  EXPECT_EQ(window->focusWidget(), window->LabeledEdit_GuanLiFei);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(settings(), before);

  window->LabeledEdit_GuanLiFei->setText(QStringLiteral("1.5"));
  db().exec("CREATE TEMP TRIGGER ConfigLocked BEFORE UPDATE ON main.Config BEGIN SELECT RAISE(ABORT, "
            "'locked'); END");
  window->BitBtn_Save->click();
  EXPECT_EQ(prompts.shown().last().text, kCommandFailed);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(settings(), before);

  db().exec("DROP TRIGGER ConfigLocked");
  window->BitBtn_Save->click();
  EXPECT_EQ(window->result(), QDialog::Accepted);
  EXPECT_EQ(stored("LabeledEdit_Title"), QStringLiteral("小格子"));
  EXPECT_EQ(stored("LabeledEdit_GuanLiFei"), QStringLiteral("1.5"));
}

// The network boxes act on the operator's clicks only: the online query
// logs in to the shop's account (first testing an own server that has no
// address yet), the own server is tested; a dialog that fails unticks its
// box.
TEST_F(ConfigWindows, TheNetworkBoxesFollowTheirDialogs) {
  module->ini().setValue("Config/PublicDBIP", "query.example.com");
  module->ini().setValue("Config/PublicDBID", "tsy_app");
  const struct {
    const char *name;
    bool ownServer; // "独立查询服务器" ticked when the window opens
    bool netQuery;  // "是否使用格主在线查询" ticked when it opens
    bool clickOwn;  // the box clicked: the own server's, else the online query's
    bool testOk, loginOk;
    int tests, logins; // the dialogs shown
    bool checked;      // the clicked box afterwards
  } cases[] = {
      {"online query, login fails", false, false, false, false, false, 0, 1, false},
      {"online query, login succeeds", false, false, false, false, true, 0, 1, true},
      {"online query off again", false, true, false, true, true, 0, 0, false},
      {"online query on an own server without address", true, false, false, true, true, 1, 1, true},
      {"own server, test fails", false, false, true, false, true, 1, 0, false},
      {"own server, test succeeds", false, false, true, true, true, 1, 0, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    int tests = 0, logins = 0;
    SetNetworkDialogsForTesting(
        [&](QWidget *) {
          ++tests;
          return c.testOk;
        },
        [&](QWidget *) {
          ++logins;
          return c.loginOk;
        });
    SetConfigStr("IP", "");
    ChangeSettings([&](ShopSettings &s) {
      s.UseDuLiDB = c.ownServer;
      s.UseNetQuery = c.netQuery;
    });
    ChangeSettings([&](ShopSettings &s) { s.NetDBIP.clear(); });
    auto window = openConfig();
    EXPECT_EQ(tests + logins, 0) << "showing the settings tests nothing";
    QCheckBox *box = c.clickOwn ? window->CheckBox_DuLiDB : window->CheckBox_UseNetQuery;
    box->click();
    EXPECT_EQ(tests, c.tests);
    EXPECT_EQ(logins, c.logins);
    EXPECT_EQ(box->isChecked(), c.checked);
    if (c.clickOwn) {
      EXPECT_EQ(CurrentSettings()->UseDuLiDB, c.checked);
    }
    if (c.logins && c.loginOk) {
      EXPECT_EQ(prompts.shown().last().text, QStringLiteral("登陆成功，点击确定按钮进行保存！"));
    }
    if (!c.ownServer && !c.clickOwn && c.logins) {
      EXPECT_EQ(CurrentSettings()->NetDBID, QStringLiteral("tsy_app")) << "the public server's login";
    }
  }
}

TEST_F(ConfigWindows, TheResetIsAskedForAndShowsTheFactorySettings) {
  SetConfigStr("LabeledEdit_Title", "小格子");
  LoadGlobalConfig();
  auto window = openConfig();
  EXPECT_EQ(window->LabeledEdit_Title->text(), QStringLiteral("小格子"));

  prompts.answer(TiShi_No);
  window->BitBtn_Reset->click();
  EXPECT_EQ(prompts.shown().last().text, QStringLiteral("确定要恢复到出厂设置？"));
  EXPECT_EQ(stored("LabeledEdit_Title"), QStringLiteral("小格子"));

  prompts.answer(TiShi_Yes);
  window->BitBtn_Reset->click();
  EXPECT_EQ(window->LabeledEdit_Title->text(), QStringLiteral("OrvaneTessaly经营管理系统"));
  EXPECT_EQ(prompts.shown().last().text, QStringLiteral("系统配置信息已经恢复到出厂设置！"));
  EXPECT_TRUE(window->isVisible());
}

TEST_F(ConfigWindows, AMailTestWithAFieldMissingSendsAndStoresNothing) {
  auto window = openConfig();
  window->LabeledEdit_SMTP->setText(QStringLiteral("127.0.0.1:1"));
  window->LabeledEdit_MyEmail->setText(QStringLiteral("shop@example.com"));
  window->LabeledEdit_MailName->setText(QStringLiteral("shop"));
  Child<QPushButton>(window.get(), "BitBtn_TestMail")->click();
  EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("请完整填写邮件信息！")});
  EXPECT_EQ(stored("LabeledEdit_SMTP"), QString());
  EXPECT_EQ(CurrentSettings()->SmtpHost, QString());
}

// Rows are stored as they are posted, a refused one stays for correcting;
// the language chosen is kept when the window closes.
TEST_F(ConfigWindows, TranslationsAreEditedInPlaceAndTheLanguageIsKeptOnClosing) {
  TForm_LanguagesConfig window;
  window.show();
  EditableGridModel &model = window.DBGridEh_Languages->model();
  auto addRow = [&](const QString &jianTi, const QString &fanTi, const QString &yingWen) {
    const int row = model.addRow();
    const QStringList values{jianTi, fanTi, yingWen};
    const char *const fields[] = {"JianTi", "FanTi", "YingWen"};
    for (int i = 0; i < 3; ++i)
      model.setData(model.index(row, model.columnOfField(fields[i])), values[i]);
    return model.postRow();
  };
  EXPECT_TRUE(addRow(QStringLiteral("欢迎光临"), QStringLiteral("歡迎光臨"), QStringLiteral("Welcome")));
  EXPECT_FALSE(addRow(QStringLiteral("欢迎光临"), QStringLiteral("歡迎"), QString()));
  EXPECT_EQ(prompts.shown().last().text, kJianTiExists);
  EXPECT_TRUE(model.isEditing()) << "the refused row stays for correcting";
  model.cancelRow();
  EXPECT_FALSE(addRow(QString(), QStringLiteral("空"), QString()));
  EXPECT_EQ(prompts.shown().last().text, kJianTiEmpty);
  model.cancelRow();
  {
    Query q(db(), "Select FanTi, YingWen From Languages Where JianTi = '欢迎光临'");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("歡迎光臨"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("Welcome"));
  }

  window.ComboBox_Languages->setCurrentIndex(1);
  QTest::keyClick(&window, Qt::Key_Escape);
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(stored("ComboBox_Languages"), QStringLiteral("1"));
  EXPECT_EQ(CurrentSettings()->LanguageIndex, 1);
}

} // namespace
