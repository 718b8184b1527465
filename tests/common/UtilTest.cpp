// The small routines: password hash, number texts, rounding, GUIDs, folders,
// files, the chat link, translation, money and date texts.
#include "common/Util.h"
#include "common/CRC32.h"
#include "data/DateText.h"
#include "data/MoneyFormat.h"

#include "data/Db.h"
#include "data/Languages.h"
#include "data/ShopSettings.h"
#include "tests/support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// A failing ASSERT here returns only from this helper, not from the test. The default content "x"
// makes the file non-empty.
void writeFile(const QString &path, const QByteArray &content = "x") {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(content);
}

// ---- CRC32Hex

TEST(UtilTest, CRC32Hex) {
  // An empty text returns the start value complemented, as 8 uppercase hex digits: 0xFFFFFFFF
  // gives "00000000" and 0 gives "FFFFFFFF".
  const struct {
    const char *text;
    quint32 start;
    const char *expected;
  } cases[] = {
      // An empty password hashes to the complement of the start.
      {"", 27364159, "FE5E74C0"},
      {"", 0xFFFFFFFF, "00000000"},
      {"", 0, "FFFFFFFF"},
      {"123", 27364159, "DE67356D"},
      // The standard check value.
      {"123456789", 0xFFFFFFFF, "CBF43926"},
      // Over the GBK bytes, as the stored hashes were made.
      {"牙刷", 27364159, "655DDAAA"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(CRC32Hex(c.text, c.start), c.expected) << c.text << " " << c.start;
  // Stored password hashes depend on this start value.
  EXPECT_EQ(kPasswordHashStart, 27364159u);
}

// ---- number texts and rounding

TEST(UtilTest, NumberTexts) {
  // GetNumberStr keeps the sign, digits and point: "合计: 1,234.5元" gives "1234.5". GetNumStr also
  // drops the minus. An empty text gives "0" from GetNumberStr, but text without digits gives "".
  const struct {
    const char *text;
    const char *number; // GetNumberStr
    const char *digits; // GetNumStr
  } cases[] = {
      {"￥-12.50", "-12.50", "12.50"},
      {"", "0", ""},
      {"abc", "", ""},
      {"合计: 1,234.5元", "1234.5", "1234.5"},
      // Full-width digits are not read.
      {"１２", "", ""},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(GetNumberStr(c.text), c.number) << c.text;
    EXPECT_EQ(GetNumStr(c.text), c.digits) << c.text;
  }
}

TEST(UtilTest, RoundEx) {
  // Positive halves round up: 2.5 gives 3 and 2.4999 gives 2. NaN gives 0, and values beyond
  // qint64 saturate at its limits.
  const struct {
    double value;
    qint64 expected;
  } cases[] = {
      {2.5, 3},
      {2.4999, 2},
      {-2.5, -2},
      {-2.7, -2},
      {0, 0},
      {0.5, 1},
      {-0.4, 0},
      {1e12 + 0.5, 1000000000001},
      {1.15 * 10, 12}, // 11.499999999999998 in binary: noise, not a fraction below one half
      {std::numeric_limits<double>::quiet_NaN(), 0},
      {1e300, std::numeric_limits<qint64>::max()},
      {-1e300, std::numeric_limits<qint64>::min()},
  };
  for (const auto &c : cases)
    EXPECT_EQ(RoundEx(c.value), c.expected) << c.value;
}

// ---- identifiers and time stamps

TEST(UtilTest, GuidIsUpperCaseInBracesAndNew) {
  // Uppercase 8-4-4-4-12 hex inside braces; a second call must differ.
  static const QRegularExpression form(
      "^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$");
  const QString first = GetGUIDStr();
  EXPECT_TRUE(form.match(first).hasMatch()) << first.toStdString();
  EXPECT_NE(GetGUIDStr(), first);
}

TEST(UtilTest, TimeStamp) {
  // Year, month, day, hour, minute and second, each zero-padded, giving 14 digits.
  EXPECT_EQ(GetTimeStampStr(QDateTime(QDate(2024, 3, 7), QTime(8, 5, 9))), "20240307080509");
  EXPECT_EQ(GetTimeStampStr(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58))), "20241231235958");
  static const QRegularExpression digits("^[0-9]{14}$");
  EXPECT_TRUE(digits.match(GetTimeStampStr()).hasMatch());
}

