#include "ui/system/Form_About.h"

#include "common/Util.h"
#include "data/Schema.h"
#include "ui/common/DesktopOpen.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

TForm_About::TForm_About(const MakerContacts &contacts, QWidget *parent)
    : TForm_DialogTemplate(parent), homePage_(contacts.homePage) {
  setObjectName(QStringLiteral("Form_About"));
  setWindowTitle(QStringLiteral("关于"));
  setWindowFlag(Qt::WindowStaysOnTopHint);

  Image_Logo = new QToolButton(this);
  Image_Logo->setObjectName(QStringLiteral("Image_Logo"));
  Image_Logo->setIcon(QApplication::windowIcon().isNull() ? style()->standardIcon(QStyle::SP_ComputerIcon)
                                                          : QApplication::windowIcon());
  Image_Logo->setIconSize(QSize(64, 64));
  Image_Logo->setAutoRaise(true);
  Image_Logo->setFocusPolicy(Qt::NoFocus);

  Label_Version = new QLabel(QStringLiteral("版本信息：") + QLatin1String(kProgramVersion), this);
  Label_Version->setObjectName(QStringLiteral("Label_Version"));
  auto *name = new QLabel(QStringLiteral("系统名称：Tessaly经营管理系统"), this);
  Label_HomePage = new QLabel(this);
  Label_HomePage->setObjectName(QStringLiteral("Label_HomePage"));
  Label_HomePage->setText(QStringLiteral("官方网站：<a href=\"%1\">%1</a>").arg(homePage_.toHtmlEscaped()));
  Label_HomePage->setVisible(!homePage_.isEmpty());
  auto *phone = new QLabel(QStringLiteral("技术支持电话：") + contacts.supportPhone, this);
  phone->setObjectName(QStringLiteral("Label_Phone"));
  phone->setVisible(!contacts.supportPhone.isEmpty());

  auto openHomePage = [this] {
    if (!homePage_.isEmpty())
      emit homePageClicked(homePage_);
  };
  connect(Image_Logo, &QToolButton::clicked, this, openHomePage);
  connect(Label_HomePage, &QLabel::linkActivated, this, openHomePage);

  auto *chats = new QGridLayout;
  for (int i = 0; i < 2; ++i) {
    chats->addWidget(qqButton(QStringLiteral("售前咨询"), contacts.salesQQ[i]), 0, i);
    chats->addWidget(qqButton(QStringLiteral("技术支持"), contacts.supportQQ[i]), 1, i);
  }

  auto *ok = new QPushButton(QStringLiteral("确定"), this);
  ok->setObjectName(QStringLiteral("BitBtn_OK"));
  ok->setAutoDefault(false);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  setCancelButton(ok);

  auto *texts = new QVBoxLayout;
  for (QWidget *line : {static_cast<QWidget *>(Label_Version), static_cast<QWidget *>(name),
                        static_cast<QWidget *>(Label_HomePage), static_cast<QWidget *>(phone)})
    texts->addWidget(line);
  texts->addLayout(chats);
  auto *top = new QHBoxLayout;
  top->addWidget(Image_Logo, 0, Qt::AlignTop);
  top->addLayout(texts);
  auto *bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(ok);
  auto *outer = new QVBoxLayout(this);
  outer->setSizeConstraint(QLayout::SetFixedSize);
  outer->addLayout(top);
  outer->addLayout(bottom);
}

QPushButton *TForm_About::qqButton(const QString &caption, const QString &number) {
  auto *button = new QPushButton(caption, this);
  button->setAutoDefault(false);
  button->setProperty("tag", number);
  button->setToolTip(number);
  button->setEnabled(!number.isEmpty());
  connect(button, &QPushButton::clicked, this, [number] { OpenQQChat(number); });
  qqButtons_.append(button);
  return button;
}
