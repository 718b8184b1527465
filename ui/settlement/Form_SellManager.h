#pragma once
// "销售管理": the shop's view of its completed sales. Four pages, each
// guarded by a right: "销售查询" (the sales list with its upkeep, print-outs
// and exports), "销售统计" (statistic tables), a second "销售统计" (the pie
// of a period by a field) and "销售趋势" (the trend of a year or a month).
// A list window of the main window, one at a time, opened maximised; F5
// anywhere in it opens the cash drawer.
//
// The main window passes WM_DATACHANGED to its list windows; nothing this
// window shows is reloaded on it, so it does not ask for it.

#include "data/ShopSettings.h"
#include "ui/common/Form_ChildFormTemplate.h"

class QTabWidget;
class SellListPage;
class SellPiePage;
class SellStatisticsPage;
class SellTrendPage;

class TForm_SellManager : public TForm_ChildFormTemplate {
  Q_OBJECT
public:
  explicit TForm_SellManager(QWidget *parent = nullptr);
  ~TForm_SellManager() override;

  // The pages in their order.
  enum Page { QueryPage, TongJiPage, PiePage, QuShiPage };

  QTabWidget *pages() const { return PageControl; }
  SellListPage *listPage() const { return TabSheet_Query; }
  SellStatisticsPage *statisticsPage() const { return TabSheet_TongJi; }
  SellPiePage *piePage() const { return TabSheet_Pie; }
  SellTrendPage *trendPage() const { return TabSheet_QuShi; }

protected:
  void showEvent(QShowEvent *event) override;

private:
  void fillChoices();
  void applyRights();
  void pageChanged(int index);

  bool shown_ = false;
  QTabWidget *PageControl;
  SellListPage *TabSheet_Query;
  SellStatisticsPage *TabSheet_TongJi;
  SellPiePage *TabSheet_Pie;
  SellTrendPage *TabSheet_QuShi;
};
