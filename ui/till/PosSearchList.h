#pragma once
// The goods list that rises from the till's scan box while the operator
// types: goods whose number, name, pinyin initials, cubby, owner or category
// hold the typed text. Enter or a double click on a row hands its goods
// number back to the till.
//
// A barcode scanner types too, a key every few milliseconds, and the till
// must keep up with it. So the list searches only once typing pauses
// (kTypingPauseMs after the last key), only for a keyword of at least two
// bytes (two letters or digits, or one Chinese character), and shows at most
// kMaxRows goods, with a last line saying there are more. A scanned number
// ends with Enter before the pause, which adds the line and drops the search.

#include "ui/goods/SearchRows.h"

#include <QFrame>

#include <exception>
#include <functional>

class DataGrid;
class QLabel;
class QLineEdit;
class QTimer;
class QWidget;

class PosSearchList : public QFrame {
  Q_OBJECT
public:
  static constexpr int kTypingPauseMs = 250;
  static constexpr int kMaxRows = kMaxSearchRows;

  explicit PosSearchList(QWidget *parent);

  DataGrid *grid() const { return DBGridEh_WuPin; }

  // The scan box the list rises from and the sale grid it covers; a search
  // that fails is handed to onFailure.
  void attach(QLineEdit *scanBox, QWidget *sellGrid, std::function<void(const std::exception &)> onFailure);

  // The operator changed the scan box's text: the search waits for a pause
  // in the typing; a keyword too short for a search hides the list.
  void textTyped(const QString &text);
  // A search that waits for the pause runs now (the operator steps into the
  // list). True when the list is shown.
  bool searchNow();
  bool searchWaiting() const;
  // Hides the list and drops a waiting search.
  void dismiss();

  // Fills the list with the goods matching the keyword (in stock only,
  // unless ShowKuCun0), at most kMaxRows of them.
  void QueryWuPinList(const QString &keyword);
  // More goods match than the list shows.
  bool hasMore() const;

  // Places the list over the sale grid: as wide as the scan box, its left
  // edge one pixel left of it, as high as the sale grid but at most 350
  // pixels, its bottom just overlapping the top of the scan box.
  void placeAbove(const QWidget *scanBox, const QWidget *sellGrid);

  // The goods number of the row the cursor is on; empty without rows.
  QString currentWuPinNum() const;

signals:
  void wuPinChosen(const QString &wuPinNum);

private:
  void showMatches();

  DataGrid *DBGridEh_WuPin;
  QLabel *Label_More;
  QTimer *typingPause_;
  QLineEdit *scanBox_ = nullptr;
  QWidget *sellGrid_ = nullptr;
  std::function<void(const std::exception &)> onFailure_;
};
