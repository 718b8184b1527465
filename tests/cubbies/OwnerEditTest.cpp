// Adding and editing owners: unique names, refused characters, the rename
// cascade over every table that copies the name, and the photo files.
#include "cubbies/OwnerEdit.h"
#include "data/Db.h"
#include "data/GlobalVar.h"
#include "tests/cubbies/LeaseFixture.h"
#include "tests/support/TestHome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Every test gets a fresh database in its own TestHome. AppPath points there, so photo paths
// resolve inside it. The lease globals are fixed to one moment and reset in TearDown, so later
// tests don't inherit them.
class OwnerEdit : public ::testing::Test {
protected:
  void SetUp() override {
    db = home.createDatabase();
    AppPath = home.path();
    SetLeaseTestGlobals(QDateTime(QDate(2024, 5, 6), QTime(13, 45, 12)));
  }
  void TearDown() override { ResetLeaseTestGlobals(); }

  // Several fields are padded with spaces so the tests can tell which fields are trimmed when
  // stored.
  static KeHuInput input(const QString &name) {
    KeHuInput in;
    in.name = name;
    in.sex = "女";
    in.shenFenZheng = " 110101 ";
    in.phone = " 138 ";
    in.qq = "12345";
    in.email = "a@b.cn";
    in.beiZhu = " 老客户 ";
    return in;
  }

  // Gives column 0 of the first row, or an invalid QVariant when the query returns no row.
  QVariant value(const QString &sql) {
    Query q(*db, sql);
    return q.next() ? q.value(0) : QVariant();
  }

  TestHome home;
  std::unique_ptr<Db> db;
};

// The name, phone and note are stored trimmed; the ID card number keeps its spaces. A new row
// starts with icon index 66, Flag 0 and no debt.
TEST_F(OwnerEdit, AnAddedOwnerIsStoredTrimmedUnderHisKey) {
  const qint64 id = AddKeHu(*db, "0A1B2C3D", input(" 张三 "));
  const auto owner = LoadKeHu(*db, "0A1B2C3D");
  ASSERT_TRUE(owner);
  EXPECT_EQ(owner->id, id);
  EXPECT_EQ(owner->fields.name, "张三");
  EXPECT_EQ(owner->fields.sex, "女");
  EXPECT_EQ(owner->fields.shenFenZheng, " 110101 ") << "the ID card number is stored as typed";
  EXPECT_EQ(owner->fields.phone, "138");
  EXPECT_EQ(owner->fields.beiZhu, "老客户");
  EXPECT_EQ(value("Select ICOIndex from KeHu").toInt(), 66);
  EXPECT_EQ(value("Select Flag from KeHu").toInt(), 0);
  EXPECT_DOUBLE_EQ(value("Select QianKuan from KeHu").toDouble(), 0);
}

TEST_F(OwnerEdit, InputIsRefusedBeforeAnythingIsWritten) {
  AddKeHu(*db, "0A1B2C3D", input("张三"));
  struct Case {
    KeHuInput in;
    QString text;
  } cases[] = {
      {input("  "), "请填写格主姓名！"},
      {input("张三"), "格主姓名不能重复，请重新填写！"},
      {input(" 张三  "), "格主姓名不能重复，请重新填写！"},
      {input("张'三"), "格主信息中含有非法字符，不能用英文的单引号！"},
  };
  // Each free-text field in turn gets a percent sign. CheckKeHuInput must refuse it with the same
  // message it uses for a single quote.
  for (const char *field : {"shenFenZheng", "phone", "qq", "msn", "email", "beiZhu"}) {
    KeHuInput in = input("李四");
    // The chained comparisons map the loop's field name to that member; any name not matched falls
    // through to the note.
    QString *text = QString(field) == "shenFenZheng" ? &in.shenFenZheng
                    : QString(field) == "phone"      ? &in.phone
                    : QString(field) == "qq"         ? &in.qq
                    : QString(field) == "msn"        ? &in.msn
                    : QString(field) == "email"      ? &in.email
                                                     : &in.beiZhu;
    *text = "100%";
    ASSERT_TRUE(CheckKeHuInput(in)) << field;
    EXPECT_EQ(CheckKeHuInput(in)->text(), "格主信息中含有非法字符，不能用英文的单引号！") << field;
  }
  // AddKeHu must throw Refusal for every case; ADD_FAILURE is reached only if it returns. Names
  // are compared after trimming, so " 张三  " still counts as a duplicate.
  for (const Case &c : cases) {
    try {
      AddKeHu(*db, "11111111", c.in);
      ADD_FAILURE() << c.text.toStdString();
    } catch (const Refusal &r) {
      EXPECT_EQ(r.text(), c.text);
    }
  }
  // Only the first owner's row exists, so none of the refused inputs wrote anything.
  EXPECT_EQ(value("Select count(*) from KeHu").toInt(), 1);
}

