#pragma once
// Pieces the member dialogs share: named fields and buttons, the read-only
// member fields and the sex buttons.

#include "members/MemberRefusal.h"
#include "ui/common/NamedButton.h"

#include <QString>

#include <initializer_list>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

// The widget with its design name, for the tests and the layouts.
template <class W> W *Named(W *widget, const char *name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

// A line edit; a read-only one shows what was looked up and takes no focus,
// so Enter walks past it.
QLineEdit *NewMemberField(QWidget *parent, const char *name, bool readOnly);

// A right-aligned caption.
QLabel *NewCaption(QWidget *parent, const char *text);

// A grid of captioned fields: each field at its row and in its column of
// fields, its caption to the left of it.
struct CaptionedField {
  int row;
  int column;
  const char *caption;
  QWidget *field;
};
QGridLayout *NewCaptionedGrid(QWidget *parent, std::initializer_list<CaptionedField> fields);

// "男" and "女" in a row; disabled where they only show a member.
struct SexButtons {
  QRadioButton *nan = nullptr;
  QRadioButton *nv = nullptr;
  QHBoxLayout *row = nullptr;
};
SexButtons NewSexButtons(QWidget *parent, bool enabled);
void ShowSex(const SexButtons &buttons, const QString &sex);
QString SexOf(const SexButtons &buttons);
