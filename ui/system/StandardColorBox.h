#pragma once
// A list of the sixteen standard colours, each with its swatch and Chinese
// name, holding colours as the settings store them: a BGR integer (red is
// 255). A stored colour outside the sixteen is kept as one more entry,
// "其它颜色".

#include <QComboBox>

class StandardColorBox : public QComboBox {
  Q_OBJECT
public:
  explicit StandardColorBox(QWidget *parent = nullptr);

  void setColor(qint64 bgr);
  qint64 color() const;

private:
  void addColor(const QString &name, qint64 bgr);
};
