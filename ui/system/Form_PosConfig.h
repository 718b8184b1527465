#pragma once
// The till's own settings ("系统配置", one page "系统设置"), opened by the
// till's "设置": the list while typing, the banner text, the full-screen
// till, the automatic round-off and goods without stock in the search.
// "保存" stores them and closes with OK, and the till reloads the settings;
// "取消" and Esc close with Cancel.

#include "ui/common/Form_DialogTemplate.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

class TForm_PosConfig : public TForm_DialogTemplate {
  Q_OBJECT
public:
  explicit TForm_PosConfig(QWidget *parent = nullptr);

  // Shows the window modally; true when the settings were saved.
  static bool Execute(QWidget *parent = nullptr);

  void BitBtn_SaveClick();

  QTabWidget *PageControl;
  QCheckBox *CheckBox_QueryOnChange;
  QLineEdit *LabeledEdit_PosTopTxt;
  QCheckBox *CheckBox_QuanPingPos;
  QCheckBox *CheckBox_ZiDongSheLing;
  QCheckBox *CheckBox_ShowKuCun0;
  QPushButton *BitBtn_Save;
  QPushButton *BitBtn_Cancel;
};
