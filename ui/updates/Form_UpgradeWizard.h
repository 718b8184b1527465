#pragma once
// The download wizard of the update, "软件升级精灵": which file of how many
// is coming and from where, its size, the progress of the file and of all
// files, the rate and the time left. It is no modal window: the program
// goes on while the files come. It stays above the other windows.
//
// While the files come, "取消", Esc and the window's close button ask to
// stop (cancelRequested). Once all are in, it says so and its button reads
// "完成"; closing it then, by any of the three, lets the update go on
// (closedWhenDone): the program ends and the updater puts the files in
// place.

#include "ui/common/Form_DialogTemplate.h"

struct UpgradeProgress;
class QLabel;
class QProgressBar;
class QPushButton;

class TForm_UpgradeWizard : public TForm_DialogTemplate {
  Q_OBJECT
public:
  TForm_UpgradeWizard();

  void showFile(const QString &url, int number, int count);
  void showProgress(const UpgradeProgress &progress);
  void showCompleted();
  bool isCompleted() const { return completed_; }
  // Closes the window without asking for anything.
  void closeQuietly();

  QLabel *positionLabel() const { return Label_Position; }
  QPushButton *button() const { return Button_Cancel; }

  // "1.5 MB"; "未知" for a negative size.
  static QString sizeText(qint64 bytes);
  // "1 分 20 秒"; "未知" for a negative time.
  static QString timeText(int seconds);

signals:
  void cancelRequested();
  void closedWhenDone();

public slots:
  void reject() override;

protected:
  void closeEvent(QCloseEvent *event) override;

private:
  QLabel *Label_Position;
  QLabel *Label_Url;
  QLabel *Label_Size;
  QProgressBar *ProgressBar_File;
  QProgressBar *ProgressBar_All;
  QLabel *Label_Rate;
  QLabel *Label_TimeLeft;
  QPushButton *Button_Cancel;
  bool completed_ = false;
  bool quiet_ = false;
  bool told_ = false;
};
