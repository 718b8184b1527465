/*
 * Picks the date from which data is uploaded again. The picker starts at DefaultReUploadBeginDt of
 * the current time, and "确定" passes the picked date to SetReUploadBeginDt before closing the
 * dialog with OK.
 */
#include "ui/sync/Form_ReSyncBeginDt.h"

#include "data/Clock.h"
#include "sync/OnlineAccount.h"
#include "sync/ReUploadRequest.h"
#include "ui/common/DatePickers.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TForm_ReSyncBeginDt::TForm_ReSyncBeginDt(QWidget *parent) : TForm_DialogTemplate(parent) {
  setObjectName(QStringLiteral("Form_ReSyncBeginDt"));
  setWindowTitle(QStringLiteral("重新上传数据"));
  setModal(true);

  // Only the date part of the default is shown and kept.
  DateTimePicker1 = new QDateEdit(DefaultReUploadBeginDt(Now()).date(), this);
  DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
  SetUpPicker(DateTimePicker1, PickerShows::Day);
  auto *fields = new QFormLayout;
  fields->addRow(QStringLiteral("重新上传起始时间："), DateTimePicker1);

  auto *note = new QLabel(
      QStringLiteral("重新上传要耽误一段时间，最好在不忙的时候上传。（起始时间从凌晨开始）"), this);
  note->setObjectName(QStringLiteral("Label_Note"));
  note->setWordWrap(true);
  note->setStyleSheet(QStringLiteral("color: red;"));

  auto *outer = new QVBoxLayout(this);
  outer->addLayout(fields);
  outer->addLayout(addOkCancelRow(BitBtn_OK, BitBtn_Cancel));
  outer->addWidget(note);
  resize(380, 150);

  // addOkCancelRow sets BitBtn_OK, so this connect has to come after it.
  connect(BitBtn_OK, &QPushButton::clicked, this, &TForm_ReSyncBeginDt::BitBtn_OKClick);
}

void TForm_ReSyncBeginDt::BitBtn_OKClick() {
  // Only the date travels; the picker carries no time of day.
  SetReUploadBeginDt(DateTimePicker1->date());
  accept();
}
