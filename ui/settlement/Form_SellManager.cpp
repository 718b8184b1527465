/*
 * Builds the sales-management window as a tab widget of four pages and drives their setup. The
 * pages are created in the constructor, but their choices, the rights and the list page's layout
 * wait for the first show, guarded by shown_. The statistics page is set up each time its tab
 * becomes current, but only after that first show. On destruction the list page's and statistics
 * page's layouts are saved.
 */
#include "ui/settlement/Form_SellManager.h"
#include "data/ShopSettings.h"

#include "common/Rights.h"
#include "data/Db.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "devices/CashDrawer.h"
#include "goods/StockMovements.h"
#include "ui/common/CommandError.h"
#include "ui/settlement/SellChartPages.h"
#include "ui/settlement/SellListPage.h"
#include "ui/settlement/SellStatisticsPage.h"

#include <QDebug>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

TForm_SellManager::TForm_SellManager(QWidget *parent) : TForm_ChildFormTemplate(parent) {
  setObjectName(QStringLiteral("Form_SellManager"));
  setWindowTitle(QStringLiteral("销售管理"));
  PageControl = new QTabWidget(this);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  TabSheet_Query = new SellListPage(this);
  TabSheet_TongJi = new SellStatisticsPage(this);
  TabSheet_Pie = new SellPiePage(this);
  TabSheet_QuShi = new SellTrendPage(this);
  // The tab order must match the Page enum, because applyRights and pageChanged use the enum
  // values as tab indexes.
  PageControl->addTab(TabSheet_Query, QStringLiteral("销售查询"));
  PageControl->addTab(TabSheet_TongJi, QStringLiteral("销售统计"));
  PageControl->addTab(TabSheet_Pie, QStringLiteral("销售统计"));
  PageControl->addTab(TabSheet_QuShi, QStringLiteral("销售趋势"));
  connect(PageControl, &QTabWidget::currentChanged, this, &TForm_SellManager::pageChanged);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(PageControl);

  auto *drawer = new QShortcut(QKeySequence(Qt::Key_F5), this);
  // WidgetWithChildrenShortcut makes F5 work while focus is on any widget inside the window;
  // RunCommand receives any failure of opening the drawer.
  drawer->setContext(Qt::WidgetWithChildrenShortcut);
  connect(drawer, &QShortcut::activated, this, [] { RunCommand("drawer:", [] { OpenQianXiang(); }); });
}

TForm_SellManager::~TForm_SellManager() {
  TabSheet_Query->saveLayout();
  // A database error while saving the statistics layouts is only logged, since an exception must
  // not leave the destructor.
  try {
    TabSheet_TongJi->saveLayouts();
  } catch (const DbError &e) {
    qWarning() << "storing the statistics grids' widths:" << e.what();
  }
}

void TForm_SellManager::showEvent(QShowEvent *event) {
  TForm_ChildFormTemplate::showEvent(event);
  if (shown_)
    return;
  shown_ = true;
  fillChoices();
  applyRights();
  TabSheet_Query->loadLayout();
  // pageChanged ignores every call before the first show, so the tab that is current at this
  // moment is handled here; it acts only if that tab is the statistics page.
  pageChanged(PageControl->currentIndex());
}

void TForm_SellManager::fillChoices() {
  try {
    Db &db = MyDataModule->db();
    // Cubbies and owners are read once and handed to both pages that use them; the trend page gets
    // the sales years in place of cubbies. The first failing read stops the filling, and the error
    // is reported.
    const QStringList cubbies = CubbyChoices(db);
    const QList<OwnerChoice> owners = KeyedOwnerChoices(db);
    TabSheet_Query->fillChoices(cubbies, owners);
    TabSheet_TongJi->fillChoices(cubbies, owners);
    TabSheet_QuShi->fillChoices(SalesYears(db), owners);
  } catch (const DbError &e) {
    ShowCommandError(e, "filling the sales window's choices:");
  }
}

void TForm_SellManager::applyRights() {
  TabSheet_Query->applyRights();
  if (!HasQuanXian(Right::Print)) {
    TabSheet_Pie->printButton()->hide();
    TabSheet_QuShi->printButton()->hide();
  }
  // Each right hides its pages' tabs; the pie page shares Right::SalesStatistics with the
  // statistics page.
  const struct {
    int code;
    QList<Page> pages;
  } guarded[] = {{Right::SalesQuery, {QueryPage}},
                 {Right::SalesStatistics, {TongJiPage, PiePage}},
                 {Right::SalesTrend, {QuShiPage}}};
  for (const auto &guard : guarded)
    if (!HasQuanXian(guard.code))
      for (Page page : guard.pages)
        PageControl->setTabVisible(page, false);
}

void TForm_SellManager::pageChanged(int index) {
  // Runs at every visit to the statistics tab, not only the first.
  if (!shown_ || index != TongJiPage)
    return;
  try {
    TabSheet_TongJi->setUp();
  } catch (const DbError &e) {
    ShowCommandError(e, "setting up the statistics grids:");
  }
}
