// The uploaded tables: their field lists in the server's parameter order and
// the status texts of their steps.
#include "sync/UploadSteps.h"

namespace {

// Splits a space-separated list into names, keeping their order: "Text GeZiCount" gives the two
// fields Text and GeZiCount, in the order they are sent.
QStringList Fields(const char *list) { return QString::fromLatin1(list).split(QLatin1Char(' ')); }

// Builds a table with no extra condition and no zero constants; callers set those on the returned
// value before appending it. The update prefix keeps its case: "update" with "Sell" gives
// "update_Sell_1", and "Update" with "KeHu" gives "Update_KeHu_1". The insert name is always
// lowercase "insert_" + name + "_1".
UploadTable Table(const char *name, const char *fields, const char *update, const char *startNew,
                  const char *startChanged, const char *progressNew, const char *progressChanged,
                  const char *done, const char *error) {
  UploadTable table;
  table.name = QString::fromLatin1(name);
  table.fields = Fields(fields);
  // Only a table whose field list names Flag sends it as the constant 1, not as the local value.
  if (table.fields.contains(QLatin1String("Flag")))
    table.constantOne << QStringLiteral("Flag");
  table.updateFunction = QString::fromLatin1(update) + QLatin1Char('_') + table.name + QStringLiteral("_1");
  table.insertFunction = QStringLiteral("insert_") + table.name + QStringLiteral("_1");
  // The status texts are Chinese and read as UTF-8, while the names and field lists are ASCII and
  // read as Latin-1.
  table.startNew = QString::fromUtf8(startNew);
  table.startChanged = QString::fromUtf8(startChanged);
  table.progressNew = QString::fromUtf8(progressNew);
  table.progressChanged = QString::fromUtf8(progressChanged);
  table.done = QString::fromUtf8(done);
  table.error = QString::fromUtf8(error);
  return table;
}

// Every uploaded table, in the order of a pass.
const QList<UploadTable> &AllTables() {
  // The static is built once, on the first call, and every later call returns the same list. Its
  // order is the order of a pass.
  static const QList<UploadTable> tables = [] {
    QList<UploadTable> list;
    // Only ChongZhiRecord, JieSuanXSK and ShangHuoCheHuo have a completion text; every other table
    // passes an empty one. These three, with KeHu, use the capitalised "Update" prefix.
    list << Table("ChongZhiRecord", "ChongZhi CreateDt UName CID Name", "Update", "开始传输充值记录",
                  "开始传输充值记录", "正在传输充值记录，共", "正在传输充值记录，共", "充值记录更新完毕",
                  "充值记录传输过程中发生错误~");
    list << Table("GeZi", "UID Num HuoJiaID HangNum LieNum XingHaoID State ZuJin CreateDt BeiZhu TempName",
                  "update", "开始传输格子数据", "开始传输格子数据", "正在传输格子数据，共",
                  "正在传输格子数据，共", "", "格子数据传输过程中发生错误~");
    // Kept in a variable so that its extra condition is set before it joins the list.
    UploadTable huiYuan = Table("HuiYuan",
                                "Name Sex PWD Phone Mobile HBirthday CrteateDt BeiZhu CID JiFen ChuZhi Flag "
                                "LastUseDt TiXing Checked PID",
                                "update", "开始传输会员数据", "开始传输会员数据", "正在传输会员数据，共",
                                "正在传输会员数据，共", "", "会员数据传输过程中发生错误~");
    // A stopped member (State 1) is neither counted nor sent.
    huiYuan.extraCondition = QStringLiteral("State = 0");
    list << huiYuan;
    UploadTable fenLei = Table("HuiYuanFenLei", "PID Name Flag ZheKou BeiZhu", "update",
                               "开始传输会员分类数据", "开始传输会员分类数据", "正在传输会员分类数据，共",
                               "正在传输会员分类数据，共", "", "会员分类数据传输过程中发生错误~");
    // ZheKou goes to the server as 0 whatever the local row holds.
    fenLei.constantZero << QStringLiteral("ZheKou");
    list << fenLei;
    list << Table("HuoJia", "Text GeZiCount", "update", "开始传输货架数据", "开始传输货架数据",
                  "正在传输货架数据，共", "正在传输货架数据，共", "", "货架数据传输过程中发生错误~");
    list << Table("JieSuanXSK", "KeHuID UID JinE TiCheng CreateDt LastSellID BeiZhu KeHuName Pwd Flag",
                  "Update", "开始传输销售款结算数据", "开始传输销售款结算数据", "正在传输销售结算数据，共",
                  "正在传输销售结算数据，共", "销售款结算数据更新完毕", "销售款结算数据传输过程中发生错误~");
    // The start texts for new and for changed rows differ here; the second one ends with a space.
    list << Table("KeHu",
                  "Name Pwd Sex Phone QQ MSN Email CreateDt BeiZhu ICOIndex PIC Flag Num ShenFenZheng",
                  "Update", "开始传输新格主数据", "开始传输更新客户数据 ", "正在传输新格主数据，共",
                  "正在传输更新格主数据，共", "", "格主数据传输过程中发生错误~");
    list << Table("LeiBie", "Text", "update", "开始传输物品类别数据", "开始传输物品类别数据",
                  "正在传输物品类别数据，共", "正在传输物品类别数据，共", "",
                  "物品类别数据传输过程中发生错误~");
    list << Table(
        "Sell",
        "SellNum ShuLiang JinE SellDt BeiZhu Seller WuPin GeZi KeHu WuPinNum ZheKou YuanDanJia KeHuID Pwd "
        "Flag JieSuan HuiYuanKaHao ZhiFuShouDuan",
        "update", "开始传输销售数据", "开始传输销售数据", "正在传输销售数据，共", "正在传输销售数据，共", "",
        "销售数据传输过程中发生错误~");
    list << Table("ShangHuoCheHuo",
                  "KeHu WuPin ShuLiang WuPinNum GeZi Operate UID OperateDt KeHuID Pwd Flag WuPinID DanJia",
                  "Update", "开始传输上货撤货数据", "开始传输上货撤货数据", "正在传输上货撤货数据，共",
                  "正在传输上货撤货数据，共", "上货撤货数据更新完毕", "上货撤货数据传输过程中发生错误~");
    list << Table("WuPin",
                  "WuPin WuPinNum LeiBieID GeZi KeHu UID LeiBie DanJia CreateDt ShuLiang BeiZhu PIC Checked "
                  "KeHuID Pwd Flag",
                  "update", "开始传新输物品数据", "正在传输更新物品数据", "正在传输新物品数据，共",
                  "正在传输更新物品数据，共", "", "物品数据传输过程中发生错误~");
    list << Table("XingHao", "Text", "update", "开始传输物品型号数据", "开始传输物品型号数据",
                  "正在传输物品型号数据，共", "正在传输物品型号数据，共", "",
                  "物品型号数据传输过程中发生错误~");
    list << Table("ZhangWu", "JinE CreateDt Name UName LeiBie FaShengDt BeiZhu", "update", "开始传输账务数据",
                  "开始传输账务数据", "正在传输账务数据，共", "正在传输账务数据，共", "",
                  "账务数据传输过程中发生错误~");
    list << Table("ZuLin",
                  "KeHu UID ZuJin GeZi BeginDt EndDt ShiJian BeiZhu State ZheKou YouHui KeHuID Pwd Flag",
                  "update", "开始传输新租赁数据", "开始传输更新租赁数据", "正在传输新租赁数据，共",
                  "正在传输更新租赁数据，共", "", "租赁数据传输过程中发生错误~");
    return list;
  }();
  return tables;
}

// Five tables follow their switch, and every other table is always uploaded.
bool SwitchedOn(const UploadOptions &options, const QString &table) {
  if (table == QLatin1String("HuiYuan"))
    return options.huiYuan;
  if (table == QLatin1String("ChongZhiRecord"))
    return options.chongZhiJiLu;
  if (table == QLatin1String("JieSuanXSK"))
    return options.jieSuanXSK;
  if (table == QLatin1String("ShangHuoCheHuo"))
    return options.shangHuoCheHuo;
  if (table == QLatin1String("ZhangWu"))
    return options.zhangWu;
  return true;
}

} // namespace

