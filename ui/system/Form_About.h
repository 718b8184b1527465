#pragma once
// "关于": the program's name and version and how to reach its maker (the
// installation's contacts, common/MakerContacts.h): the home page, opened by
// a click on it or on the logo, the support telephone, and buttons that
// open a QQ chat with pre-sales ("售前咨询") or technical support ("技术支持").
// What the installation does not name is left out, its button disabled.
// Modal; "确定" or Esc closes it.

#include "common/MakerContacts.h"
#include "ui/common/Form_DialogTemplate.h"

#include <QList>

class QLabel;
class QPushButton;
class QToolButton;

class TForm_About : public TForm_DialogTemplate {
  Q_OBJECT
public:
  explicit TForm_About(const MakerContacts &contacts, QWidget *parent = nullptr);

  QLabel *versionLabel() const { return Label_Version; }
  QLabel *homePageLabel() const { return Label_HomePage; }
  QToolButton *logo() const { return Image_Logo; }
  // "售前咨询" and "技术支持" by turns; each carries its QQ number as its
  // tag and its hint.
  const QList<QPushButton *> &qqButtons() const { return qqButtons_; }

signals:
  // The logo or the home page was clicked; the main window opens the page.
  void homePageClicked(const QString &address);

private:
  QPushButton *qqButton(const QString &caption, const QString &number);

  QString homePage_;
  QToolButton *Image_Logo;
  QLabel *Label_Version;
  QLabel *Label_HomePage;
  QList<QPushButton *> qqButtons_;
};
