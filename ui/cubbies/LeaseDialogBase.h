#pragma once
// What the rent dialog and the renewal dialog share: a cubby tree on the
// left (in pages), the cubby's details, the term fields, "添加↓" and
// "删除X" over the pending list, the payment, "出租" and "关闭(&C)". Esc
// closes without writing; "关闭(&C)" also writes nothing but closes with
// OK, so the opener refreshes as after a rent.

#include "cubbies/OwnerRoutines.h"
#include "cubbies/Renting.h"
#include "ui/common/Form_DialogTemplate.h"
#include "ui/cubbies/LeaseTermFields.h"

#include <QList>
#include <QStringList>

#include <exception>
#include <optional>
#include <utility>

class GeZiDetailsBox;
class LeasePaymentFields;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

// The fields a refusal of these dialogs points at.
enum class LeaseField { None, Month, ZheKou, YouHui, JinE, GuanLiFei, ZongJinE, FuKuan };

class LeaseDialogBase : public TForm_DialogTemplate {
  Q_OBJECT
public:
  QTreeWidget *tree() const { return TreeView_GeZi; }
  QTabWidget *pages() const { return PageControl_GeZi; }
  GeZiDetailsBox *details() const { return GroupBox_GeZi; }
  LeaseTermFields *term() const { return GroupBox_ZuLin; }
  LeasePaymentFields *payment() const { return Panel_FuKuan; }
  QTreeWidget *pendingList() const { return ListView_GeZi; }
  QPushButton *addButton() const { return BitBtn_Add; }
  QPushButton *removeButton() const { return BitBtn_Del; }
  QPushButton *rentButton() const { return BitBtn_ChuZu; }
  QPushButton *closeButton() const { return BitBtn_Close; }

protected:
  LeaseDialogBase(const GeZhu &owner, LeaseTermFields::Kind kind, const QString &treePage,
                  const QStringList &pendingColumns, QWidget *parent);

  // The fee label shows the setting; the fee per day is read from it, in
  // the money format when asked (renting) or as it stands (renewal).
  void applyFeeSetting(bool inMoneyFormat);
  // The one way a command of these dialogs ends in an error: a refusal's
  // message with the focus on the field it names (its text selected where
  // the refusal asks for it), or the database error as ShowCommandError
  // shows it, logged with what the command was doing.
  void showError(const std::exception &error, const char *doing);
  // Runs the command; what it throws is shown by showError. True when it
  // went through.
  template <typename Command> bool runCommand(const char *doing, Command &&command) {
    try {
      std::forward<Command>(command)();
      return true;
    } catch (const std::exception &error) {
      showError(error, doing);
      return false;
    }
  }

  // The rent of the shown cubby for the typed term (TermRent) into the rent
  // field; nothing changes while a figure is not a number.
  void showTermRent();
  // The term fields as numbers; a field that is none is refused
  // (kQingShuRuShuZi, the field focused).
  struct TermFigures {
    int months = 0;
    int youHui = 0;
    double zheKou = 0;
    double jinE = 0;
    double guanLiFei = 0;
    double amount = 0; // the pending row's amount: rent and fee (LeaseRowAmount)
  };
  TermFigures readTermFigures();
  // Whether a pending row has the cubby number (without case).
  bool isPending(const QString &num) const;
  // Appends a line to the pending list and adds the amount to the total.
  void appendPending(const QStringList &columns, double amount);
  // The row selected in the pending list, -1 for none.
  int selectedPending() const;
  // Takes the row out of the list and its amount off the total.
  void removePending(int row);
  void clearPending();
  // The payment's checks: a pending row (else noRows is refused), a total,
  // a payment that is a number, and for an underpayment the operator's
  // consent. A check that fails is refused; nothing when the operator
  // declines the underpayment.
  std::optional<LeasePayment> confirmPayment(const QString &noRows, bool zeroEmptyPayment);

  void keyPressEvent(QKeyEvent *event) override;

private:
  // The widget of each field a refusal can name.
  QWidget *fieldWidget(LeaseField field) const;

protected:
  GeZhu owner_;
  double feePerDay_ = 0;
  QList<double> amounts_; // the pending rows' amounts, in list order

  QTabWidget *PageControl_GeZi;
  QTreeWidget *TreeView_GeZi;
  GeZiDetailsBox *GroupBox_GeZi;
  LeaseTermFields *GroupBox_ZuLin;
  QPushButton *BitBtn_Add;
  QPushButton *BitBtn_Del;
  QTreeWidget *ListView_GeZi;
  LeasePaymentFields *Panel_FuKuan;
  QPushButton *BitBtn_ChuZu;
  QPushButton *BitBtn_Close;
};
