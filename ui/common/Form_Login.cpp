/*
 * The login window, in two modes. At start-up, WaitForStartUpLogin shows it without exec and runs
 * a local event loop until setTag records 1 (logged in) or -1 (cancelled). In lock mode it runs
 * under exec and accept() ends it. The login button and Enter in the password field both run
 * login(), which checks the name and password, sets the session, applies the shift rule, and then
 * either unlocks the screen or finishes start-up. Closing, Esc and 退出 give -1 at start-up; on the
 * lock screen they only ask whether to end the program.
 */
#include "ui/common/Form_Login.h"

#include "common/Login.h"
#include "common/Restart.h"
#include "data/Db.h"
#include "data/DeviceError.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "data/Session.h"
#include "data/ShopSettings.h"
#include "ui/common/CommandError.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// A function-local static, so it exists before first use. It stays empty until
// SetFloatDialogOpener installs an opener; while empty, shiftAllowsLogin refuses any shift that
// needs a float.
std::function<bool(QWidget *)> &floatDialogOpener() {
  static std::function<bool(QWidget *)> opener;
  return opener;
}

// Throws a usage DbError instead of dereferencing a missing data module; BitBtn_LoginClick shows
// it as an error.
TMyDataModule &dataModule() {
  if (!MyDataModule)
    throw DbError(DbError::Kind::Usage, 0, QStringLiteral("the data module does not exist"));
  return *MyDataModule;
}

QString errorText(const std::exception &e) {
  if (const auto *dbError = dynamic_cast<const DbError *>(&e))
    return dbError->text();
  return QString::fromLocal8Bit(e.what());
}

} // namespace

void SetFloatDialogOpener(std::function<bool(QWidget *parent)> opener) {
  floatDialogOpener() = std::move(opener);
}

TForm_Login::TForm_Login(Mode mode, QWidget *parent)
    : TForm_DialogTemplate(parent), lockMode_(mode == LockMode) {
  setWindowTitle(QStringLiteral("用户登录"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  QFont bold = font();
  bold.setBold(true);
  setFont(bold);
  // The whole surface drags the window, and says so.
  setCursor(Qt::SizeAllCursor);
  buildLayout();

  connect(BitBtn_Login, &QPushButton::clicked, this, &TForm_Login::BitBtn_LoginClick);
  connect(BitBtn_Quit, &QPushButton::clicked, this, &TForm_Login::BitBtn_QuitClick);

  // In lock mode the name is the current session's user, made read-only on show. At start-up the
  // last name is filled in only when the settings ask for it and the data module exists.
  if (lockMode_)
    LabeledEdit_Name->setText(CurrentSession().userUid);
  else if (CurrentSettings()->SaveLastUID && MyDataModule)
    LabeledEdit_Name->setText(LastLoginName(*MyDataModule));
}

void TForm_Login::buildLayout() {
  Label_Title = new QLabel(QStringLiteral("Orvane-Tessaly经营管理系统"), this);
  QFont titleFont = font();
  titleFont.setPixelSize(27);
  Label_Title->setFont(titleFont);
  Label_Title->setStyleSheet(QStringLiteral("color: navy;"));
  Label_Title->setAlignment(Qt::AlignCenter);

  Image_Login = new QLabel(this);
  // Falls back to a standard style icon when the application has no window icon, so the picture is
  // never blank.
  const QIcon picture = QApplication::windowIcon().isNull() ? style()->standardIcon(QStyle::SP_ComputerIcon)
                                                            : QApplication::windowIcon();
  Image_Login->setPixmap(picture.pixmap(64, 64));
  Image_Login->setAlignment(Qt::AlignCenter);

  LabeledEdit_Name = new QLineEdit(this);
  LabeledEdit_Name->setObjectName(QStringLiteral("LabeledEdit_Name"));
  LabeledEdit_Pwd = new QLineEdit(this);
  LabeledEdit_Pwd->setObjectName(QStringLiteral("LabeledEdit_Pwd"));
  LabeledEdit_Pwd->setEchoMode(QLineEdit::Password);
  LabeledEdit_Pwd->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }")); // '*'
  for (QLineEdit *edit : {LabeledEdit_Name, LabeledEdit_Pwd}) {
    edit->setMinimumWidth(180);
    edit->setCursor(Qt::IBeamCursor);
  }

  auto *nameLabel = new QLabel(QStringLiteral("用户名："), this);
  nameLabel->setBuddy(LabeledEdit_Name);
  auto *pwdLabel = new QLabel(QStringLiteral("密  码："), this);
  pwdLabel->setBuddy(LabeledEdit_Pwd);

  BitBtn_Login = new QPushButton(QStringLiteral("登陆"), this);
  BitBtn_Login->setObjectName(QStringLiteral("BitBtn_Login"));
  BitBtn_Quit = new QPushButton(QStringLiteral("退出"), this);
  BitBtn_Quit->setObjectName(QStringLiteral("BitBtn_Quit"));
  for (QPushButton *button : {BitBtn_Login, BitBtn_Quit}) {
    // No auto-default button: Enter is handled by the dialog base and enterPressed, never by a
    // default button.
    button->setAutoDefault(false);
    button->setCursor(Qt::ArrowCursor);
  }

  Label_LoginInfo = new QLabel(QStringLiteral("默认用户名是“管理员”，密码为空 点击登陆按钮直接进入"), this);
  Label_LoginInfo->setObjectName(QStringLiteral("Label_LoginInfo"));
  Label_LoginInfo->setStyleSheet(QStringLiteral("color: grey;"));
  Label_LoginInfo->setAlignment(Qt::AlignCenter);

  auto *fields = new QGridLayout;
  fields->addWidget(nameLabel, 0, 0);
  fields->addWidget(LabeledEdit_Name, 0, 1);
  fields->addWidget(pwdLabel, 1, 0);
  fields->addWidget(LabeledEdit_Pwd, 1, 1);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn_Login);
  buttons->addWidget(BitBtn_Quit);
  fields->addLayout(buttons, 2, 0, 1, 2);

  auto *middle = new QHBoxLayout;
  middle->addWidget(Image_Login);
  middle->addSpacing(12);
  middle->addLayout(fields);

  auto *outer = new QVBoxLayout(this);
  outer->setSizeConstraint(QLayout::SetFixedSize);
  outer->addWidget(Label_Title);
  outer->addSpacing(8);
  outer->addLayout(middle);
  outer->addSpacing(8);
  outer->addWidget(Label_LoginInfo);
}

