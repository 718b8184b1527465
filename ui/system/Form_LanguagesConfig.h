#pragma once
// "多语言配置窗体": the translation table, edited in place (a row is stored
// when it is posted: leaving it, Enter, "存档"), and the language choice,
// stored when the window closes ("退出" or Esc). The choice acts on the
// texts translated afterwards.

#include "ui/common/Form_DialogTemplate.h"

class EditableDataGrid;
class GridNavigator;
struct GridRowEdit;
class QComboBox;
class QPushButton;

class TForm_LanguagesConfig : public TForm_DialogTemplate {
  Q_OBJECT
public:
  explicit TForm_LanguagesConfig(QWidget *parent = nullptr);
  ~TForm_LanguagesConfig() override;

  EditableDataGrid *DBGridEh_Languages;
  GridNavigator *DBNavigator_Languages;
  QComboBox *ComboBox_Languages;
  QPushButton *BitBtn_Close;

public slots:
  // Closes once no row waits that cannot be stored, and keeps the choice.
  void reject() override;

private:
  bool postRow(GridRowEdit &edit);
  bool deleteRow(int row);
  QString layoutSection() const;
};