TEST(UtilTest, DelayLetsPendingEventsRun) {
  bool ran = false;
  // A zero-delay timer is only queued. It runs only if Delay processes pending events.
  QTimer::singleShot(0, [&ran] { ran = true; });
  Delay(1);
  EXPECT_TRUE(ran);
}

TEST(UtilTest, HasInvalidChar) {
  const struct {
    const char *text;
    bool invalid;
  } cases[] = {
      {"100%", true},       {"O'Brien", true}, {"%", true},
      {"牙刷 12.5", false}, {"", false},       {"\"quoted\"", false},
  };
  for (const auto &c : cases)
    EXPECT_EQ(HasInvalidChar(c.text), c.invalid) << c.text;
}

// ---- folders and files

// Owner names become file names of mail attachments.
TEST(UtilTest, SafeFileBaseNameKeepsNamesInsideTheirFolder) {
  // Slashes, backslashes, Windows-reserved characters and newlines become "_", and outer spaces
  // are trimmed. "../../etc/passwd" loses its first ".." and becomes "_.._etc_passwd". A name of
  // only dots, or an empty one, falls back to "未命名", and 100 characters are cut to 80.
  const struct {
    QString text, name;
  } cases[] = {
      {QStringLiteral("张三"), QStringLiteral("张三")},
      {QStringLiteral("../../etc/passwd"), QStringLiteral("_.._etc_passwd")},
      {QStringLiteral("a\\b:c*d?e\"f<g>h|i"), QStringLiteral("a_b_c_d_e_f_g_h_i")},
      {QStringLiteral(" 李\n四 "), QStringLiteral("李_四")},
      {QStringLiteral("..."), QStringLiteral("未命名")},
      {QString(), QStringLiteral("未命名")},
      {QString(100, QChar(0x738B)), QString(80, QChar(0x738B))},
  };
  for (const auto &c : cases)
    EXPECT_EQ(SafeFileBaseName(c.text), c.name) << c.text.toStdString();
}

TEST(UtilTest, ClearDirEmptiesTheFolderAndKeepsIt) {
  QTemporaryDir root;
  const QString folder = root.filePath("Files");
  QDir().mkpath(folder + "/sub/deeper");
  writeFile(folder + "/a.txt");
  writeFile(folder + "/.hidden");
  writeFile(folder + "/sub/deeper/b.txt");

  // A link inside must go without taking what it points to along.
  QDir().mkpath(root.filePath("outside"));
  writeFile(root.filePath("outside/keep.txt"));
  // A symbolic link to a folder outside the one being cleared.
  ASSERT_TRUE(QFile::link(root.filePath("outside"), folder + "/link"));

  EXPECT_TRUE(ClearDir(folder));
  EXPECT_TRUE(QDir(folder).exists());
  // Hidden and System are included in the filter, so a remaining dotfile or a dangling link would
  // still count as content.
  EXPECT_TRUE(QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
  EXPECT_TRUE(QFile::exists(root.filePath("outside/keep.txt")));
}

TEST(UtilTest, ClearDirRefusesEmptyPathRootAndMissingFolder) {
  QTemporaryDir root;
  // Empty, blank, "/", a path that climbs back up to "/" and a missing folder must all give false.
  for (const QString &refused :
       {QString(), QString("  "), QString("/"), root.path() + "/../../../../../..", root.filePath("missing")})
    EXPECT_FALSE(ClearDir(refused)) << refused.toStdString();
}

TEST(UtilTest, IsFileInUse) {
  QTemporaryDir root;
  const QString path = root.filePath("report.xlsx");
  EXPECT_FALSE(IsFileInUse(path)); // missing
  writeFile(path);
  EXPECT_FALSE(IsFileInUse(path));

  // Another open of the file holding a lock, as a writer would.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR);
  ASSERT_GE(fd, 0);
  // An OFD lock belongs to this open file description, not to the process. This process's own
  // check therefore sees it as a conflict, and closing the check's own descriptor cannot release
  // it, as it would a classic POSIX lock.
  struct flock lock {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &lock), 0);
  EXPECT_TRUE(IsFileInUse(path));
  // The check itself must not drop the other open's lock.
  EXPECT_TRUE(IsFileInUse(path));
  ::close(fd);
  // Closing the descriptor frees the lock.
  EXPECT_FALSE(IsFileInUse(path));
}

