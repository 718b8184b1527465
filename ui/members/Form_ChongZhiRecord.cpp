#include "ui/members/Form_ChongZhiRecord.h"

#include "common/Rights.h"
#include "data/Db.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "members/MemberLists.h"
#include "members/MemberUpkeep.h"
#include "ui/common/CommandError.h"
#include "ui/common/GridLayout.h"
#include "ui/common/GridRoutines.h"
#include "ui/common/GridView.h"
#include "ui/common/RightsControls.h"
#include "ui/common/TimeRangeBox.h"

#include <QAction>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString kGridSection = QStringLiteral("Form_ChongZhiRecord_DBGridEh_ChongZhiRecord");

QList<GridColumn> recordColumns() {
  return {
      {.field = "Name",
       .title = QStringLiteral("客户姓名"),
       .footer = GridFooterKind::Count,
       .footerFormat = QStringLiteral("累计：#笔"),
       .width = 100},
      {.field = "CID", .title = QStringLiteral("卡号"), .width = 110},
      {.field = "ChongZhi",
       .title = QStringLiteral("充值金额"),
       .kind = GridColumnKind::Money,
       .footer = GridFooterKind::Sum,
       .width = 100},
      {.field = "ZengSong",
       .title = QStringLiteral("赠送金额"),
       .kind = GridColumnKind::Money,
       .footer = GridFooterKind::Sum,
       .width = 100},
      {.field = "CreateDt",
       .title = QStringLiteral("充值时间"),
       .kind = GridColumnKind::DateTime,
       .width = 150},
      {.field = "UName", .title = QStringLiteral("操作员"), .width = 90},
  };
}

} // namespace

TForm_ChongZhiRecord::TForm_ChongZhiRecord(QWidget *parent) : TForm_ChildFormTemplate(parent) {
  setObjectName(QStringLiteral("Form_ChongZhiRecord"));
  setWindowTitle(QStringLiteral("充值记录"));
  buildLayout();
  LoadGridLayout(*DBGridEh_ChongZhiRecord, kGridSection);
  HideWithoutRight(command(QStringLiteral("ToolButton_Clear")), Right::ClearTopUpRecords);
}

TForm_ChongZhiRecord::~TForm_ChongZhiRecord() { SaveGridLayout(*DBGridEh_ChongZhiRecord, kGridSection); }

void TForm_ChongZhiRecord::buildLayout() {
  ToolBar = new QToolBar(this);
  ToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  auto addTool = [this](const char *name, const char *caption, void (TForm_ChongZhiRecord::*handler)()) {
    QAction *action = ToolBar->addAction(QString::fromUtf8(caption));
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, handler);
  };
  addTool("ToolButton_Clear", "清空", &TForm_ChongZhiRecord::ToolButton_ClearClick);
  addTool("ToolButton_Refresh", "刷新", &TForm_ChongZhiRecord::ToolButton_RefreshClick);
  QAction *quit = ToolBar->addAction(QStringLiteral("退出"));
  quit->setObjectName(QStringLiteral("ToolButton_Quit"));
  connect(quit, &QAction::triggered, this, &QWidget::close);

  GroupBox_Time = new TimeRangeBox({.bounds = TimeRangeBounds::Strict}, this);
  Edit_Key = new QLineEdit(this);
  Edit_Key->setObjectName(QStringLiteral("Edit_Key"));
  connect(Edit_Key, &QLineEdit::returnPressed, this, &TForm_ChongZhiRecord::BitBtn_QueryClick);
  BitBtn_Query = new QPushButton(QStringLiteral("查询"), this);
  BitBtn_Query->setObjectName(QStringLiteral("BitBtn_Query"));
  connect(BitBtn_Query, &QPushButton::clicked, this, &TForm_ChongZhiRecord::BitBtn_QueryClick);

  auto *queryPage = new QWidget(this);
  auto *queryLayout = new QVBoxLayout(queryPage);
  queryLayout->addWidget(GroupBox_Time);
  queryLayout->addWidget(new QLabel(QStringLiteral("关键字："), queryPage));
  queryLayout->addWidget(Edit_Key);
  queryLayout->addWidget(BitBtn_Query, 0, Qt::AlignRight);
  queryLayout->addStretch();
  auto *pages = new QTabWidget(this);
  pages->addTab(queryPage, QStringLiteral("充值记录查询"));

  DBGridEh_ChongZhiRecord = new DataGrid(this);
  DBGridEh_ChongZhiRecord->setObjectName(QStringLiteral("DBGridEh_ChongZhiRecord"));
  DBGridEh_ChongZhiRecord->setColumns(recordColumns());

  auto *split = new QSplitter(Qt::Horizontal, this);
  split->addWidget(pages);
  split->addWidget(DBGridEh_ChongZhiRecord);
  split->setStretchFactor(1, 1);
  split->setSizes({260, 700});
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(ToolBar);
  layout->addWidget(split, 1);
}

QAction *TForm_ChongZhiRecord::command(const QString &name) const {
  return ToolBar->findChild<QAction *>(name);
}

void TForm_ChongZhiRecord::showEvent(QShowEvent *event) {
  TForm_ChildFormTemplate::showEvent(event);
  if (queried_)
    return;
  queried_ = true;
  BitBtn_QueryClick();
}

void TForm_ChongZhiRecord::BitBtn_QueryClick() {
  const Statement statement = ChongZhiRecordStatement(GroupBox_Time->range(), Edit_Key->text());
  try {
    DBGridEh_ChongZhiRecord->setQuery(MyDataModule->db(), statement.sql, statement.bindings);
  } catch (const DbError &e) {
    ShowCommandError(e);
  }
}

void TForm_ChongZhiRecord::ToolButton_RefreshClick() {
  try {
    RefreshQueryKeepPos(*DBGridEh_ChongZhiRecord);
  } catch (const DbError &e) {
    qWarning() << "refreshing the top-up records:" << e.what();
    ShowTiShi(QStringLiteral("刷新失败！"));
  }
}

void TForm_ChongZhiRecord::ToolButton_ClearClick() {
  DataGrid &grid = *DBGridEh_ChongZhiRecord;
  if (grid.rowCount() == 0)
    return;
  if (AskTiShi(QStringLiteral("清空记录后将无法查询！也无法恢复！确定要清空记录？"), TiShi_ButtonsYesNo,
               TiShi_IconQuestion) != TiShi_Yes)
    return;
  // Exactly the rows listed now.
  QList<qint64> ids;
  for (int row = 0; row < grid.rowCount(); ++row)
    ids << grid.model().value(row, QStringLiteral("ID")).toLongLong();
  try {
    ClearChongZhiRecords(MyDataModule->db(), ids);
    grid.reload();
  } catch (const DbError &e) {
    ShowCommandError(e, "clearing the top-up records:");
  }
}
