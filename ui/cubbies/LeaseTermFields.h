#pragma once
// The term fields of the lease dialogs: start and end, months, discount,
// bonus days, the rent with its rounding menu ("舍去零头", "四舍五入"; a
// double click cuts the fraction), and the management fee. The dialogs
// apply their own rules to what the operator types (the edited signals
// fire for typing only, never for texts the program sets).

#include <QGroupBox>

#include <optional>

class QDateTimeEdit;
class QLabel;
class QLineEdit;

class LeaseTermFields : public QGroupBox {
  Q_OBJECT
public:
  // Renting: start and end. Renewal: the lease's start and end, shown only,
  // and the new end. LeaseData: as renting, without the management fee.
  enum class Kind { Renting, Renewal, LeaseData };
  explicit LeaseTermFields(Kind kind, QWidget *parent = nullptr);

  // "元[" + the setting text + "元/天 可自行设置]" after the fee.
  void setFeeSettingText(const QString &setting);
  // Months "1", bonus days "0", discount "10".
  void resetTerm();

  // The fields read as numbers in their ranges (months up to
  // kMaxLeaseMonths, bonus days up to kMaxLeaseDays, the discount in
  // kZheKouRange, rent and fee in kMoneyRange); nothing for what is not one.
  std::optional<int> months() const;
  std::optional<int> youHui() const;
  std::optional<double> zheKou() const;
  std::optional<double> jinE() const;
  std::optional<double> guanLiFei() const;
  // The first of months, discount, bonus days, rent and fee that reads as
  // nothing; nullptr when all of them read.
  QLineEdit *firstRefusedField() const;

  // Sets a picker without running the dialog's rules.
  static void setQuietly(QDateTimeEdit *picker, const QDateTime &value);

  // The rent field's menu: the whole part, or rounded half up. Neither acts
  // on an empty rent or on "0".
  void sheQuLingTou();
  void siSheWuRu();

  QDateTimeEdit *DateTimePicker1;
  QDateTimeEdit *DateTimePicker2;
  QDateTimeEdit *DateTimePicker3 = nullptr; // the new end of a renewal
  QLineEdit *LabeledEdit_Month;
  QLineEdit *LabeledEdit_ZheKou;
  QLineEdit *LabeledEdit_YouHui;
  QLineEdit *LabeledEdit_JinE;
  QLineEdit *LabeledEdit_GuanLiFei = nullptr;
  QLabel *Label_GuanLiFeiUnit = nullptr;

signals:
  void startEdited();
  void monthsEdited();
  void zheKouEdited();
  void youHuiEdited();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
};

// The refusal of every number field of the lease dialogs.
inline const QString kQingShuRuShuZi = QStringLiteral("请输入数字！");