// Filters the full list without reordering it, so the alphabetical pass order survives.
QList<UploadTable> UploadTables(const UploadOptions &options) {
  QList<UploadTable> tables;
  for (const UploadTable &table : AllTables())
    if (SwitchedOn(options, table.name))
      tables << table;
  return tables;
}

// The outer loop over kOrder sets the order, and a switched-off table simply finds no match.
// kOrder names the same 14 tables as AllTables, so with every switch on this returns the same set
// as UploadTables, only reordered. For example, KeHu comes first here but seventh in a pass.
QList<UploadTable> PolledTables(const UploadOptions &options) {
  static const char *const kOrder[] = {"KeHu",   "HuoJia",     "XingHao",        "GeZi",    "ZuLin",
                                       "LeiBie", "WuPin",      "HuiYuanFenLei",  "HuiYuan", "ChongZhiRecord",
                                       "Sell",   "JieSuanXSK", "ShangHuoCheHuo", "ZhangWu"};
  const QList<UploadTable> on = UploadTables(options);
  QList<UploadTable> tables;
  for (const char *name : kOrder)
    for (const UploadTable &table : on)
      if (table.name == QLatin1String(name))
        tables << table;
  return tables;
}

// With shop number "7" and table "Sell" this gives "ORV_7_Sell".
QString RemoteTableName(const QString &bianHao, const QString &table) {
  return QStringLiteral("ORV_") + bianHao + QLatin1Char('_') + table;
}
