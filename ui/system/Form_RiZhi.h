#pragma once
// "操作日志": the lines of the operation log, newest first, with their count
// in the footer. Years of lines open as fast as a few: the window reads the
// newest page of lines and reads on as the operator scrolls to the end of
// what it shows. The lines keep their order (no sorting on a title). A list
// window of the main window, one at a time; it deletes nothing.

#include "ui/common/RecordListWindow.h"

class DataGrid;

class TForm_RiZhi : public TRecordListWindow {
  Q_OBJECT
public:
  explicit TForm_RiZhi(QWidget *parent = nullptr);

  DataGrid *grid() const { return DBGridEh_TuiHuo; }
  // Lines the log holds beyond those read so far.
  bool hasMoreLines() const;

public slots:
  void ToolButton_RefreshClick(); // "刷新": the newest lines again
  void readMoreLines();           // the next page, below those shown

private:
  void firstShown() override;
  // Reads the newest rows lines; counts the whole log again when asked
  // and the log has more lines than were read.
  void readLines(int rows, bool count = true);

  qint64 total_ = 0; // lines in the log when last counted
  DataGrid *DBGridEh_TuiHuo;
};
