#pragma once
// "会员价设置": the names of the four member price levels and the discounts
// their prices are derived from. "执行" beside a level recomputes that
// level's price of every goods item from its retail price; "保存设置信息"
// stores the names and discounts (a level whose name is emptied is hidden
// in the lists, and member categories paying it pay the retail price from
// then on) and closes. Modal.

#include "goods/MemberPriceLevels.h"
#include "ui/common/Form_DialogTemplate.h"

#include <array>

class QLineEdit;
class QPushButton;

class TForm_JiaGeManager : public TForm_DialogTemplate {
  Q_OBJECT
public:
  explicit TForm_JiaGeManager(QWidget *parent = nullptr);

  // "执行" of level 1 to 4.
  void ZhiXingClick(int level);
  // "保存设置信息".
  void BitBtn_SaveClick();

  // LabeledEdit_DanJia1Name .. 4 and LabeledEdit_DanJia1ZheKou .. 4.
  std::array<QLineEdit *, kMemberPriceLevels> nameFields{};
  std::array<QLineEdit *, kMemberPriceLevels> zheKouFields{};
  std::array<QPushButton *, kMemberPriceLevels> zhiXingButtons{};
  QPushButton *BitBtn_Save = nullptr;
  QPushButton *BitBtn_Close = nullptr;

private:
  void buildLayout();
  void showLevels();
  MemberPriceLevels typedLevels() const;
};
