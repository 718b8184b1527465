#pragma once
// Debian's headless Chromium on a phone's screen (390 × 844 CSS pixels),
// driven through cdp_driver.py (the DevTools protocol over a pipe). Each
// call fails the test when the page or the browser does not answer.
//
//   HeadlessBrowser browser;
//   ASSERT_TRUE(browser.ready()) << browser.error();
//   browser.goTo(url);
//   browser.fill({{"#bianhao", "0A1B2C3D"}, {"#key", "1A2B3C4D"}});
//   browser.click("main form button");        // and waits for the page it loads
//   browser.text("#total-jine");
//   browser.screenshot("sales");              // build/test-artefacts/web/sales.png

#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class HeadlessBrowser {
public:
  static constexpr int kWidth = 390, kHeight = 844;

  HeadlessBrowser();
  ~HeadlessBrowser();

  bool ready() const { return ready_; }
  QString error() const { return error_; }

  void goTo(const QString &url);
  QJsonValue eval(const QString &expression);
  // Sets the value of each field (a CSS selector) as typing would.
  void fill(const QList<QPair<QString, QString>> &fields);
  // Clicks the element and waits for the page that loads.
  void click(const QString &selector);

  QString path();                        // location.pathname
  QString text(const QString &selector); // its textContent; empty when it is not there
  QString bodyText();
  // The page's width: more than kWidth when something sticks out sideways.
  int scrollWidth();
  // The whole page as a PNG in build/test-artefacts/web/<name>.png.
  void screenshot(const QString &name);

  // A JavaScript string literal of the text.
  static QString js(const QString &text);

private:
  QJsonValue command(const QJsonObject &command);

  QTemporaryDir profile_;
  QProcess driver_;
  bool ready_ = false;
  QString error_;
};
