// The settings accessors on a real database.
#include "data/Settings.h"
#include "data/Db.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

namespace {

class SettingsTest : public ::testing::Test {
protected:
  void SetUp() override { db = home.createDatabase(); }

  // Counts the Config rows whose CName equals name; the tests use it to check that reads and
  // writes leave exactly one row per key.
  int rows(const QString &name) {
    Query q(*db, "Select count(*) from Config where CName = :CName");
    q.bind(":CName", name).next();
    return q.value(0).toInt();
  }
  // An absent row comes back as the text "<missing>", while a row whose CValue is NULL comes back
  // as a null QVariant, so the tests can tell the two apart.
  QVariant stored(const QString &name) {
    Query q(*db, "Select CValue from Config where CName = :CName");
    q.bind(":CName", name);
    return q.next() ? q.value(0) : QVariant(QStringLiteral("<missing>"));
  }

  TestHome home;
  // home is declared before db, so members are destroyed in reverse order and the database goes
  // before the home that holds it.
  std::unique_ptr<Db> db;
};

// A first read of a missing key stores its default as text, so int 0 and bool false both become
// "0". Later reads return the stored value and add no second row.
TEST_F(SettingsTest, MissingKeyIsInsertedWithDefaultOnce) {
  EXPECT_EQ(GetConfigInt(*db, "Skins", 0), 0);
  EXPECT_EQ(stored("Skins").toString(), "0");
  EXPECT_EQ(GetConfigInt(*db, "Skins", 5), 0); // the stored value wins
  EXPECT_EQ(rows("Skins"), 1);

  EXPECT_EQ(GetConfigStr(*db, "LabeledEdit_PiaoTitle", "小店"), "小店");
  EXPECT_DOUBLE_EQ(GetConfigFloat(*db, "LabeledEdit_JiFen", 1.5), 1.5);
  EXPECT_FALSE(GetConfigBool(*db, "CheckBox_PrintOnSell", false));
  EXPECT_EQ(stored("CheckBox_PrintOnSell").toString(), "0");
}

// A row whose value is NULL counts as missing, but the default goes into that same row instead of
// a new one.
TEST_F(SettingsTest, NullValueGetsDefaultWrittenIntoTheSameRow) {
  Query(*db, "Insert Into Config(CName, CValue) values('TiQian', NULL)").exec();
  EXPECT_EQ(GetConfigStr(*db, "TiQian", "3"), "3");
  EXPECT_EQ(stored("TiQian").toString(), "3");
  EXPECT_EQ(rows("TiQian"), 1);
}

// Trace: the inner holder writes nothing when it ends, so Form_A_Width is still missing at the
// next check. The outer holder then answers a later read with the held 800 and ignores the new
// default 640. When it ends, it writes every held default in one go, but not over Form_A_Height,
// which was set to 480 while the holding lasted.
TEST_F(SettingsTest, HeldDefaultsAreWrittenTogetherWhenTheHoldingEnds) {
  Query(*db, "Insert Into Config(CName, CValue) values('TiQian', NULL)").exec();
  {
    HeldConfigDefaults held(*db);
    {
      HeldConfigDefaults inner(*db); // leaves the holding to the outer one
      EXPECT_EQ(GetConfigInt(*db, "Form_A_Width", 800), 800);
    }
    EXPECT_EQ(stored("Form_A_Width").toString(), "<missing>");
    EXPECT_EQ(GetConfigInt(*db, "form_a_width", 640), 800) << "read back as held";
    EXPECT_EQ(GetConfigStr(*db, "TiQian", "3"), "3");
    EXPECT_EQ(GetConfigInt(*db, "Form_A_Height", 600), 600);
    SetConfigInt(*db, "Form_A_Height", 480); // stored meanwhile: wins
    // The default read for the existing NULL row is held too, not written at once.
    EXPECT_TRUE(stored("TiQian").isNull());
  }
  EXPECT_EQ(stored("Form_A_Width").toString(), "800");
  EXPECT_EQ(rows("Form_A_Width"), 1);
  EXPECT_EQ(stored("TiQian").toString(), "3");
  EXPECT_EQ(stored("Form_A_Height").toString(), "480");

  // Held for another database only, a read here inserts at once.
  TestHome otherHome;
  auto other = otherHome.createDatabase();
  // Holding only covers the database it was made for, so reads on db still insert at once.
  HeldConfigDefaults heldElsewhere(*other);
  GetConfigInt(*db, "Form_B_Width", 300);
  EXPECT_EQ(stored("Form_B_Width").toString(), "300");
}

TEST_F(SettingsTest, KeysMatchWithoutCase) {
  SetConfigStr(*db, "LabeledEdit_Title", "A");
  EXPECT_EQ(GetConfigStr(*db, "labelededit_title", "B"), "A");
  EXPECT_EQ(rows("LABELEDEDIT_TITLE"), 1);
}

TEST_F(SettingsTest, SetUpdatesInPlaceOrInserts) {
  SetConfigStr(*db, "IP", "10.0.0.1");
  SetConfigStr(*db, "IP", "10.0.0.2");
  EXPECT_EQ(stored("IP").toString(), "10.0.0.2");
  EXPECT_EQ(rows("IP"), 1);
}

// The default passed is always the opposite of the expected result, so falling back to the default
// would fail the case. The cases cover -1, any nonzero number, and true or false in any letter
// case.
TEST_F(SettingsTest, BooleansStoreMinusOneAndReadSeveralForms) {
  SetConfigBool(*db, "CheckBox_PrintOnSell", true);
  EXPECT_EQ(stored("CheckBox_PrintOnSell").toString(), "-1");
  struct Case {
    const char *text;
    bool value;
  } cases[] = {{"-1", true}, {"0", false}, {"true", true}, {"True", true}, {"FALSE", false}, {"2", true}};
  for (const auto &c : cases) {
    SetConfigStr(*db, "B", c.text);
    EXPECT_EQ(GetConfigBool(*db, "B", !c.value), c.value) << c.text;
  }
}

// Values below 20 for the Form_*_Width, DBGridEh_*_Height and Panel_* keys are dropped; 20 itself
// is stored. ComboBox_JingDu stores 1 because this rule does not apply to that key.
TEST_F(SettingsTest, SizeSettingsBelowTwentyAreNotStored) {
  struct Case {
    const char *key;
    int value;
    const char *expected;
  } cases[] = {
      {"Form_ZuGeZi_Width", 15, "<missing>"},
      {"Form_ZuGeZi_Width", 20, "20"},
      {"ComboBox_JingDu", 1, "1"},
      {"DBGridEh_LiShiJieSuanJiLu_Height", 10, "<missing>"},
      {"Panel_Left", -5, "<missing>"},
  };
  for (const auto &c : cases) {
    // The table is emptied before each case, so "<missing>" means that case's own write stored
    // nothing.
    Query(*db, "Delete from Config").exec();
    SetConfigInt(*db, c.key, c.value);
    EXPECT_EQ(stored(c.key).toString(), c.expected) << c.key << " " << c.value;
  }
}

// Text that cannot be read as a number throws ConversionError instead of giving back the default.
// "3.0" still reads as the int 3.
TEST_F(SettingsTest, NumbersThatDoNotReadRaiseToTheCaller) {
  SetConfigStr(*db, "LabeledEdit_XiaoPiaoShuLiang", "");
  EXPECT_THROW(GetConfigInt(*db, "LabeledEdit_XiaoPiaoShuLiang", 1), ConversionError);
  SetConfigStr(*db, "LabeledEdit_JiFen", "abc");
  EXPECT_THROW(GetConfigFloat(*db, "LabeledEdit_JiFen", 1), ConversionError);
  SetConfigStr(*db, "Whole", "3.0");
  EXPECT_EQ(GetConfigInt(*db, "Whole", 0), 3);
}

// With the Config table gone, each setter throws DbError, and ScriptedPrompts records that no text
// was shown.
TEST_F(SettingsTest, AFailedWriteThrowsAndShowsNothing) {
  ScriptedPrompts prompts;
  db->exec("DROP TABLE Config");
  EXPECT_THROW(SetConfigInt(*db, "ComboBox_JingDu", 1), DbError);
  EXPECT_THROW(SetConfigStr(*db, "X", "1"), DbError);
  EXPECT_THROW(SetConfigBool(*db, "Y", true), DbError);
  EXPECT_EQ(prompts.texts(), QStringList());
}

// The key and value hold a quote and a second statement; they only come back unchanged if the
// accessors bind them as parameters.
TEST_F(SettingsTest, ValuesAreBoundNotSpliced) {
  const QString tricky = "x'); DELETE FROM Config; --";
  SetConfigStr(*db, tricky, tricky);
  EXPECT_EQ(GetConfigStr(*db, tricky, ""), tricky);
}

} // namespace
