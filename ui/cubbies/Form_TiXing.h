#pragma once
// "每日提醒": the small window in the bottom right corner of the desktop that
// the main window shows once after start-up, with the number of leases that
// have run out and of members whose birthday is today. Each count opens the
// window that deals with it, once the opener is given; until then the count
// is plain text. It stays on top, closes on Esc and frees itself.

#include <QWidget>

#include <functional>

class QLabel;

class TForm_TiXing : public QWidget {
  Q_OBJECT
public:
  explicit TForm_TiXing(QWidget *parent = nullptr);

  // The counts as text; both "0" until set.
  void setExpiredCount(const QString &count);
  void setBirthdayCount(const QString &count);
  QString expiredCount() const { return expiredCount_; }
  QString birthdayCount() const { return birthdayCount_; }

  // The expiry reminder window (a click on the lease count).
  void setExpiryReminderOpener(std::function<void()> opener);
  // The text messages to today's birthday members (a click on the
  // birthday count), for operators with the right to them.
  void setBirthdayMessageOpener(std::function<void()> opener);

  QLabel *expiredLabel() const { return Label_DaoQi; }
  QLabel *birthdayLabel() const { return Label_ShengRi; }

  // Where the window goes on a desktop of this size: the bottom right
  // corner, clear of a task bar along the bottom.
  static QPoint cornerPosition(const QRect &desktop, const QSize &size);

public slots:
  void Label_DaoQiClick();
  void Label_ShengRiClick();

protected:
  void showEvent(QShowEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

private:
  void showCounts();

  QString expiredCount_ = QStringLiteral("0");
  QString birthdayCount_ = QStringLiteral("0");
  std::function<void()> openExpiryReminder_;
  std::function<void()> openBirthdayMessages_;

  QLabel *Label_DaoQi;
  QLabel *Label_ShengRi;
};
