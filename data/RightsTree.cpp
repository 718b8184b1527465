/*
 * Holds the rights tree as a static list of groups with their leaves and flattens it once into
 * numbered rows. buildTree assigns IDs from 1 in walk order: each group gets a row with parent 0,
 * followed by one row per leaf pointing to it. ProgramRightsTree caches those rows.
 * AllRightsString joins their codes into an underscore-delimited string, and HasRight looks a code
 * up in such a string.
 */
#include "data/RightsTree.h"

namespace {

struct Leaf {
  int code;
  const char *text;
};

struct Group {
  int code; // a code that no window tests, so holding the group grants nothing by itself
  const char *text;
  std::vector<Leaf> leaves;
};

// Row IDs are numbered in the order below, so the stored rows, the user
// manager's tree and AllRightsString() all list the rights in one order.
const std::vector<Group> &groups() {
  // A leaf may carry code 0. AllRightsString then contains "_0_", so HasRight(rights, 0) is true
  // for an operator who holds every right.
  static const std::vector<Group> list = {
      {1,
       "系统管理",
       {
           {2, "系统设置"},
           {3, "用户管理"},
           {0, "压缩修复数据库"},
           {33, "基础数据"},
           {41, "操作日志"},
           {42, "打开钱箱"},
           {76, "配置列表"},
       }},
      {15,
       "格子管理",
       {
           {59, "添加格子"},
           {60, "编辑格子"},
           {61, "删除格子"},
           {16, "批量增加租金"},
           {18, "租格续租"},
           {21, "修改租赁信息"},
           {30, "换格子"},
           {31, "退格子"},
           {32, "收回格子"},
           {11, "租赁查询"},
           {12, "删除租赁记录"},
       }},
      {17,
       "格主管理",
       {
           {62, "添加格主"},
           {63, "编辑格主"},
           {64, "删除格主"},
           {4, "导出格主信息"},
           {80, "清还租金"},
           {40, "邮件短信通知"},
       }},
      {52,
       "商品管理",
       {
           {29, "添加商品"},
           {73, "编辑商品"},
           {28, "删除商品"},
           {27, "上货撤货"},
           {20, "商品换格子"},
           {68, "批量打折"},
           {9, "上货撤货记录"},
           {10, "删除上货撤货记录"},
           {65, "库存盘点"},
           {66, "盘点记录"},
           {67, "会员价格设置"},
           {74, "删除网络导入商品"},
       }},
      {53,
       "收银销售",
       {
           {69, "打折"},
           {70, "修改金额"},
           {71, "舍去零头"},
           {81, "设置赠品"},
           {22, "退货"},
           {7, "退货记录"},
           {8, "删除退货记录"},
           {34, "销售管理"},
           {23, "销售查询"},
           {24, "清空销售记录"},
           {25, "销售统计"},
           {26, "销售趋势"},
           {77, "导购员销售统计"},
           {75, "查看成本"},
       }},
      {54,
       "结算账务",
       {
           {19, "格主结算"},
           {5, "结算记录"},
           {6, "撤销结算"},
           {46, "记账管理"},
           {47, "添加账目"},
           {48, "编辑账目"},
           {49, "删除账目"},
           {50, "清空账目"},
           {51, "查看账目"},
           {82, "交班记录"},
       }},
      {55,
       "会员管理",
       {
           {37, "发新卡"},
           {35, "编辑会员"},
           {72, "停用启用会员卡"},
           {43, "会员充值"},
           {44, "充值记录"},
           {45, "清空充值记录"},
           {36, "积分兑换"},
           {78, "积分清零"},
           {79, "储值清零"},
       }},
      {56,
       "网络服务",
       {
           {38, "申请网络查询"},
           {39, "网络测试与重传"},
       }},
      {57,
       "打印导出",
       {
           {13, "条码打印"},
           {14, "导出数据"},
       }},
  };
  return list;
}

std::vector<RightRow> buildTree() {
  std::vector<RightRow> rows;
  // IDs start at 1 because 0 is the parent value of the top rows. For example, 系统管理 gets ID 1, its
  // seven leaves get IDs 2 to 8 with PID 1, and 格子管理 gets ID 9.
  int nextId = 1;
  for (const Group &group : groups()) {
    const int groupId = nextId++;
    rows.push_back({groupId, 0, group.code, group.text});
    for (const Leaf &leaf : group.leaves)
      rows.push_back({nextId++, groupId, leaf.code, leaf.text});
  }
  return rows;
}

} // namespace

const std::vector<RightRow> &ProgramRightsTree() {
  // The language initialises this once, on the first call, even when that call comes from several
  // threads at once. Callers keep references into it, and each text points at a static literal.
  static const std::vector<RightRow> rows = buildTree();
  return rows;
}

QString AllRightsString() {
  // The leading underscore lets the first code match in HasRight too; the real tree yields
  // "_1_2_3_0_33_…".
  QString rights = QStringLiteral("_");
  for (const RightRow &row : ProgramRightsTree())
    rights += QString::number(row.code) + QLatin1Char('_');
  return rights;
}

// An empty rights string grants nothing. A code lacking either surrounding underscore also fails:
// "1_2" grants neither 1 nor 2.
bool HasRight(const QString &rights, int code) {
  // Both underscores are part of the token, so 1 and 3 never match inside 13.
  return rights.contains(QLatin1Char('_') + QString::number(code) + QLatin1Char('_'));
}
