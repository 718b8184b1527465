#pragma once
// The goods list that rises from the till's scan box while the operator
// types: goods whose number, name, pinyin initials, cubby, owner or category
// hold the typed text. Enter or a double click on a row hands its goods
// number back to the till.

#include <QFrame>

class DataGrid;
class QWidget;

class PosSearchList : public QFrame {
  Q_OBJECT
public:
  explicit PosSearchList(QWidget *parent);

  DataGrid *grid() const { return DBGridEh_WuPin; }

  // Fills the list with the goods matching the keyword (in stock only,
  // unless ShowKuCun0).
  void QueryWuPinList(const QString &keyword);

  // Places the list over the sale grid: as wide as the scan box, its left
  // edge one pixel left of it, as high as the sale grid but at most 350
  // pixels, its bottom just overlapping the top of the scan box.
  void placeAbove(const QWidget *scanBox, const QWidget *sellGrid);

  // The goods number of the row the cursor is on; empty without rows.
  QString currentWuPinNum() const;

signals:
  void wuPinChosen(const QString &wuPinNum);

private:
  DataGrid *DBGridEh_WuPin;
};
