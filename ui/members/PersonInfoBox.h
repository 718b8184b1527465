#pragma once
// The group "基本信息" of the messaging windows: the person picked in the
// list with name, one way to reach him (phone or e-mail) and sex, all
// read-only; and the page "人员列表" that holds the list.

#include <QGroupBox>

class QLineEdit;
class QRadioButton;
class QTabWidget;
class QTreeWidget;

class PersonInfoBox : public QGroupBox {
  Q_OBJECT
public:
  // The second field has this caption ("电话/手机：") and object name.
  PersonInfoBox(const QString &contactCaption, const QString &contactName, QWidget *parent = nullptr);

  void showPerson(const QString &name, bool male, const QString &contact);

  QLineEdit *LabeledEdit_Name;
  QLineEdit *contactField;
  QRadioButton *RadioButton_Nan;
  QRadioButton *RadioButton_Nv;
};

// A tree named "RzCheckTree_GeZhuList" without a header, on the page
// "人员列表".
QTabWidget *NewPersonListPage(QTreeWidget *&tree);
