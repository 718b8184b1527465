#include "app/Form_Main.h"

#include "data/GlobalVar.h"
#include "data/Schema.h"

#include <QLabel>
#include <QMdiArea>
#include <QStatusBar>

TForm_Main::TForm_Main(QWidget *parent) : QMainWindow(parent) {
  setObjectName("Form_Main");
  setWindowTitle(MainTitle);
  mdiArea_ = new QMdiArea(this);
  setCentralWidget(mdiArea_);

  titlePanel_ = new QLabel(QStringLiteral("Tessaly经营管理系统") + kProgramVersion, this);
  userPanel_ = new QLabel(QStringLiteral("当前用户：") + CurUserName, this);
  syncPanel_ = new QLabel(this);
  statusBar()->addWidget(titlePanel_);
  statusBar()->addWidget(userPanel_);
  statusBar()->addWidget(syncPanel_, 1);
  resize(1024, 700);
}
