#pragma once
// The progress window of an import that runs on a worker thread
// (ImportWorker.h): a normal, movable window titled with the command's
// caption, a text ("正在导入第 12000 / 200000 行…"), a bar and "取消". The
// window thread stays free while it shows, so the window repaints and moves
// and the operator's cancel is taken at once; the work sees it through
// cancelFlag() and stops at its next row.
//
// "取消", Esc and the window's close button all ask the work to stop: the
// window then says that it is stopping and stays until the work has ended
// (its rollback included). Only workEnded() closes it.

#include "ui/common/Form_DialogTemplate.h"

#include <atomic>

class QLabel;
class QProgressBar;
class QPushButton;

class TForm_ImportProgress : public TForm_DialogTemplate {
  Q_OBJECT
public:
  // waitingText shows until the work first reports, e.g. "正在读取工作簿…".
  TForm_ImportProgress(const QString &caption, const QString &waitingText, QWidget *parent = nullptr);

  // Rows done of about total, as the work last reported them.
  void showProgress(int done, int total);
  // The work has returned or thrown: the window closes.
  void workEnded();

  // Set once the operator has asked the work to stop.
  const std::atomic<bool> *cancelFlag() const { return &cancel_; }
  bool cancelRequested() const { return cancel_.load(); }

  QLabel *textLabel() const { return text_; }
  QProgressBar *progressBar() const { return bar_; }
  QPushButton *cancelPushButton() const { return cancelButton_; }

  // Asks the work to stop, as "取消" does.
  void requestCancel();

public slots:
  // Esc and the close button come here: the window stays until the work ends.
  void reject() override;

private:
  QLabel *text_;
  QProgressBar *bar_;
  QPushButton *cancelButton_;
  std::atomic<bool> cancel_{false};
  bool ended_ = false;
};
