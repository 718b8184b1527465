// The customer display against a pseudo-terminal: the test holds the master
// side and reads what the program sent to the port.
#include "devices/PoleDisplay.h"
#include "data/DeviceError.h"
#include "data/ShopSettings.h"
#include "tests/support/ScriptedPrompts.h"

#include <QByteArray>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <unistd.h>

namespace {

class PoleDisplay : public ::testing::Test {
protected:
  // openpty gives a master and slave pair plus the slave's device name. The program opens that
  // name as its port, and the test reads what was sent from the master.
  void SetUp() override {
    char name[256] = {};
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    portName = QString::fromLocal8Bit(name);
  }
  void TearDown() override {
    close(slave);
    close(master);
    // Clearing KeXianPort keeps the next test from writing to a pseudo-terminal that has just been
    // closed.
    ChangeSettings([&](ShopSettings &s) { s.KeXianPort.clear(); });
  }

  // Reads from the master until count bytes have come or five seconds pass.
  QByteArray readMaster(qsizetype count) {
    QByteArray got;
    // One deadline covers the whole loop, and each poll waits only for the time left, so the read
    // never takes more than five seconds in total.
    const QDeadlineTimer deadline(5000);
    while (got.size() < count && !deadline.hasExpired()) {
      pollfd fd{master, POLLIN, 0};
      // A poll result of 0 (timeout) or below (error) ends the loop early, and the bytes read so
      // far are returned so the comparison shows the partial output.
      if (poll(&fd, 1, static_cast<int>(deadline.remainingTime())) <= 0)
        break;
      char buffer[256];
      // A read can return fewer bytes than asked for, so the loop keeps going until count bytes
      // have arrived.
      const ssize_t n = read(master, buffer, sizeof buffer);
      if (n <= 0)
        break;
      got.append(buffer, n);
    }
    return got;
  }

  int master = -1;
  int slave = -1;
  QString portName;
  ScriptedPrompts prompts;
};

TEST_F(PoleDisplay, TotalWithItsLampOnThePortOfTheSettings) {
  ChangeSettings([&](ShopSettings &s) { s.KeXianPort = portName; });
  // Called without a port, ShowKeXian takes the port from the KeXianPort setting that was just
  // set.
  ASSERT_NO_THROW(ShowKeXian('2', "57.8"));
  const QByteArray expected = QByteArray::fromHex("0c"
                                                  "1b7332"
                                                  "1b5141") +
                              "57.8" + '\r';
  EXPECT_EQ(readMaster(expected.size()).toHex(' '), expected.toHex(' '));
  EXPECT_TRUE(prompts.shown().isEmpty());
}

TEST_F(PoleDisplay, EachTextReopensThePortAndChineseGoesAsGbk) {
  ASSERT_NO_THROW(ShowKeXianOn(portName, '2', "1"));
  ASSERT_NO_THROW(ShowKeXianOn(portName, '4', QStringLiteral("找零")));
  const QByteArray first = QByteArray::fromHex("0c1b73321b5141") + "1\r";
  const QByteArray second = QByteArray::fromHex("0c1b73341b5141d5d2c1e30d");
  // Both texts arrive on the one master in call order, so a single read waits for their combined
  // length.
  EXPECT_EQ(readMaster(first.size() + second.size()).toHex(' '), (first + second).toHex(' '));
}

TEST_F(PoleDisplay, PortThatCannotBeOpenedIsReported) {
  try {
    ShowKeXianOn("/dev/tsy-no-such-port", '2', "1");
    ADD_FAILURE() << "a missing port took the text";
  } catch (const DeviceError &error) {
    // A port that cannot be opened ends in a DeviceError with this fixed text, and nothing is
    // shown through the prompts.
    EXPECT_EQ(error.message(), QStringLiteral("客显发生错误，请确认端口！"));
  }
  EXPECT_TRUE(prompts.shown().isEmpty()) << "the window shows it";
}

} // namespace
