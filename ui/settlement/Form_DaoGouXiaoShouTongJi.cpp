/*
 * Builds the per-shop-assistant sales statistics window: a left panel with a time range, a
 * commission rate edit and "统计", beside one grid. The rate comes from the settings on first show
 * and goes back into them when the window is destroyed. "统计" checks the rate and fills the grid.
 * Printing and the web export both go through fillReport, which fills the shared report from the
 * grid's rows; the Excel export reads the grid directly. All three do nothing while the grid is
 * unopened or empty.
 */
#include "ui/settlement/Form_DaoGouXiaoShouTongJi.h"

#include "data/Clock.h"
#include "data/Db.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "data/Settings.h"
#include "reports/Report.h"
#include "reports/ReportBaoBiao.h"
#include "settlement/DaoGouStatistics.h"
#include "ui/common/CommandError.h"
#include "ui/common/GridView.h"
#include "ui/common/ListWindowParts.h"
#include "ui/common/RefusalPrompt.h"
#include "ui/common/TimeRangeBox.h"
#include "ui/reports/ReportWebPage.h"
#include "ui/workbooks/GridExcelExport.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The seller column's footer counts the rows, and the money and quantity columns are summed in
// their footers.
QList<GridColumn> daoGouColumns() {
  return {
      {.field = "Seller", .title = QStringLiteral("导购员"), .footer = GridFooterKind::Count, .width = 120},
      {.field = "ZJinE",
       .title = QStringLiteral("总金额"),
       .kind = GridColumnKind::Money,
       .footer = GridFooterKind::Sum,
       .width = 110},
      {.field = "TiCheng",
       .title = QStringLiteral("提成金额"),
       .kind = GridColumnKind::Money,
       .footer = GridFooterKind::Sum,
       .width = 110},
      {.field = "ZShuLiang",
       .title = QStringLiteral("总数量"),
       .kind = GridColumnKind::Number,
       .footer = GridFooterKind::Sum,
       .width = 90},
  };
}

} // namespace

TForm_DaoGouXiaoShouTongJi::TForm_DaoGouXiaoShouTongJi(QWidget *parent)
    : TRecordListWindow(QStringLiteral("Form_DaoGouXiaoShouTongJi"), QStringLiteral("导购销售统计"), parent) {
  ToolBar =
      MakeListToolBar(this, {{"ToolButton_Print", "打印统计报表", [this] { ToolButton_PrintClick(); }},
                             {"ToolButton_ToExcel", "导出到Excel", [this] { ToolButton_ToExcelClick(); }},
                             {"ToolButton_ToWeb", "导出到Web", [this] { ToolButton_ToWebClick(); }}});

  // The left panel stacks the time range, the rate edit with its "%" label, and the right-aligned
  // "统计" button, with a stretch underneath.
  GroupBox_Time = new TimeRangeBox({.title = QStringLiteral("统计时间")}, this);
  LabeledEdit_BiLi = new QLineEdit(this);
  LabeledEdit_BiLi->setObjectName(QStringLiteral("LabeledEdit_BiLi"));
  BitBtn_Query_Dt = new QPushButton(QStringLiteral("统计"), this);
  BitBtn_Query_Dt->setObjectName(QStringLiteral("BitBtn_Query_Dt"));
  BitBtn_Query_Dt->setAutoDefault(false);
  connect(BitBtn_Query_Dt, &QPushButton::clicked, this, &TForm_DaoGouXiaoShouTongJi::BitBtn_Query_DtClick);

  auto *panel = new QWidget(this);
  auto *panelLayout = new QVBoxLayout(panel);
  panelLayout->addWidget(GroupBox_Time);
  panelLayout->addWidget(new QLabel(QStringLiteral("提成比例："), panel));
  auto *rate = new QHBoxLayout;
  rate->addWidget(LabeledEdit_BiLi, 1);
  rate->addWidget(new QLabel(QStringLiteral("%"), panel));
  panelLayout->addLayout(rate);
  panelLayout->addWidget(BitBtn_Query_Dt, 0, Qt::AlignRight);
  panelLayout->addStretch();

  DBGridEh_DaoGou = addGrid(QStringLiteral("DBGridEh_DaoGou"), daoGouColumns());
  // The panel is placed at a width of 250 beside the grid.
  placeList(panel, DBGridEh_DaoGou, 250);
}

// The rate is stored only once firstShown has run, so a window that was never shown does not store
// the edit's empty starting text. A database error is logged rather than thrown, because an
// exception leaving a destructor would end the program.
TForm_DaoGouXiaoShouTongJi::~TForm_DaoGouXiaoShouTongJi() {
  if (!shown_)
    return;
  try {
    SetConfigStr(MyDataModule->db(), kDaoGouBiLiSetting, LabeledEdit_BiLi->text());
  } catch (const DbError &e) {
    qWarning() << "storing the commission rate:" << e.what();
  }
}

// shown_ is set before the read, so even when the read fails and the default is shown, that
// default is stored at close.
void TForm_DaoGouXiaoShouTongJi::firstShown() {
  shown_ = true;
  try {
    LabeledEdit_BiLi->setText(GetConfigStr(MyDataModule->db(), kDaoGouBiLiSetting, kDaoGouBiLiDefault));
  } catch (const DbError &e) {
    qWarning() << "reading the commission rate:" << e.what();
    LabeledEdit_BiLi->setText(kDaoGouBiLiDefault);
  }
}

// rate is used only after CheckDaoGouBiLi returns. A Refusal is shown against the rate edit with
// its text selected, and the grid keeps its previous rows.
void TForm_DaoGouXiaoShouTongJi::BitBtn_Query_DtClick() {
  double rate = 0;
  try {
    rate = CheckDaoGouBiLi(LabeledEdit_BiLi->text());
  } catch (const Refusal &refusal) {
    ShowRefusal(refusal, {{{}, LabeledEdit_BiLi}}, RefusalSelect::Text);
    return;
  }
  listRecords(*DBGridEh_DaoGou, DaoGouStatement(GroupBox_Time->range(), rate),
              "computing the sales per shop assistant:");
}

// An unopened or empty grid returns false without a message. A report that cannot be filled shows
// its error text and also returns false. Now() is the time stamped on the report.
bool TForm_DaoGouXiaoShouTongJi::fillReport() {
  if (!DBGridEh_DaoGou->isOpen() || DBGridEh_DaoGou->rowCount() == 0)
    return false;
  Report &report = frxReport_BaoBiao();
  if (!FillDaoGouReport(report, DBGridEh_DaoGou->model(), Now())) {
    ShowTiShiIcon(report.errorText(), TiShi_IconError);
    return false;
  }
  return true;
}

// The print command runs only on a filled report. RunCommand is given the context text for its
// error message.
void TForm_DaoGouXiaoShouTongJi::ToolButton_PrintClick() {
  if (fillReport())
    RunCommand("printing the report:", [this] { PrintBaoBiao(this); });
}

// This export does not use the report; its title carries the current time.
void TForm_DaoGouXiaoShouTongJi::ToolButton_ToExcelClick() {
  if (DBGridEh_DaoGou->isOpen() && DBGridEh_DaoGou->rowCount() > 0)
    ExportGridToExcel(DaoGouExportTitle(Now()), *DBGridEh_DaoGou);
}

void TForm_DaoGouXiaoShouTongJi::ToolButton_ToWebClick() {
  if (!fillReport())
    return;
  ExportBaoBiaoAsWebPage(QStringLiteral("导出到Web"));
}
