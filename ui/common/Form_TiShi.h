#pragma once
// The program's own message box. It sizes itself to its text, shows a picture
// chosen by number, plays a sound and returns the button pressed: 1 (OK),
// 6 (Yes), 7 (No) or 2 (Cancel). No button is a cancel button, so Esc does
// nothing; closing it with the window button answers 1, 7 or 2 by button set.

#include <QDialog>
#include <QImage>
#include <QStringList>

class QLabel;
class QPushButton;

class TForm_TiShi : public QDialog {
  Q_OBJECT
public:
  // The fixed parts of the layout, in pixels.
  static constexpr int BottomPanelHeight = 39;
  static constexpr int LeftPanelWidth = 75;
  static constexpr int TopPanelHeight = 16;
  static constexpr int ButtonWidth = 75;
  static constexpr int ButtonHeight = 25;
  static constexpr int MinHeight = 135;

  explicit TForm_TiShi(QWidget *parent = nullptr);

  void setCaption(const QString &caption);
  void setText(const QString &text);
  // Several lines one under another; a non-empty list replaces the text.
  void setLines(const QStringList &lines);
  // 0 OK; 1 Yes/No; 2 Yes/No/Cancel; larger values count as 2.
  void setButtonSet(int buttons);
  // 0 the built-in picture; n > 0 "Files/Image/<n>.png" under the program
  // folder when that file loads, else the built-in picture.
  void setIcon(int icon);

  // Lays the box out for its content. Showing the box does it; it is public
  // so the layout can be checked without a screen.
  void prepare();

  int buttonSet() const { return buttonSet_; }
  bool usesBuiltInPicture() const { return builtInPicture_; }
  QRect pictureGeometry() const;
  QImage pictureImage() const;
  QRect labelGeometry() const;
  // The sound showing the box plays; empty when its file is missing.
  QString soundFile() const;

  QPushButton *buttonYes() const { return buttonYes_; }
  QPushButton *buttonNo() const { return buttonNo_; }
  QPushButton *buttonCancel() const { return buttonCancel_; }
  QLabel *infoLabel() const { return labelInfo_; }

  void setVisible(bool visible) override;
  // Nothing rejects the box: it ends by a button or by being closed.
  void reject() override {}

protected:
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

private:
  void answer(int result);
  void loadPicture();
  QSize contentSize();
  void placePicture(const QSize &size);
  void placeButtons(int width, int height);

  QString text_;
  QStringList lines_;
  int buttonSet_ = 0;
  int icon_ = 0;
  bool builtInPicture_ = true;
  bool pressed_ = false;

  QLabel *image1_;
  QLabel *labelInfo_;
  QPushButton *buttonYes_;
  QPushButton *buttonNo_;
  QPushButton *buttonCancel_;
};

// The program folder the box reads its pictures and sounds from.
QString TiShiAppPath();
