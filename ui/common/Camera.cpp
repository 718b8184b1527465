/*
 * Runs the webcam behind one process-wide capture source, made lazily as the Qt camera source and
 * replaceable through SetCaptureSource. The free routines all go through source(): StartCapture
 * starts it and reports a missing camera, and SaveCaptureBmp writes the newest frame the video
 * sink delivered through a save file. The Qt source owns the camera, the session and the widget,
 * and stop tears them all down.
 */
#include "ui/common/Camera.h"

#include "data/Prompts.h"

#include <QCamera>
#include <QDebug>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPointer>
#include <QSaveFile>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

namespace {

// The desktop's default camera, shown in a video widget; the frames that
// reach the widget's sink are the ones a save writes, so the picture saved
// is the one the operator saw.
class QtCameraSource : public CaptureSource {
public:
  ~QtCameraSource() override { stop(); }

  bool start(QWidget *parent, const QRect &rect) override {
    // Stopping first makes a second start replace the previous picture rather than leave its
    // widget and camera behind.
    stop();
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    if (device.isNull())
      return false;
    camera_ = std::make_unique<QCamera>(device);
    session_ = std::make_unique<QMediaCaptureSession>();
    view_ = new QVideoWidget(parent);
    view_->setObjectName(QStringLiteral("CaptureWindow"));
    view_->setGeometry(rect);
    view_->setAspectRatioMode(Qt::IgnoreAspectRatio);
    session_->setCamera(camera_.get());
    session_->setVideoOutput(view_);
    QObject::connect(view_->videoSink(), &QVideoSink::videoFrameChanged, view_,
                     [this](const QVideoFrame &frame) { latest_ = frame; });
    QObject::connect(camera_.get(), &QCamera::errorOccurred, view_,
                     [](QCamera::Error, const QString &text) { qWarning() << "camera:" << text; });
    view_->show();
    camera_->start();
    return true;
  }

  void stop() override {
    if (camera_)
      camera_->stop();
    session_.reset();
    // Goes through the QPointer, so if the parent has already destroyed the widget the pointer is
    // null and the delete does nothing.
    delete view_.data();
    camera_.reset();
    latest_ = QVideoFrame();
  }

  // Running means a camera object exists, not that a frame has arrived; currentFrame can still
  // return a null image.
  bool isRunning() const override { return camera_ != nullptr; }

  QImage currentFrame() const override { return latest_.isValid() ? latest_.toImage() : QImage(); }

private:
  std::unique_ptr<QCamera> camera_;
  std::unique_ptr<QMediaCaptureSession> session_; // made when a capture starts
  QPointer<QVideoWidget> view_;
  QVideoFrame latest_;
};

std::unique_ptr<CaptureSource> &source() {
  static std::unique_ptr<CaptureSource> current;
  if (!current)
    current = std::make_unique<QtCameraSource>();
  return current;
}

} // namespace

void SetCaptureSource(std::unique_ptr<CaptureSource> replacement) {
  source()->stop();
  source() = replacement ? std::move(replacement) : std::make_unique<QtCameraSource>();
}

bool StartCapture(const QRect &rect, QWidget *parent) {
  if (source()->start(parent, rect))
    return true;
  ShowTiShiIcon(kNoCamera, TiShi_IconError);
  return false;
}

void StopCapture() { source()->stop(); }

bool CaptureRunning() { return source()->isRunning(); }

bool SaveCaptureBmp(const QString &fileName) {
  if (!source()->isRunning())
    return false;
  const QImage frame = source()->currentFrame();
  if (frame.isNull()) {
    ShowTiShiIcon(kNoCameraFrame, TiShi_IconError);
    return false;
  }
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly) || !frame.save(&file, "BMP") || !file.commit()) {
    qWarning() << "saving the camera frame to" << fileName << "failed";
    return false;
  }
  return true;
}