TEST(UtilTest, OpenDatabaseWithAWriteUnderWayIsInUse) {
  TestHome home;
  auto db = home.createDatabase();
  // The transaction stays open until the end of the scope, so the insert is still pending when the
  // file is checked.
  Transaction transaction(*db);
  db->exec("Insert Into Languages(JianTi, FanTi, YingWen) values('x', '', '')");
  EXPECT_TRUE(IsFileInUse(home.dbFile()));
}

// ---- translation

TEST(LangTest, NewPhraseIsAddedAndShowsEmptyUntilTranslated) {
  TestHome home;
  auto db = home.createDatabase();
  auto count = [&db](const QString &phrase) {
    Query query(*db, "Select count(*) from Languages where JianTi = :JianTi");
    query.bind(":JianTi", phrase);
    query.next();
    return query.value(0).toInt();
  };
  const QString phrase = "测试短语甲";

  // LanguageIndex 0 returns the phrase unchanged and adds no row.
  ChangeSettings([&](ShopSettings &s) { s.LanguageIndex = 0; });
  EXPECT_EQ(Lang(*db, phrase), phrase);
  EXPECT_EQ(count(phrase), 0); // Simplified Chinese never touches the table

  ChangeSettings([&](ShopSettings &s) { s.LanguageIndex = 1; });
  // The first call under another language stores the phrase and returns it. Later calls return the
  // still-empty FanTi.
  EXPECT_EQ(Lang(*db, phrase), phrase);
  EXPECT_EQ(count(phrase), 1);
  EXPECT_EQ(Lang(*db, phrase), "");
  EXPECT_EQ(count(phrase), 1);

  Query fill(*db, "Update Languages set FanTi = :FanTi, YingWen = :YingWen where JianTi = :JianTi");
  fill.bind(":FanTi", QString("測試短語甲"))
      .bind(":YingWen", QString("Test phrase"))
      .bind(":JianTi", phrase)
      .exec();
  EXPECT_EQ(Lang(*db, phrase), "測試短語甲");
  ChangeSettings([&](ShopSettings &s) { s.LanguageIndex = 2; });
  EXPECT_EQ(Lang(*db, phrase), "Test phrase");
  // The settings are shared, so the language is set back for later tests.
  ChangeSettings([&](ShopSettings &s) { s.LanguageIndex = 0; });
}

// ---- money texts

