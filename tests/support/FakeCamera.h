#pragma once
// A capture source without a device, for the windows that take photos: it
// shows a plain widget where the live picture would be and hands out the
// frame the test gives it. Install it with SetCaptureSource; keep the raw
// pointer to look at it.
#include "ui/common/Camera.h"

#include <QPointer>
#include <QWidget>

class FakeCamera : public CaptureSource {
public:
  bool present = true; // a camera is attached
  QImage frame;        // what it sees; null before the first frame
  int starts = 0;

  bool start(QWidget *parent, const QRect &rect) override {
    stop();
    if (!present)
      return false;
    ++starts;
    view_ = new QWidget(parent);
    view_->setObjectName(QStringLiteral("CaptureWindow"));
    view_->setGeometry(rect);
    view_->show();
    return true;
  }
  void stop() override { delete view_.data(); }
  bool isRunning() const override { return !view_.isNull(); }
  QImage currentFrame() const override { return frame; }

  QWidget *view() const { return view_; }

private:
  QPointer<QWidget> view_;
};
