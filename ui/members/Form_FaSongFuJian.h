#pragma once
// "邮件群发" with a workbook for each owner ticked in the owner tree: the
// restock notice with his stock workbook ("发送上货通知邮件") or his sales
// and stock report ("发送进销存邮件"). Each button asks once, hands the mails
// to a job and closes; the status bar tells how each mail went. Frees itself
// when closed.

#include "ui/common/Form_DialogTemplate.h"

class QPushButton;
class QTreeWidget;

class TForm_FaSongFuJian : public TForm_DialogTemplate {
  Q_OBJECT
public:
  explicit TForm_FaSongFuJian(QWidget *parent = nullptr);

  // A new window, shown modally.
  static void Execute(QWidget *parent = nullptr);

  QTreeWidget *tree() const { return RzCheckTree_GeZhuList; }
  QPushButton *shangHuoButton() const { return BitBtn_ShangHuo; }
  QPushButton *jinXiaoCunButton() const { return BitBtn_JinXiaoCun; }

public slots:
  void BitBtn_ShangHuoClick();
  void BitBtn_JinXiaoCunClick();

private:
  // The ticked owners' IDs, "12,40", once the operator has agreed to the
  // question; empty when none is ticked ("请选择格主！") or he declined.
  QString agreedOwnerIDs(const QString &question);

  QTreeWidget *RzCheckTree_GeZhuList;
  QPushButton *BitBtn_ShangHuo;
  QPushButton *BitBtn_JinXiaoCun;
};
