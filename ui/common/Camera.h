#pragma once
// The webcam: its live picture in a child window of any form, and the
// current frame saved as a BMP file. One capture runs at a time. The
// routines work through a replaceable capture source: the program's own
// drives the desktop's default camera (Qt Multimedia); tests install one
// that needs no device.
//
//   if (StartCapture(panel->rect(), panel)) ...   // live picture in the panel
//   if (SaveCaptureBmp(path)) ...                 // the frame on screen, as a file
//   StopCapture();
//
// Without a camera the capture says so and nothing is written.

#include <QImage>
#include <QRect>
#include <QString>

#include <memory>

class QWidget;

inline const QString kNoCamera = QStringLiteral("没有找到摄像头，不能抓拍！");
inline const QString kNoCameraFrame = QStringLiteral("摄像头还没有图像，请稍后再抓拍！");

class CaptureSource {
public:
  virtual ~CaptureSource() = default;
  // Shows the live picture in a child window of parent at rect. False when
  // there is no camera to show.
  virtual bool start(QWidget *parent, const QRect &rect) = 0;
  // Ends the live picture and removes its window; nothing when none runs.
  virtual void stop() = 0;
  virtual bool isRunning() const = 0;
  // The newest frame; a null image before the first one has arrived.
  virtual QImage currentFrame() const = 0;
};

// Installs a source (nullptr: the camera's again). A running capture is
// stopped first.
void SetCaptureSource(std::unique_ptr<CaptureSource> source);

// Starts the live picture (a running one is stopped first). Without a camera
// shows kNoCamera and returns false.
bool StartCapture(const QRect &rect, QWidget *parent);
// Ends the live picture; nothing when none runs.
void StopCapture();
bool CaptureRunning();
// Writes the current frame as a BMP file (through a temporary file, so a
// failed write leaves no half picture). Without a running capture nothing
// happens; without a frame yet it shows kNoCameraFrame. True when the file
// was written.
bool SaveCaptureBmp(const QString &fileName);
