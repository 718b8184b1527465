#pragma once
// "到期提醒": the active leases that have run out (top) and those that run
// out within the warning days "TiQian" (bottom). From here the operator
// takes run-out cubbies back, renews a lease, looks at an owner (double
// click) and notifies the owners by e-mail or text message. Both lists are
// queried again after every take-back and renewal.
//
// Not a single-instance window: each opening makes a new one, a top-level
// window centred on the screen and kept above the others, which frees itself
// when closed.
//
//   OpenExpiryReminder(mainWindow);

#include "data/Statement.h"

#include <QWidget>

class DataGrid;
class QAction;
class QLabel;
class RememberedSizes;
class QSplitter;
class QToolBar;

class TForm_DaoQiTiXing : public QWidget {
  Q_OBJECT
public:
  explicit TForm_DaoQiTiXing(QWidget *parent = nullptr);
  ~TForm_DaoQiTiXing() override;

  DataGrid *expiredGrid() const { return DBGridEh_ZuLinDaoQi; }
  DataGrid *expiringGrid() const { return DBGridEh_TiXing; }
  QWidget *expiredPanel() const { return Panel_DaoQi; }
  QAction *command(const QString &name) const;

  // Both lists again, as they stand now.
  void QueryLists();

public slots:
  void ToolButton_ShouHuiClick();    // "收回格子"
  void ToolButton_ShouHuiAllClick(); // "收回全部"
  void ToolButton_XuZuClick();       // "续租格子"
  void ToolButton_EmailClick();      // "邮件通知"
  void ToolButton_DuanXinClick();    // "短信通知"

protected:
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void buildLayout();
  DataGrid *makeList(const char *name);
  void applyRights();
  void openOwner(const DataGrid &grid, int row);
  // The list the operator worked in last: the run-out one when it had the
  // focus, otherwise the other.
  DataGrid *focusedList() const;
  void queryList(DataGrid &grid, const Statement &statement);

  bool shown_ = false;
  RememberedSizes *sizes_ = nullptr;
  DataGrid *lastFocused_ = nullptr;

  QToolBar *ToolBar;
  QSplitter *Splitter;
  QWidget *Panel_DaoQi;
  QLabel *Label_DaoQi;
  DataGrid *DBGridEh_ZuLinDaoQi;
  QLabel *Label_TiXing;
  DataGrid *DBGridEh_TiXing;
};

// "到期提醒": a new reminder, shown in front (a window that cannot read its
// lists says why).
void OpenExpiryReminder(QWidget *mainWindow);