TEST_F(OwnerEdit, ARenameReachesEveryCopyOfTheName) {
  AddKeHu(*db, "0A1B2C3D", input("张三"));
  AddKeHu(*db, "99999999", input("王五"));
  // One row of each copying table for this owner and one for another owner;
  // every uploaded row marked as uploaded (1).
  for (const QString &table : KeHuNameCopyTables()) {
    // JieSuanXSK keeps the owner's name in KeHuName; every other copying table uses KeHu.
    const QString column = table == "JieSuanXSK" ? "KeHuName" : "KeHu";
    for (const char *pwd : {"0A1B2C3D", "99999999"})
      Query(*db, QString("Insert into %1(%2, Pwd, Flag) values('旧名', :Pwd, 1)").arg(table, column))
          .bind(":Pwd", QString(pwd))
          .exec();
  }
  // One owner row changes, so UpdateKeHu returns 1. An edit may take another owner's name, which
  // AddKeHu refuses.
  EXPECT_EQ(UpdateKeHu(*db, "0A1B2C3D", input(" 王五 ")), 1) << "another owner's name is accepted in an edit";
  EXPECT_EQ(KeHuNameCopyTables(),
            (QStringList{"ZuLin", "WuPin", "TuiHuo", "ShangHuoCheHuo", "Sell_GuaQi", "Sell", "JieSuanXSK"}));
  for (const QString &table : KeHuNameCopyTables()) {
    const QString column = table == "JieSuanXSK" ? "KeHuName" : "KeHu";
    EXPECT_EQ(value(QString("Select %1 from %2 where Pwd = '0A1B2C3D'").arg(column, table)).toString(),
              "王五")
        << table.toStdString();
    EXPECT_EQ(value(QString("Select %1 from %2 where Pwd = '99999999'").arg(column, table)).toString(),
              "旧名");
    // Renamed rows had Flag 1. In most tables it becomes -1, but TuiHuo and Sell_GuaQi keep 1.
    const int flag = value(QString("Select Flag from %1 where Pwd = '0A1B2C3D'").arg(table)).toInt();
    const bool uploaded = table != "TuiHuo" && table != "Sell_GuaQi";
    EXPECT_EQ(flag, uploaded ? -1 : 1) << table.toStdString();
  }
  // A key that names no owner updates nothing and returns 0.
  EXPECT_EQ(UpdateKeHu(*db, "FFFFFFFF", input("赵六")), 0);
}

