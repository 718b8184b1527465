// The tray icon keeps its state where no tray exists (as here, offscreen),
// so what it would show can be checked.
#include "ui/system/TrayIcon.h"

#include <QAction>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// The hint the icon shows while the online query is on and nothing has failed; both tests expect
// it back once the state returns to normal.
const QString AppHint = "OrvaneTessaly经营管理系统";

TEST(TrayIconTest, ConnectAsksForTheUploadOnlyWithTheOnlineQueryOn) {
  TrayIcon tray;
  QSignalSpy requested(&tray, &TrayIcon::connectRequested);
  // A new icon starts hidden. Turning the query off changes its hint but does not show it.
  EXPECT_FALSE(tray.isEnabled());
  EXPECT_EQ(tray.hint(), AppHint);

  tray.setUseNetQuery(false);
  EXPECT_FALSE(tray.isEnabled());
  EXPECT_EQ(tray.hint(), "没有使用格主在线查询");
  // With the query off, the connect action emits no connectRequested signal and raises a balloon
  // instead.
  tray.connectAction()->trigger();
  EXPECT_EQ(requested.count(), 0);
  EXPECT_TRUE(tray.isEnabled()) << "a balloon shows the icon";
  EXPECT_EQ(tray.lastBalloonTitle(), "Orvane提示");
  EXPECT_EQ(tray.lastBalloonText(), "未使用网络查询，如有需要请先提交申请！");

  tray.setUseNetQuery(true);
  EXPECT_TRUE(tray.isEnabled());
  EXPECT_EQ(tray.hint(), AppHint);
  tray.connectAction()->trigger();
  EXPECT_EQ(requested.count(), 1);
}

TEST(TrayIconTest, ServerStateSetsIconHintAndBalloon) {
  const QString lost = "网络数据库连接失败，请点击网络测试检查网络连接是否正常";
  TrayIcon tray;
  // A disconnect alone makes the icon visible in the Failed state, with the same text as both hint
  // and balloon.
  tray.onServerDisconnected();
  EXPECT_TRUE(tray.isEnabled());
  EXPECT_EQ(tray.state(), TrayIcon::Failed);
  EXPECT_EQ(tray.hint(), lost);
  EXPECT_EQ(tray.lastBalloonText(), lost);
  EXPECT_EQ(tray.lastBalloonTitle(), "Orvane提示");

  // Reconnecting puts the application hint back and raises a balloon of its own.
  tray.onServerConnected();
  EXPECT_EQ(tray.state(), TrayIcon::Connected);
  EXPECT_EQ(tray.hint(), AppHint);
  EXPECT_EQ(tray.lastBalloonText(), "网络数据连接成功！");
}

} // namespace
