#pragma once
// The chart pages of the sales management window: the pie of a period's
// sales by a chosen field (its second "销售统计" page) and the trend of a
// year or a month ("销售趋势"). Both print the chart as it stands.

#include "settlement/SalesCharts.h"
#include "settlement/SellList.h"

#include <QWidget>

class QChart;
class QChartView;
class QComboBox;
class QPushButton;
class TimeRangeBox;

class SellPiePage : public QWidget {
  Q_OBJECT
public:
  explicit SellPiePage(QWidget *window);

  TimeRangeBox *timeRange() const { return GroupBox_Time; }
  QComboBox *fieldBox() const { return ComboBox_Field; }
  QChart *chart() const;
  QChartView *chartView() const { return DBChart_Pie; }
  QPushButton *printButton() const { return BitBtn_Print; }

public slots:
  void BitBtn_TongJiClick(); // "统计"
  void BitBtn_PrintClick();  // "打印"

private:
  TimeRangeBox *GroupBox_Time;
  QComboBox *ComboBox_Field;
  QPushButton *BitBtn_Print;
  QChartView *DBChart_Pie;
};

class SellTrendPage : public QWidget {
  Q_OBJECT
public:
  explicit SellTrendPage(QWidget *window);

  QComboBox *yearBox() const { return ComboBox_Year; }
  QComboBox *monthBox() const { return ComboBox_Month; }
  QComboBox *keHuBox() const { return ComboBox_KeHu; }
  QChart *chart() const;
  QChartView *chartView() const { return DBChart_QuShi; }
  QPushButton *printButton() const { return BitBtn_Print; }

  void fillChoices(const QList<int> &years, const QList<OwnerChoice> &owners);

public slots:
  // Choosing a year, a month or an owner draws the trend.
  void ShowTrendChart();
  void BitBtn_PrintClick(); // "打印"

private:
  QComboBox *ComboBox_Year;
  QComboBox *ComboBox_Month;
  QComboBox *ComboBox_KeHu;
  QPushButton *BitBtn_Print;
  QChartView *DBChart_QuShi;
};
