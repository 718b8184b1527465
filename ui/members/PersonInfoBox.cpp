/*
 * Builds the read-only person box the messaging windows show beside their list, and the tabbed
 * page that holds the list. showPerson fills in the name, contact and sex of whoever is picked.
 */
#include "ui/members/PersonInfoBox.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// Read-only but still focusable, so the text can be selected and copied.
QLineEdit *readOnlyField(QWidget *parent, const QString &name) {
  auto *field = new QLineEdit(parent);
  field->setObjectName(name);
  field->setReadOnly(true);
  return field;
}

} // namespace

PersonInfoBox::PersonInfoBox(const QString &contactCaption, const QString &contactName, QWidget *parent)
    : QGroupBox(QStringLiteral("基本信息"), parent) {
  LabeledEdit_Name = readOnlyField(this, QStringLiteral("LabeledEdit_Name"));
  contactField = readOnlyField(this, contactName);
  // Both buttons have the same parent, so Qt's auto-exclusivity keeps exactly one of them checked.
  RadioButton_Nan = new QRadioButton(QStringLiteral("男"), this);
  RadioButton_Nv = new QRadioButton(QStringLiteral("女"), this);
  RadioButton_Nan->setChecked(true);
  auto *sex = new QHBoxLayout;
  sex->addWidget(RadioButton_Nan);
  sex->addWidget(RadioButton_Nv);
  sex->addStretch();
  auto *fields = new QFormLayout(this);
  fields->addRow(QStringLiteral("人员姓名："), LabeledEdit_Name);
  fields->addRow(contactCaption, contactField);
  fields->addRow(QStringLiteral("性别："), sex);
}

void PersonInfoBox::showPerson(const QString &name, bool male, const QString &contact) {
  LabeledEdit_Name->setText(name);
  (male ? RadioButton_Nan : RadioButton_Nv)->setChecked(true);
  contactField->setText(contact);
}

QTabWidget *NewPersonListPage(QTreeWidget *&tree) {
  // The tree is made without a parent; addTab reparents it to the tab widget. The caller receives
  // it through the reference argument.
  tree = new QTreeWidget;
  tree->setObjectName(QStringLiteral("RzCheckTree_GeZhuList"));
  tree->setHeaderHidden(true);
  auto *pages = new QTabWidget;
  pages->addTab(tree, QStringLiteral("人员列表"));
  pages->setMinimumWidth(220);
  return pages;
}
