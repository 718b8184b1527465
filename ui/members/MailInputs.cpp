/*
 * Builds the e-mail windows' content field and checks that a mail has a title and content before
 * it goes out, prompting for the first one that is missing.
 */
#include "ui/members/MailInputs.h"

#include "data/Prompts.h"

#include <QLineEdit>
#include <QPlainTextEdit>

QPlainTextEdit *NewMailContentField(QWidget *parent) {
  auto *content = new QPlainTextEdit(parent);
  content->setObjectName(QStringLiteral("Memo_NeiRong"));
  content->setToolTip(QStringLiteral("系统会自动加上\"客户名字和您好：\""));
  content->setTabChangesFocus(true);
  return content;
}

bool MailTitleAndContentGiven(const QLineEdit *title, const QPlainTextEdit *content) {
  if (title->text().trimmed().isEmpty()) {
    ShowTiShi(QStringLiteral("邮件标题不能为空！"));
    return false;
  }
  if (content->toPlainText().trimmed().isEmpty()) {
    ShowTiShi(QStringLiteral("邮件内容不能为空！"));
    return false;
  }
  return true;
}