void TForm_Login::showEvent(QShowEvent *event) {
  if (MyDataModule && HasLoggedInBefore(*MyDataModule))
    Label_LoginInfo->hide();
  if (lockMode_) {
    LabeledEdit_Name->setReadOnly(true);
    QPalette palette = LabeledEdit_Name->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    LabeledEdit_Name->setPalette(palette);
  }
  // Straight to the field that still needs typing.
  QLineEdit *first = lockMode_ || !LabeledEdit_Name->text().isEmpty() ? LabeledEdit_Pwd : LabeledEdit_Name;
  first->setFocus();
  TForm_DialogTemplate::showEvent(event);
}

// Enter in the password field logs in. In any other field this returns false and the base moves
// on, so Enter after typing the name lands in the password field.
bool TForm_Login::enterPressed(QWidget *field) {
  if (field != LabeledEdit_Pwd)
    return false;
  BitBtn_LoginClick();
  return true;
}

// Any exception from the check, the session or start-up is logged and shown in an error box; the
// window stays open for another try.
void TForm_Login::BitBtn_LoginClick() {
  try {
    login();
  } catch (const std::exception &e) {
    qWarning() << "login:" << e.what();
    ShowTiShiIcon(errorText(e), TiShi_IconError);
  }
}

void TForm_Login::login() {
  Db &db = dataModule().db();
  const LoginCheck check = CheckLogin(db, LabeledEdit_Name->text(), LabeledEdit_Pwd->text());
  // A wrong name clears only the name and a wrong password only the password, and each field gets
  // the focus so the operator retypes just that field.
  if (check.status == LoginCheck::WrongName) {
    ShowTiShiIcon(QStringLiteral("用户名错误！"), TiShi_IconError);
    LabeledEdit_Name->clear();
    LabeledEdit_Name->setFocus();
    return;
  }
  if (check.status == LoginCheck::WrongPassword) {
    ShowTiShiIcon(QStringLiteral("密码错误！"), TiShi_IconError);
    LabeledEdit_Pwd->clear();
    LabeledEdit_Pwd->setFocus();
    return;
  }
  // Set before the shift rule, which reads the user id from the current session.
  SetLoginGlobals(check.user);
  // Also behind the lock screen: a shift handed over while the screen was
  // locked has to be replaced before the operator is let back in.
  if (!shiftAllowsLogin(db))
    return;

  // Cleared before accept(), so the lock-mode close and reject rules no longer apply to this
  // window.
  if (lockMode_) {
    lockMode_ = false;
    accept();
    return;
  }
  // A DeviceError from start-up is reported without stopping the login. Any other exception
  // reaches BitBtn_LoginClick and leaves the tag at 0.
  try {
    CompleteStartUpLogin(dataModule());
  } catch (const DeviceError &error) {
    // The customer display's port did not open: he is told, and is in.
    ShowCommandError(error, "login: customer display:");
  }
  // Tag 1 quits the loop in WaitForStartUpLogin through tagChanged.
  setTag(1);
}

