// The report templates installed beside the program: each one loads under
// the name its window uses, reads its data sets by name and only fields those
// data sets have, holds the text objects its window fills, and renders with
// no rows at all. They are read from the source tree (TSY_RESOURCES_DIR),
// which the build copies beside the program unchanged.

#include "data/GlobalVar.h"
#include "reports/Report.h"
#include "reports/ReportHtmlExporter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QMap>
#include <QSet>

#include <algorithm>

namespace {

// The columns each data set carries: the queries and lists the windows hand
// over.
const QStringList kGoodsList{"ID",       "WuPin",   "WuPinNum",         "GeZi",        "KeHu",
                             "KeHuID",   "LeiBie",  "LeiBieID",         "DanJia",      "ChengBenJia",
                             "DanJia1",  "DanJia2", "DanJia3",          "DanJia4",     "ShuLiang",
                             "CreateDt", "BeiZhu",  "UseHuiYuanZheKou", "CXZheKou",    "CXEndDt",
                             "PinYin",   "PIC",     "KuCunChengBen",    "LingShouJinE"};
// The column lists and the shippedTemplates table are the one source that every test here reads.
// Each Shipped entry pairs a load path with the data sets its window hands over and the text
// objects the window fills. The fixture points the global AppPath at the resource tree before each
// test and restores it afterwards, so Report::load resolves the backslash paths there. Besides
// loading and rendering empty, one test keeps every object within the printable width and its band
// height and prints a filled row. Another requires the folder to hold exactly the listed files.
const QStringList kLeaseView{"序号", "格子号", "客户姓名", "租金", "出租时间", "到期时间", "租赁时间",
                             "折扣", "优惠",   "操作员",   "备注", "Pwd",      "State",    "KeHuID"};
const QStringList kMovements{"ID",       "WuPinID",  "DanJia",  "ChengBenJia", "WuPin",
                             "KeHu",     "KeHuID",   "Pwd",     "Flag",        "GeZi",
                             "WuPinNum", "ShuLiang", "Operate", "UID",         "OperateDt"};
const QStringList kStockTakeSheet{"ID",   "UID",      "KeHuID",          "KeHu",   "WuPin", "WuPinNum",
                                  "GeZi", "ShuLiang", "PanDianShuLiang", "YingKui"};
const QStringList kStockTakeRecords{"ID",      "PiHao", "UID",  "WuPinID",  "WuPin",           "WuPinNum",
                                    "KeHuID",  "KeHu",  "GeZi", "ShuLiang", "PanDianShuLiang", "YingKui",
                                    "CreateDt"};
const QStringList kSettlementFigures{"WuPin",          "WuPinNum", "WeiJieSuanCount", "WeiJieSuanJinE",
                                     "YiJieSuanCount", "KuCun",    "JinHuoCount",     "YingKui"};
// Chinese column headings and ASCII names are mixed here. QStringList::contains is case-sensitive,
// so a template's field references must use exactly these spellings.
const QStringList kSalesView{
    "序号",     "销售编号", "会员卡号",    "物品名称",     "金额",  "数量",     "ShuLiang",
    "销售时间", "售货员",   "格子号",      "客户姓名",     "备注",  "物品编号", "折扣",
    "单价",     "原金额",   "ChengBenJia", "ChengBenJinE", "LiRun", "JinE",     "年",
    "月",       "日",       "KeHuID",      "Pwd",          "Flag",  "JieSuan",  "ZhiFuShouDuan"};
// KeHuID is the only column of the master list, so reading any other field from
// frxDBDataset_SellKeHu fails the field check.
const QStringList kOwnerSales{"KeHuID"};
const QStringList kOwnerSaleLines{"KeHuID",   "物品编号", "单价",     "折扣",     "ShuLiang", "JinE",
                                  "销售时间", "售货员",   "物品名称", "客户姓名", "格子号"};
const QStringList kAssistants{"Seller", "ZJinE", "TiCheng", "ZShuLiang"};
const QStringList kMembers{"ID",        "PID",    "Name",  "Sex",   "CID",       "PWD",    "JiFen",
                           "ChuZhi",    "Mobile", "Phone", "QQ",    "HBirthday", "TiXing", "CrteateDt",
                           "LastUseDt", "BeiZhu", "RiLi",  "State", "Flag",      "Checked"};
const QStringList kWebGoods{"ID",     "WuPin",    "KeHu",     "KeHuID", "Pwd",
                            "GeZi",   "LeiBie",   "LeiBieID", "DanJia", "ShuLiang",
                            "BeiZhu", "CreateDt", "WuPinNum", "Flag",   "JiaZhi"};
// This list has no ChengBenJia or UID and adds JiaZhi compared with kMovements, so the two web
// movement data sets cannot reuse the shop list.
const QStringList kWebMovements{"ID",       "WuPinID", "WuPin",    "KeHu",    "KeHuID",    "Pwd",  "GeZi",
                                "WuPinNum", "DanJia",  "ShuLiang", "Operate", "OperateDt", "Flag", "JiaZhi"};

// dataSets is a QMap, so the tests walk data sets in name order, not in the order written in the
// table.
struct Shipped {
  const char *name; // as the window loads it
  QMap<QString, QStringList> dataSets;
  QStringList textObjects;
};

// A function-local static built on first use, so every test shares one list. An empty text object
// list, as for HuiYuan.fr3, makes the fill and print loops do nothing for that template.
const QList<Shipped> &shippedTemplates() {
  static const QList<Shipped> list{
      {"Files\\baobiao\\GeZiKuCun.fr3", {{"frxDBDataset_GeZiWuPin", kGoodsList}}, {"Memo21"}},
      {"Files\\baobiao\\GeZhuKuCun.fr3", {{"frxDBDataset_GeZhuWuPin", kGoodsList}}, {"Memo21"}},
      {"Files\\baobiao\\ZuLinChaXun.fr3", {{"frxDBDataset_ZuLin", kLeaseView}}, {"Memo19"}},
      {"Files\\baobiao\\ShangHuoCheHuoChaXun.fr3", {{"frxDBDataset_ShangHuoCheHuo", kMovements}}, {"Memo20"}},
      {"Files\\baobiao\\PanDianJieGuo.fr3",
       {{"frxDBDataset_PanDianJieGuo", kStockTakeSheet}},
       {"Memo21", "Memo14"}},
      {"Files\\baobiao\\PanDianJiLu.fr3",
       {{"frxDBDataset_PanDianJiLu", kStockTakeRecords}},
       {"Memo21", "Memo14"}},
      {"Files\\baobiao\\TongJiKuCun.fr3", {{"frxDBDataset_WuPinTongJi", kGoodsList}}, {"Memo21"}},
      {"Files\\baobiao\\JieSuanTongJi.fr3",
       {{"frxDBDataset_JieSuanTongJi", kSettlementFigures}},
       {"Memo4", "Memo26", "Memo27", "Memo28"}},
      {"Files\\baobiao\\XiaoShouJieSuanMingXi.fr3",
       {{"frxDBDataset_XiaoShouJieSuanMingXi", kSalesView}},
       {"Memo4", "Memo26", "Memo27", "Memo28"}},
      {"Files\\baobiao\\sell.fr3",
       {{"frxDBDataset_SellKeHu", kOwnerSales}, {"frxDBDataset_SellKeHuWuPin", kOwnerSaleLines}},
       {"Memo4", "Memo24"}},
      {"Files\\baobiao\\DaoGouTongJi.fr3", {{"frxDBDataset_DaoGouTongJi", kAssistants}}, {"Memo21"}},
      {"Files\\baobiao\\HuiYuan.fr3", {{"frxDBDataset_HuiYuan", kMembers}}, {}},
      {"Files\\baobiao\\NetData.fr3",
       {{"frxDBDataset_NetXinWuPin", kWebGoods},
        {"frxDBDataset_NetShangHuo", kWebMovements},
        {"frxDBDataset_NetCheHuo", kWebMovements}},
       {"Memo21"}},
  };
  return list;
}

class ShippedReportTemplates : public ::testing::Test {
protected:
  // AppPath is program-wide state. It is saved here and restored in TearDown so that the resource
  // path does not leak into later tests.
  void SetUp() override {
    savedAppPath_ = AppPath;
    AppPath = QStringLiteral(TSY_RESOURCES_DIR);
  }
  void TearDown() override { AppPath = savedAppPath_; }

private:
  QString savedAppPath_;
};

} // namespace

