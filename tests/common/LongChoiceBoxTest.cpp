// A long choice list holds its items as a plain one would, and takes the
// room of a plain one without measuring its items.
#include "ui/common/LongChoiceBox.h"

#include <gtest/gtest.h>

namespace {

// fill puts the first text at index 0 with no data, then each name with its ID as item data:
// {"张三",7},{"李四",9} gives three items, with 9 at index 2. A second fill replaces all items and
// selects the new first item, even though index 2 was current.
TEST(LongChoiceBox, HoldsTheFirstItemAndThenTheItemsWithTheirIds) {
  LongChoiceBox box;
  box.fill(QStringLiteral("全部"), QList<QPair<QString, qint64>>{{"张三", 7}, {"李四", 9}});
  ASSERT_EQ(box.count(), 3);
  EXPECT_EQ(box.currentIndex(), 0);
  EXPECT_EQ(box.currentText(), "全部");
  EXPECT_FALSE(box.itemData(0).isValid()) << "the first item stands for no owner";
  EXPECT_EQ(box.itemText(2), "李四");
  EXPECT_EQ(box.itemData(2).toLongLong(), 9);
  EXPECT_EQ(box.findText("张三", Qt::MatchFixedString), 1);

  box.setCurrentIndex(2);
  box.fill(QStringLiteral("全部格子"), QStringList{"A01"});
  ASSERT_EQ(box.count(), 2) << "a new fill replaces the items";
  EXPECT_EQ(box.currentText(), "全部格子");
  EXPECT_EQ(box.itemText(1), "A01");
  EXPECT_TRUE(box.isEditable());
  EXPECT_EQ(box.insertPolicy(), QComboBox::NoInsert) << "a typed text is looked up, never added";
}

// The height matches an editable QComboBox with the same items, and the width is not smaller.
// Adding a 200-character item changes neither sizeHint nor minimumSizeHint.
TEST(LongChoiceBox, IsAsHighAsAPlainChoiceListAndIgnoresAnItemsLength) {
  QComboBox plain;
  plain.setEditable(true);
  plain.addItems({"全部", "A01"});
  LongChoiceBox box;
  box.fill(QStringLiteral("全部"), QStringList{"A01"});
  EXPECT_EQ(box.sizeHint().height(), plain.sizeHint().height());
  EXPECT_GE(box.sizeHint().width(), plain.sizeHint().width());

  const QSize before = box.sizeHint();
  box.fill(QStringLiteral("全部"), QStringList{QString(200, QLatin1Char('W'))});
  EXPECT_EQ(box.sizeHint(), before);
  EXPECT_EQ(box.minimumSizeHint(), before);
}

} // namespace
