#include "ui/system/TrayIcon.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace {

const char *const AppHint = "OrvaneTessaly经营管理系统";
const char *const BalloonTitle = "Orvane提示";
constexpr int BalloonMilliseconds = 10000;

// A round badge: green with a tick when the server answers, red with a cross
// when it does not. Drawn large so the tray can scale it down cleanly.
QIcon stateIcon(TrayIcon::State state) {
  constexpr int size = 64;
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  const bool ok = state == TrayIcon::Connected;
  painter.setPen(QPen(ok ? QColor(0x1e, 0x7a, 0x32) : QColor(0x9a, 0x1c, 0x1c), 3));
  painter.setBrush(ok ? QColor(0x3c, 0xb4, 0x50) : QColor(0xdc, 0x3c, 0x32));
  painter.drawEllipse(QRectF(3, 3, size - 6, size - 6));
  painter.setPen(QPen(Qt::white, 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::NoBrush);
  QPainterPath mark;
  if (ok) {
    mark.moveTo(18, 33);
    mark.lineTo(28, 43);
    mark.lineTo(46, 22);
  } else {
    mark.moveTo(21, 21);
    mark.lineTo(43, 43);
    mark.moveTo(43, 21);
    mark.lineTo(21, 43);
  }
  painter.drawPath(mark);
  return QIcon(pixmap);
}

} // namespace

TrayIcon::TrayIcon(QObject *parent) : QObject(parent), menu_(std::make_unique<QMenu>()) {
  icons_[Connected] = stateIcon(Connected);
  icons_[Failed] = stateIcon(Failed);

  connectAction_ = menu_->addAction(QStringLiteral("连接服务器"));
  connect(connectAction_, &QAction::triggered, this, &TrayIcon::connectClicked);
  // Leaves the event loop without closing the windows, so the main window's
  // backup question is not asked; the program then shuts down as usual.
  QAction *quit = menu_->addAction(QStringLiteral("直接退出系统"));
  connect(quit, &QAction::triggered, this, [] { QCoreApplication::exit(0); });

  tray_ = new QSystemTrayIcon(icons_[Connected], this);
  tray_->setContextMenu(menu_.get());
  setHint(QString::fromUtf8(AppHint));
}

TrayIcon::~TrayIcon() {
  // The tray must let go of the menu before the menu goes.
  if (tray_)
    tray_->setContextMenu(nullptr);
}

bool TrayIcon::trayShown() const { return enabled_ && QSystemTrayIcon::isSystemTrayAvailable(); }

void TrayIcon::setEnabled(bool enabled) {
  enabled_ = enabled;
  if (QSystemTrayIcon::isSystemTrayAvailable())
    tray_->setVisible(enabled);
}

void TrayIcon::setHint(const QString &hint) {
  hint_ = hint;
  tray_->setToolTip(hint);
}

void TrayIcon::setState(State state) {
  state_ = state;
  tray_->setIcon(icons_[state]);
}

void TrayIcon::setUseNetQuery(bool on) {
  useNetQuery_ = on;
  setHint(on ? QString::fromUtf8(AppHint) : QStringLiteral("没有使用格主在线查询"));
  setEnabled(on);
}

void TrayIcon::TrayBalloon(const QString &title, const QString &text) {
  setEnabled(true);
  balloonTitle_ = title;
  balloonText_ = text;
  if (trayShown() && QSystemTrayIcon::supportsMessages())
    tray_->showMessage(title, text, QSystemTrayIcon::Information, BalloonMilliseconds);
}

void TrayIcon::onServerConnected() {
  setHint(QString::fromUtf8(AppHint));
  TrayBalloon(QString::fromUtf8(BalloonTitle), QStringLiteral("网络数据连接成功！"));
  setState(Connected);
}

void TrayIcon::onServerDisconnected() {
  const QString text = QStringLiteral("网络数据库连接失败，请点击网络测试检查网络连接是否正常");
  setHint(text);
  TrayBalloon(QString::fromUtf8(BalloonTitle), text);
  setState(Failed);
}

void TrayIcon::connectClicked() {
  if (!useNetQuery_) {
    const QString text = QStringLiteral("未使用网络查询，如有需要请先提交申请！");
    setHint(text);
    TrayBalloon(QString::fromUtf8(BalloonTitle), text);
    return;
  }
  emit connectRequested();
}