TEST(MoneyFormatTest, Values) {
  // "0.#" allows one decimal and drops trailing zeros, while "0.00" always shows two. Halves
  // stored with binary noise still round up (2.675 gives 2.68), negative halves go away from zero
  // (-7.25 gives -7.3), and a negative that rounds to nothing prints "0", not "-0". Large values
  // print without an exponent.
  const struct {
    double value;
    const char *format;
    const char *expected;
  } cases[] = {
      {7.25, "0.#", "7.3"},
      {2.675, "0.##", "2.68"},
      {-0.04, "0.#", "0"},
      {-0.004, "0.##", "0"},
      {12.34, "0.#", "12.3"},
      {12.35, "0.#", "12.4"},
      {5, "0.#", "5"},
      {12.30, "0.##", "12.3"},
      {-7.25, "0.#", "-7.3"},
      {-2.675, "0.##", "-2.68"},
      {0.05, "0.#", "0.1"},
      {0.95, "0.#", "1"},
      {9.999, "0.##", "10"},
      {-9.96, "0.#", "-10"},
      {1e6, "0.#", "1000000"},
      {1234567.891, "0.##", "1234567.89"},
      {0.1 + 0.2, "0.##", "0.3"},
      {1.005, "0.##", "1.01"},
      {0, "0.##", "0"},
      {-0.0, "0.#", "0"},
      {3.1, "0.00", "3.10"},
      {3.456, "0", "3"},
      {1e20, "0.#", "100000000000000000000"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(FormatMoneyAs(c.value, c.format), c.expected) << c.value << " " << c.format;
  // NaN prints as "0".
  EXPECT_EQ(FormatMoneyAs(std::nan(""), "0.#"), "0");
}

TEST(MoneyFormatTest, TextsUnderTheProgramsFormat) {
  const QString saved = CurrentSettings()->MoneyFormat;
  const struct {
    const char *text;
    const char *format;
    const char *expected;
  } cases[] = {
      {" 7.25 ", "0.#", "7.3"},
      {"7.25", "0.##", "7.25"},
      {"12.30", "0.##", "12.3"},
      {"1e6", "0.#", "1000000"},
      {"-0.04", "0.#", "0"},
      {"+5.", "0.#", "5"},
      {".5", "0.##", "0.5"},
      // not numbers: returned exactly as given
      {"abc ", "0.#", "abc "},
      {"", "0.#", ""},
      {" ", "0.#", " "},
      {"1,234", "0.#", "1,234"},
      {"nan", "0.#", "nan"},
      {"inf", "0.#", "inf"},
      {"1e999", "0.#", "1e999"},
      {"0x10", "0.#", "0x10"},
      {"￥5", "0.#", "￥5"},
  };
  for (const auto &c : cases) {
    ChangeSettings([&](ShopSettings &s) { s.MoneyFormat = c.format; });
    EXPECT_EQ(FormatMoneyStr(c.text), c.expected) << c.text << " " << c.format;
  }
  // FormatMoney uses the current setting; the saved format is restored afterwards.
  ChangeSettings([&](ShopSettings &s) { s.MoneyFormat = "0.##"; });
  EXPECT_EQ(FormatMoney(2.675), "2.68");
  ChangeSettings([&](ShopSettings &s) { s.MoneyFormat = saved; });
}

// The rounding as a number is the formatted text read back, under both
// precisions: halves carried as binary noise (2.675, 1.005, 0.15), sums with
// noise of their additions, negatives that round to nothing, large amounts,
// and a sweep of values and of values beside every half.
TEST(MoneyFormatTest, RoundingIsTheFormattedTextAsANumber) {
  const QString saved = CurrentSettings()->MoneyFormat;
  std::vector<double> values = {2.675,        1.005,
                                0.15,         -0.15,
                                0.1 + 0.2,    0.1 + 0.2 - 0.3,
                                -2.8e-17,     -0.04,
                                7.25,         -7.25,
                                0.05,         0.045,
                                1e7 + 0.005,  123456.785,
                                1e9,          -1e12,
                                99999.995,    0.0,
                                -0.0,         1e300,
                                -1e300,       std::numeric_limits<double>::denorm_min(),
                                std::nan(""), INFINITY};
  // 40001 steps, each adding three values: whole cents from -200 to 200, thousandths shifted by
  // half a thousandth, and sums that carry the noise of their additions.
  for (int cents = -20000; cents <= 20000; ++cents) {
    values.push_back(cents / 100.0);
    values.push_back(cents / 1000.0 + 0.0005);
    values.push_back(cents * 0.1 + cents * 0.2);
  }
  for (const char *format : {"0.#", "0.##", "0"}) {
    ChangeSettings([&](ShopSettings &s) { s.MoneyFormat = format; });
    for (const double value : values) {
      const double rounded = RoundMoney(value);
      // RoundMoney must equal FormatMoney's text read back as a number, under each of the three
      // formats.
      EXPECT_EQ(rounded, FormatMoney(value).toDouble()) << value << " " << format;
      // A negative value that rounds to zero must give +0.
      EXPECT_FALSE(std::signbit(rounded) && rounded == 0) << value << " " << format << ": never -0";
    }
  }
  ChangeSettings([&](ShopSettings &s) { s.MoneyFormat = saved; });
}

// ---- date texts

TEST(DateTextTest, StorageRoundTrip) {
  const QDateTime at(QDate(2024, 3, 7), QTime(8, 5, 9));
  // The storage form is zero-padded year-month-day hour:minute:second; a date alone is written
  // with midnight.
  EXPECT_EQ(ToStorageText(at), "2024-03-07 08:05:09");
  EXPECT_EQ(FromStorageText("2024-03-07 08:05:09"), at);
  EXPECT_EQ(FromStorageText(ToStorageText(at)), at);
  EXPECT_EQ(ToStorageText(QDate(2024, 3, 7)), "2024-03-07 00:00:00");
  EXPECT_EQ(ToStorageText(at.toUTC()), "2024-03-07 08:05:09"); // always written as local time
}

TEST(DateTextTest, ReadsStorageAndDisplayForms) {
  const struct {
    const char *text;
    QDateTime expected;
  } cases[] = {
      {"2024-03-07 08:05:09", QDateTime(QDate(2024, 3, 7), QTime(8, 5, 9))},
      {"2024-3-7 8:05:09", QDateTime(QDate(2024, 3, 7), QTime(8, 5, 9))},
      {"2024-03-07", QDateTime(QDate(2024, 3, 7), QTime(0, 0))},
      {"2024-3-7", QDateTime(QDate(2024, 3, 7), QTime(0, 0))},
      {"2024-12-31 23:59:59", QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59))},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(FromStorageText(c.text), c.expected) << c.text;
    EXPECT_EQ(DateFromStorageText(QString::fromLatin1(c.text)), c.expected.date()) << c.text;
  }
}