// The trigger makes every update of Sell fail, so the cascade throws DbError part way through. The
// owner row keeping its old name shows the rename and the cascade are undone together.
TEST_F(OwnerEdit, AFailedCascadeChangesNoName) {
  AddKeHu(*db, "0A1B2C3D", input("张三"));
  Query(*db, "Insert into Sell(KeHu, Pwd) values('张三', '0A1B2C3D')").exec();
  db->exec("CREATE TRIGGER BrokenSell BEFORE UPDATE ON Sell BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  EXPECT_THROW(UpdateKeHu(*db, "0A1B2C3D", input("王五")), DbError);
  EXPECT_EQ(value("Select Name from KeHu").toString(), "张三");
}

// The photo name is a short code from the owner's name, an underscore, the time with full-width
// colons, and .bmp. Dots and slashes are dropped from the name, so "../a/b" gives "ab".
// KeHuPicName keeps only the last path part, splitting on both kinds of slash.
TEST_F(OwnerEdit, PhotoNamesAndFiles) {
  EXPECT_EQ(KeHuPhotoName("张三", QDateTime(QDate(2024, 5, 6), QTime(13, 45, 12))),
            "ZS_2024-05-06 13：45：12.bmp");
  EXPECT_EQ(KeHuPhotoName("../a/b", QDateTime(QDate(2024, 5, 6), QTime(13, 45, 12))),
            "ab_2024-05-06 13：45：12.bmp");
  EXPECT_EQ(KeHuPicName("..\\..\\etc/passwd"), "passwd");
  EXPECT_EQ(KeHuPicPath("x.bmp"), home.path() + "Files/KeHu_Pic/x.bmp");
  EXPECT_EQ(KeHuPicPath(""), "");
  EXPECT_EQ(QQMailAddress(" 12345 "), "12345@QQ.COM");

  // Plays the camera: it succeeds only if the file opens and both bytes are written.
  auto writeFile = [](const QString &path) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write("BM") == 2;
  };
  QFile old(KeHuPicPath("old.bmp"));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.close();

  // A camera without a frame writes nothing: no name is kept.
  KeHuPhoto photo;
  photo.reset("old.bmp");
  const QDateTime t1(QDate(2024, 5, 6), QTime(13, 45, 12));
  // A callback that writes nothing leaves the previous name in place.
  EXPECT_FALSE(photo.adoptShot("张三", t1, [](const QString &) { return false; }));
  EXPECT_EQ(photo.name(), "old.bmp");

  // A new photo: the old file stays until the owner is saved.
  ASSERT_TRUE(photo.adoptShot("张三", t1, writeFile));
  EXPECT_EQ(photo.name(), "ZS_2024-05-06 13：45：12.bmp");
  EXPECT_TRUE(QFile::exists(KeHuPicPath("old.bmp")));
  // abandon deletes the new shot and brings back the previous name; the old file was never
  // touched.
  photo.abandon();
  EXPECT_EQ(photo.name(), "old.bmp");
  EXPECT_FALSE(QFile::exists(KeHuPicPath("ZS_2024-05-06 13：45：12.bmp"))) << "an abandoned photo goes";
  EXPECT_TRUE(QFile::exists(KeHuPicPath("old.bmp")));

  ASSERT_TRUE(photo.adoptShot("张三", t1, writeFile));
  ASSERT_TRUE(photo.adoptShot("张三", t1.addSecs(5), writeFile));
  // saved deletes the original file and the earlier shot that was replaced, keeping only the
  // latest, taken five seconds later at 13:45:17.
  photo.saved();
  EXPECT_FALSE(QFile::exists(KeHuPicPath("old.bmp")));
  EXPECT_FALSE(QFile::exists(KeHuPicPath("ZS_2024-05-06 13：45：12.bmp")));
  EXPECT_TRUE(QFile::exists(KeHuPicPath("ZS_2024-05-06 13：45：17.bmp")));

  // A picture file chosen by the operator is copied in with its suffix.
  const QString source = home.file("me.jpg");
  ASSERT_TRUE(writeFile(source));
  // adoptFile copies the chosen file and keeps its suffix, leaving the source in place; a missing
  // source makes it return false.
  ASSERT_TRUE(photo.adoptFile("张三", t1.addSecs(60), source));
  EXPECT_EQ(photo.name(), "ZS_2024-05-06 13：46：12.jpg");
  EXPECT_TRUE(QFile::exists(source));
  EXPECT_FALSE(photo.adoptFile("张三", t1.addSecs(70), home.file("missing.jpg")));
}

} // namespace
