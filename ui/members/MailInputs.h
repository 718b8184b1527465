#pragma once
// The pieces the e-mail windows share: the content field, whose hint says
// that the greeting is added, and the checks of a mail's title and content.

class QLineEdit;
class QPlainTextEdit;
class QWidget;

// The content field "Memo_NeiRong".
QPlainTextEdit *NewMailContentField(QWidget *parent);

// An empty title says "邮件标题不能为空！", an empty content "邮件内容不能为空！"
// (both trimmed), and gives false.
bool MailTitleAndContentGiven(const QLineEdit *title, const QPlainTextEdit *content);
