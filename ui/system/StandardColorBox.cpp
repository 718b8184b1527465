/*
 * Fills a combo box with the sixteen named standard colours. Each item carries its BGR value as
 * item data and shows a swatch icon, and at most one extra entry is kept for a stored colour
 * outside the sixteen.
 */
#include "ui/system/StandardColorBox.h"

#include "common/GridFormat.h"

#include <QPixmap>

#include <iterator>

namespace {

struct StandardColor {
  const char *name;
  qint64 bgr;
};

constexpr StandardColor kStandardColors[] = {
    {"黑色", 0x000000},   {"栗色", 0x000080},   {"绿色", 0x008000},   {"橄榄色", 0x008080},
    {"藏青色", 0x800000}, {"紫色", 0x800080},   {"蓝绿色", 0x808000}, {"灰色", 0x808080},
    {"银色", 0xC0C0C0},   {"红色", 0x0000FF},   {"酸橙色", 0x00FF00}, {"黄色", 0x00FFFF},
    {"蓝色", 0xFF0000},   {"紫红色", 0xFF00FF}, {"青色", 0xFFFF00},   {"白色", 0xFFFFFF},
};

} // namespace

StandardColorBox::StandardColorBox(QWidget *parent) : QComboBox(parent) {
  for (const StandardColor &c : kStandardColors)
    addColor(QString::fromUtf8(c.name), c.bgr);
}

void StandardColorBox::addColor(const QString &name, qint64 bgr) {
  QPixmap swatch(16, 12);
  const QColor colour = ColorFromBgr(bgr);
  // An invalid colour from ColorFromBgr gets a black swatch, while the item's data keeps the given
  // value.
  swatch.fill(colour.isValid() ? colour : QColor(Qt::black));
  addItem(QIcon(swatch), name, bgr);
}

void StandardColorBox::setColor(qint64 bgr) {
  // The previous extra entry is dropped first, so there is never more than one. For example,
  // setColor(0x123456) appends 其它颜色 at index 16, and a later setColor of a standard value removes
  // it before searching.
  while (count() > int(std::size(kStandardColors)))
    removeItem(count() - 1);
  int index = findData(bgr);
  if (index < 0) {
    addColor(QStringLiteral("其它颜色"), bgr);
    index = count() - 1;
  }
  setCurrentIndex(index);
}

// With no current item, currentData is invalid and this returns 0.
qint64 StandardColorBox::color() const { return currentData().toLongLong(); }
