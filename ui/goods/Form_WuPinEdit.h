#pragma once
// "物品信息": adds goods items for one owner, edits one item, or only shows
// one. In add mode it stays open after each saved item, cleared with a new
// number, so the next item can be typed; in edit mode a save closes it with
// OK; in show mode nothing can be saved. The picture comes from a file or
// from the webcam; a picture it replaces is deleted only once the save has
// committed.
//
//   TForm_WuPinEdit editor(this);
//   editor.setOwner(owner);           // add mode: the owner whose goods are added
//   editor.setGeZi(cubby);            // a cubby to preselect
//   editor.setWuPinID(id);            // edit or show mode
//   editor.setShowOnly(true);         // show mode
//   if (editor.exec() == QDialog::Accepted) reload();

#include "goods/GoodsEdit.h"
#include "goods/GoodsPictures.h"
#include "ui/common/Form_DialogTemplate.h"

#include <array>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

class TForm_WuPinEdit : public TForm_DialogTemplate {
  Q_OBJECT
public:
  explicit TForm_WuPinEdit(QWidget *parent = nullptr);
  ~TForm_WuPinEdit() override;

  // Inputs, set before the dialog is shown.
  void setOwner(const WuPinOwner &owner) { owner_ = owner; }
  void setGeZi(const QString &geZi) { geZi_ = geZi; }
  void setWuPinID(qint64 id) { wuPinID_ = id; }
  void setShowOnly(bool showOnly) { showOnly_ = showOnly; }

  qint64 wuPinID() const { return wuPinID_; }
  QString proposedNum() const { return proposedNum_; }
  QString pictureName() const { return picture_.name(); }

  // Open a goods item for editing, or (show only) for looking at it.
  static int Edit(qint64 id, bool showOnly, QWidget *parent = nullptr);
  // Add goods for the owner, with the cubby preselected when he rents it.
  static void Add(const WuPinOwner &owner, const QString &geZi, QWidget *parent = nullptr);

public slots:
  void BitBtn_OKClick();
  void BitBtn_TiaoMaClick();
  void SpeedButton_LeiBieClick();
  void BitBtn_FindClick();
  void BitBtn_ZhuaPaiClick();
  // A number on demand: the counter is advanced first, then a number drawn.
  void LabeledEdit_BianHaoDblClick();
  // No picture.
  void LabeledEdit_PicDblClick();

protected:
  void showEvent(QShowEvent *event) override;
  void done(int result) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void buildLayout();
  QWidget *buildFields();
  QGroupBox *buildPicturePanel();
  void layOutForBenefitMode(int mode);
  void FormShow();
  void fillLists();
  void loadWuPin();
  void fill(const WuPinInput &in);
  WuPinInput input() const;
  void refuse(const Refusal &refusal);
  QWidget *fieldOf(WuPinField field) const;
  void proposeNumber();
  void deriveMemberPrices();
  void addWuPin(const WuPinInput &in);
  void updateWuPin(const WuPinInput &in);
  void zeroFigures();
  void ClearWuPinForm();
  void showPicture();
  void setCaptureState(int state, const QString &caption);

  WuPinOwner owner_;
  QString geZi_;
  qint64 wuPinID_ = -1;
  bool showOnly_ = false;
  bool shown_ = false;
  QString loadedNum_;
  QString proposedNum_;
  WuPinPicture picture_;
  std::array<double, 4> levelZheKou_{10, 10, 10, 10};

  QLineEdit *LabeledEdit_Name;
  QLineEdit *LabeledEdit_BianHao;
  QComboBox *ComboBox_GeZi;
  QComboBox *ComboBox_LeiBie;
  QPushButton *SpeedButton_LeiBie;
  QLineEdit *LabeledEdit_LingShouJia;
  QLineEdit *LabeledEdit_ChengBenJia;
  QLineEdit *LabeledEdit_ShuLiang;
  std::array<QLineEdit *, 4> LabeledEdit_DanJiaN;
  std::array<QLabel *, 4> Label_DanJiaN;
  QCheckBox *CheckBox_UseHuiYuanZheKou;
  QLabel *Label_ZheKou;
  QLabel *Label_ZheKouEndDt;
  QLineEdit *LabeledEdit_ZheKou;
  QDateTimeEdit *DateTimePicker_ZheKouEndDt;
  QPlainTextEdit *Memo_BeiZhu;
  QGroupBox *Panel_Pic;
  QLabel *Image_PIC;
  QLineEdit *LabeledEdit_Pic;
  QPushButton *BitBtn_Find;
  QPushButton *BitBtn_ZhuaPai;
  QPushButton *BitBtn_TiaoMa;
  QPushButton *BitBtn_OK;
  QPushButton *BitBtn_Close;
};
