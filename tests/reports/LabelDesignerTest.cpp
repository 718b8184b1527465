// The label designer: its fields describe the template, the preview follows
// them, and only saving writes the file.
#include "reports/LabelTemplate.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestHome.h"
#include "ui/reports/Form_DesignTiaoMa.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Members are built in declaration order: home first, then path inside home's folder, then the
// designer on that path with the barcode default template, so each test starts from a file that
// does not exist yet.
class LabelDesignerTest : public ::testing::Test {
protected:
  // Looks a spin box up by its object name; the name is printed with the failure so a renamed
  // field shows which one.
  QDoubleSpinBox *spin(const char *name) {
    auto *field = designer.findChild<QDoubleSpinBox *>(name);
    EXPECT_NE(field, nullptr) << name;
    return field;
  }

  TestHome home;
  // Its unexpected() count is checked after saving, so the designer must save without asking any
  // question that was not scripted.
  ScriptedPrompts prompts;
  QString path = home.file("report/TiaoMa.fr3");
  TForm_DesignTiaoMa designer{path, DefaultLabelTemplate(false)};
};

// The fields start from the default template, and every change made through them must show up in
// labelTemplate(); index 1 of the code style box is expected to give CodeStyle::Text.
TEST_F(LabelDesignerTest, FieldsDescribeTheTemplate) {
  EXPECT_EQ(designer.labelTemplate().size, DefaultLabelTemplate(false).size);
  EXPECT_EQ(designer.labelTemplate().codeStyle, LabelTemplate::CodeStyle::Barcode);

  spin("label_width")->setValue(50);
  spin("bottom_y")->setValue(20.5);
  spin("code_size")->setValue(14);
  designer.findChild<QCheckBox *>("top_bold")->setChecked(true);
  designer.findChild<QComboBox *>("code_style")->setCurrentIndex(1);

  const LabelTemplate t = designer.labelTemplate();
  EXPECT_EQ(t.size.width(), 50);
  EXPECT_EQ(t.bottom.box.y(), 20.5);
  EXPECT_EQ(t.code.font.size, 14);
  EXPECT_TRUE(t.top.font.bold);
  EXPECT_EQ(t.codeStyle, LabelTemplate::CodeStyle::Text);
}

TEST_F(LabelDesignerTest, PreviewFollowsTheFields) {
  const QImage before = designer.previewImage();
  ASSERT_FALSE(before.isNull());
  // A wider label at the same height: the preview gets wider than high.
  spin("label_width")->setValue(80);
  const QImage wider = designer.previewImage();
  // An 80 x 30 mm label gives a ratio of 80 / 30, about 2.667; 0.05 allows for rounding the
  // preview to whole pixels.
  EXPECT_NEAR(double(wider.width()) / wider.height(), 80.0 / 30.0, 0.05);

  // Moving the barcode changes the picture.
  spin("code_x")->setValue(10);
  EXPECT_NE(designer.previewImage(), wider);
}

// Cancel comes first, so the file must still be missing; only then does save write it, and the
// file read back with an empty fallback must equal what the fields describe.
TEST_F(LabelDesignerTest, OnlySavingWritesTheFile) {
  spin("label_height")->setValue(25);
  QTest::mouseClick(designer.findChild<QPushButton *>("cancel"), Qt::LeftButton);
  EXPECT_FALSE(QFile::exists(path));

  spin("label_height")->setValue(20);
  QTest::mouseClick(designer.findChild<QPushButton *>("save"), Qt::LeftButton);
  // Reading with an empty LabelTemplate as fallback means no value in the file can be quietly
  // replaced by a default.
  const auto saved = ReadLabelTemplate(path, LabelTemplate{});
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(*saved, designer.labelTemplate());
  EXPECT_EQ(saved->size.height(), 20);
  EXPECT_EQ(designer.result(), QDialog::Accepted);
  EXPECT_EQ(prompts.unexpected(), 0);
}

} // namespace
