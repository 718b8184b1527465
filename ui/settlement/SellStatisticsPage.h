#pragma once
// The page "销售统计" of the sales management window: the statistic tables
// of a period (per goods item of a cubby or an owner, the ranking of owners
// and cubbies, the shop assistants) and of every unsettled or settled line.
// Each button shows the sub-page it fills. The grids are set up, their
// layouts loaded, on the page's first visit.

#include "settlement/SellList.h"

#include <QWidget>

class DataGrid;
class QComboBox;
class QPushButton;
class QSplitter;
class QTabWidget;
class TimeRangeBox;

class SellStatisticsPage : public QWidget {
  Q_OBJECT
public:
  explicit SellStatisticsPage(QWidget *window);

  // The sub-pages in their order.
  enum SubPage { TongJi, PaiMing, DaoGou, WeiJieSuan, YiJieSuan };

  TimeRangeBox *timeRange() const { return GroupBox_Time; }
  QComboBox *geZiBox() const { return ComboBox_GeZi; }
  QComboBox *keHuBox() const { return ComboBox_KeHu; }
  QTabWidget *subPages() const { return PageControl_TongJi; }
  QPushButton *button(const QString &name) const;
  // A grid by its name ("DBGridEh_TongJi", "DBGridEh_GeZhuXiaoShou", …).
  DataGrid *grid(const QString &name) const;

  void fillChoices(const QStringList &cubbies, const QList<OwnerChoice> &owners);
  // The first visit: the grids' layouts and the owner grids' widths.
  void setUp();
  bool isSetUp() const { return setUp_; }
  // Stores the layouts and widths that setUp loaded; nothing before it.
  void saveLayouts() const;

public slots:
  void BitBtn_WeiJieSuanClick();  // "全部未结算统计"
  void BitBtn_PaiMingClick();     // "时间段销售排名"
  void BitBtn_GeZiTongJiClick();  // "时间段分格子销售统计"
  void BitBtn_GeZhuTongJiClick(); // "时间段分格主销售统计"
  void BitBtn_DaoGouClick();      // "时间段导购统计"
  void BitBtn_YiJieSuanClick();   // "全部已结算统计"

private:
  struct OwnerSplit {
    QSplitter *splitter = nullptr;
    const char *setting = nullptr; // where the owner grid's width is kept
    int width = 600;
  };

  QWidget *buildQueryPanel(QWidget *window);
  QWidget *buildPair(DataGrid *owners, DataGrid *other, OwnerSplit &split, const char *setting);
  void fill(SubPage page, const QList<QPair<DataGrid *, Statement>> &grids);

  bool setUp_ = false;
  TimeRangeBox *GroupBox_Time;
  QComboBox *ComboBox_GeZi;
  QComboBox *ComboBox_KeHu;
  QTabWidget *PageControl_TongJi;
  QList<DataGrid *> grids_;
  OwnerSplit splits_[3];
};