TEST_F(ShippedReportTemplates, EachLoadsReadsItsDataSetsAndRendersEmpty) {
  for (const Shipped &shipped : shippedTemplates()) {
    SCOPED_TRACE(shipped.name);
    Report report;
    // A failed ASSERT returns from the whole test body, so the templates after a failing one go
    // unchecked. SCOPED_TRACE names the one that failed.
    ASSERT_TRUE(report.load(shipped.name)) << report.errorText().toStdString();
    const ReportTemplate &layout = report.reportTemplate();

    const QStringList read = layout.dataSetNames();
    // Compared as sets, so order and repeats in dataSetNames do not matter. Still, every listed
    // data set must be read, and no other.
    EXPECT_EQ(QSet<QString>(read.begin(), read.end()),
              QSet<QString>(shipped.dataSets.keyBegin(), shipped.dataSets.keyEnd()));
    for (const auto &[dataSet, field] : layout.fieldReferences()) {
      // An unknown data set stops the test here, so the field check below only ever looks up known
      // ones.
      ASSERT_TRUE(shipped.dataSets.contains(dataSet))
          << "reads an unknown data set " << dataSet.toStdString();
      EXPECT_TRUE(shipped.dataSets[dataSet].contains(field))
          << dataSet.toStdString() << " has no field " << field.toStdString();
    }

    for (const QString &object : shipped.textObjects)
      EXPECT_TRUE(report.setText(object, "已填写 " + object)) << "no text object " << object.toStdString();
    for (auto it = shipped.dataSets.cbegin(); it != shipped.dataSets.cend(); ++it)
      report.setDataSet(it.key(), ReportDataSet(it.value()));

    const ReportDocument document = report.render();
    // Even with no rows, at least one page must come out, carrying the filled text objects.
    ASSERT_GE(document.pages.size(), 1);
    const QStringList texts = document.texts();
    for (const QString &object : shipped.textObjects)
      EXPECT_TRUE(texts.contains("已填写 " + object)) << object.toStdString() << " is not printed";
    // The HTML export of the empty document must not be empty either.
    EXPECT_FALSE(ReportHtmlExporter(document).toHtml().isEmpty());
  }
}