// Keeps the shift's user and then decides. Continue lets the operator in; Blocked shows the
// not-handed-over message and refuses; NeedsFloat leaves the answer to the installed float dialog,
// with this window as its parent.
bool TForm_Login::shiftAllowsLogin(Db &db) {
  const ShiftRuleResult rule = CheckShiftRule(db, CurrentSession().userId);
  shiftUserId_ = rule.shiftUserId;
  shiftUserName_ = rule.shiftUserName;
  switch (rule.decision) {
  case ShiftRuleResult::Continue:
    return true;
  case ShiftRuleResult::Blocked:
    ShowTiShi(ShiftNotHandedOverMessage(rule.shiftUserName));
    return false;
  case ShiftRuleResult::NeedsFloat:
    break;
  }
  const auto &opener = floatDialogOpener();
  if (!opener) {
    qWarning() << "no float dialog installed: a new shift cannot be opened";
    return false;
  }
  return opener(this);
}

// At start-up, 退出 sets -1 and hides the window, which ends WaitForStartUpLogin. On the lock screen
// it asks first and ends the program only on Yes.
void TForm_Login::BitBtn_QuitClick() {
  if (!lockMode_) {
    setTag(-1);
    hide();
    return;
  }
  if (confirmQuit())
    QuitProgramNow();
}

bool TForm_Login::confirmQuit() {
  return AskTiShi(QStringLiteral("是否要退出系统？"), TiShi_ButtonsYesNo, TiShi_IconQuestion) == TiShi_Yes;
}

void TForm_Login::closeEvent(QCloseEvent *event) {
  if (lockMode_) {
    // The screen stays locked either way: a program that is ending has
    // nothing to show behind it.
    event->ignore();
    if (confirmQuit())
      QuitProgramNow();
    return;
  }
  // A close with no result yet counts as cancelled; a result that is already set is kept.
  if (tag_ == 0)
    setTag(-1);
  TForm_DialogTemplate::closeEvent(event);
}

void TForm_Login::reject() {
  // Every way out goes through the close rules; QDialog's own reject would
  // hide the window without them.
  if (lockMode_) {
    close();
    return;
  }
  if (tag_ == 0)
    setTag(-1);
  TForm_DialogTemplate::reject();
}

// Emits only on a real change, so repeating a result sends no second tagChanged.
void TForm_Login::setTag(int tag) {
  if (tag_ == tag)
    return;
  tag_ = tag;
  emit tagChanged(tag);
}

void TForm_Login::mousePressEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton) {
    // The window manager moves it where it can; elsewhere it follows the
    // mouse itself.
    if (windowHandle() && windowHandle()->startSystemMove()) {
      event->accept();
      return;
    }
    dragging_ = true;
    dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
    event->accept();
    return;
  }
  TForm_DialogTemplate::mousePressEvent(event);
}

void TForm_Login::mouseMoveEvent(QMouseEvent *event) {
  if (dragging_ && (event->buttons() & Qt::LeftButton)) {
    move(event->globalPosition().toPoint() - dragOffset_);
    event->accept();
    return;
  }
  TForm_DialogTemplate::mouseMoveEvent(event);
}

void TForm_Login::mouseReleaseEvent(QMouseEvent *event) {
  dragging_ = false;
  TForm_DialogTemplate::mouseReleaseEvent(event);
}

int WaitForStartUpLogin(TForm_Login &login) {
  QEventLoop loop;
  QObject::connect(&login, &TForm_Login::tagChanged, &loop, &QEventLoop::quit);
  login.show();
  login.raise();
  login.activateWindow();
  // Skipped when a result is already set, since tagChanged would not fire again and the loop would
  // never end.
  if (login.tag() == 0)
    loop.exec();
  // A loop ended by anything but a result (the application quitting)
  // counts as a cancelled login.
  return login.tag() == 1 ? 1 : -1;
}

int RunStartUpLogin() {
  TForm_Login login(TForm_Login::StartUpMode);
  return WaitForStartUpLogin(login);
}