TEST(DateTextTest, RejectsGarbage) {
  // Rejected: impossible dates and hours, missing seconds, trailing characters, other separators,
  // the compact stamp, a two-digit year, a three-digit month and a leading space.
  for (const char *text : {"", "abc", "2024-02-30", "2024-13-01", "2024-03-07 25:00:00", "2024-03-07 08:05",
                           "2024-03-07 08:05:09x", "20240307080509", "2024/03/07", "2024-03-07x", "24-03-07",
                           "2024-003-07", " 2024-03-07"}) {
    EXPECT_FALSE(FromStorageText(text).isValid()) << text;
    EXPECT_FALSE(DateFromStorageText(QString::fromLatin1(text)).isValid()) << text;
  }
}

TEST(DateTextTest, Values) {
  const QDateTime at(QDate(2024, 3, 7), QTime(8, 5, 9));
  // A string, a QDateTime or a QDate (read as midnight) is accepted; a null or a number gives an
  // invalid result.
  EXPECT_EQ(FromStorageValue(QVariant(QString("2024-03-07 08:05:09"))), at);
  EXPECT_EQ(FromStorageValue(QVariant(at)), at);
  EXPECT_EQ(FromStorageValue(QVariant(QDate(2024, 3, 7))), QDateTime(QDate(2024, 3, 7), QTime(0, 0)));
  EXPECT_FALSE(FromStorageValue(QVariant()).isValid());
  EXPECT_FALSE(FromStorageValue(QVariant(42)).isValid());
  EXPECT_EQ(DateFromStorageValue(QVariant(QString("2024-03-07 08:05:09"))), QDate(2024, 3, 7));
  EXPECT_EQ(DateFromStorageValue(QVariant(QDate(2024, 3, 7))), QDate(2024, 3, 7));
  EXPECT_EQ(DateFromStorageValue(QVariant(at)), QDate(2024, 3, 7));
  EXPECT_FALSE(DateFromStorageValue(QVariant()).isValid());
  EXPECT_FALSE(DateFromStorageValue(QVariant(42)).isValid());
}

TEST(DateTextTest, DisplayForms) {
  // In display forms the month, day and hour are unpadded, while minutes and seconds keep two
  // digits. An invalid input gives "".
  EXPECT_EQ(ToDisplayDateTime(QDateTime(QDate(2024, 3, 7), QTime(8, 5, 9))), "2024-3-7 8:05:09");
  EXPECT_EQ(ToDisplayDateTime(QDateTime(QDate(2024, 11, 17), QTime(18, 45, 0))), "2024-11-17 18:45:00");
  EXPECT_EQ(ToDisplayDate(QDate(2024, 3, 7)), "2024-3-7");
  EXPECT_EQ(ToDisplayDate(QDate()), "");
  EXPECT_EQ(ToStorageText(QDateTime()), "");
}

} // namespace