TEST_F(ShippedReportTemplates, EveryObjectFitsItsPaperAndBand) {
  for (const Shipped &shipped : shippedTemplates()) {
    SCOPED_TRACE(shipped.name);
    Report report;
    ASSERT_TRUE(report.load(shipped.name)) << report.errorText().toStdString();
    const ReportPageSetup &page = report.reportTemplate().page;
    // Printable width is paper width minus the left and right margins. For example, A4 landscape
    // at 297 with margins of 12 and 12 leaves 273.
    const double width = page.size.width() - page.margins.left() - page.margins.right();
    for (const ReportBand *band : report.reportTemplate().bands())
      for (const ReportObject &object : band->objects) {
        // The 0.01 allowance absorbs floating point rounding in decimal coordinates.
        EXPECT_LE(object.rect.right(), width + 0.01) << object.contents.toStdString();
        EXPECT_LE(object.rect.bottom(), band->height + 0.01) << object.contents.toStdString();
      }

    // One row with a value in every field is printed.
    for (auto it = shipped.dataSets.cbegin(); it != shipped.dataSets.cend(); ++it) {
      ReportDataSet data(it.value());
      QVariantList row;
      for (const QString &column : it.value())
        row.append(column == "KeHuID" ? QVariant(1) : QVariant(QStringLiteral("值")));
      data.addRow(row);
      report.setDataSet(it.key(), data);
    }
    const QStringList texts = report.render().texts();
    // One printed text containing the value is enough, so a template passes as long as it prints
    // at least one field.
    EXPECT_TRUE(
        std::any_of(texts.begin(), texts.end(), [](const QString &text) { return text.contains("值"); }));
  }
}

TEST_F(ShippedReportTemplates, TheFolderHoldsExactlyTheseTemplates) {
  QStringList expected;
  for (const Shipped &shipped : shippedTemplates())
    expected.append(QString::fromUtf8(shipped.name).section('\\', -1));
  expected.sort();
  // The listing is sorted by name to match the sorted expected list, so an extra file or an absent
  // one fails.
  EXPECT_EQ(QDir(AppPath + "Files/baobiao").entryList(QDir::Files, QDir::Name), expected);
}
