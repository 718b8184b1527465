#pragma once
// The main window's MDI area with its background (RzBackground_Main): a
// gradient with the program's name, or the shop's own picture (setting
// BGPIC) stretched over it. The area has no sunken frame.

#include <QImage>
#include <QMdiArea>

class MainMdiArea : public QMdiArea {
  Q_OBJECT
public:
  explicit MainMdiArea(QWidget *parent = nullptr);

  // Loads the picture when the file exists; false (and the picture as it
  // was) otherwise.
  bool loadBackground(const QString &fileName);
  bool hasPicture() const { return !picture_.isNull(); }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QImage picture_;
};
