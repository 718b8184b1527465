#pragma once
// The program's main window: an MDI frame with its status bar.

#include <QMainWindow>

class QMdiArea;
class QLabel;

class TForm_Main : public QMainWindow {
  Q_OBJECT
public:
  explicit TForm_Main(QWidget *parent = nullptr);

  QMdiArea *mdiArea() const { return mdiArea_; }

private:
  QMdiArea *mdiArea_;
  QLabel *titlePanel_;
  QLabel *userPanel_;
  QLabel *syncPanel_;
};
