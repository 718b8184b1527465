#pragma once
// The program's tray icon (RzTrayIcon_Main): shows whether the online-query
// server is reachable, carries balloons, and offers "连接服务器" and
// "直接退出系统". Hidden until the online query is on or a balloon is shown.
// Where the desktop has no tray (or no screen at all) the icon keeps its
// state and simply shows nothing.

#include <QIcon>
#include <QObject>
#include <QString>

#include <memory>

class QAction;
class QMenu;
class QSystemTrayIcon;

class TrayIcon : public QObject {
  Q_OBJECT
public:
  enum State { Connected = 0, Failed = 1 };

  explicit TrayIcon(QObject *parent = nullptr);
  ~TrayIcon() override;

  // Follows the setting UseNetQuery: on shows the icon, off hides it and says
  // why in its hint.
  void setUseNetQuery(bool on);
  // Shows the icon and a balloon with the information icon for 10 seconds.
  void TrayBalloon(const QString &title, const QString &text);
  // The online-query connection opened or was lost.
  void onServerConnected();
  void onServerDisconnected();

  bool isEnabled() const { return enabled_; }
  QString hint() const { return hint_; }
  State state() const { return state_; }
  QString lastBalloonTitle() const { return balloonTitle_; }
  QString lastBalloonText() const { return balloonText_; }
  QMenu *menu() const { return menu_.get(); }
  QAction *connectAction() const { return connectAction_; }

signals:
  // "连接服务器" with the online query on: the upload thread should start or
  // resume.
  void connectRequested();

private:
  void setEnabled(bool enabled);
  void setHint(const QString &hint);
  void setState(State state);
  void connectClicked();
  bool trayShown() const;

  std::unique_ptr<QMenu> menu_;
  QSystemTrayIcon *tray_ = nullptr;
  QAction *connectAction_ = nullptr;
  QIcon icons_[2];
  bool enabled_ = false;
  bool useNetQuery_ = false;
  State state_ = Connected;
  QString hint_;
  QString balloonTitle_;
  QString balloonText_;
};
