#include "Pages.h"

#include "Html.h"

#include <algorithm>

namespace {

const char *const kSiteTitle = "格主查询";

std::string Head(const std::string &title) {
  return "<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
         "<title>" +
         Escape(title) + " - " + kSiteTitle +
         "</title><link rel=\"stylesheet\" href=\"/style.css\"></head><body>\n";
}

std::string HiddenCsrf(const OwnerSession &session) {
  return "<input type=\"hidden\" name=\"csrf\" value=\"" + Escape(session.csrf) + "\">";
}

// A signed-in owner's page: the shop and the owner, the menu, sign-out.
std::string OwnerFrame(const OwnerSession &session, const std::string &title, const std::string &body) {
  std::string html = Head(title);
  html += "<header><div class=\"shop\">" + Escape(session.shopName.empty() ? kSiteTitle : session.shopName) +
          "</div><div class=\"who\">格主：" + Escape(session.keHu) + "</div></header>\n";
  html += "<nav><a href=\"/\">首页</a><a href=\"/goods\">我的物品</a><a href=\"/sales\">销售记录</a>"
          "<a href=\"/settlements\">结算记录</a><a href=\"/leases\">租赁记录</a>"
          "<a href=\"/goods/new\">添加物品</a>"
          "<form method=\"post\" action=\"/logout\" class=\"logout\">" +
          HiddenCsrf(session) + "<button type=\"submit\">退出</button></form></nav>\n";
  html += "<main><h1>" + Escape(title) + "</h1>\n" + body + "</main></body></html>\n";
  return html;
}

std::string PublicFrame(const std::string &title, const std::string &body) {
  return Head(title) + "<header><div class=\"shop\">" + kSiteTitle + "</div></header>\n<main><h1>" +
         Escape(title) + "</h1>\n" + body + "</main></body></html>\n";
}

std::string MessageBox(const std::string &message, const char *kind) {
  return message.empty()
             ? std::string()
             : "<p class=\"" + std::string(kind) + "\" role=\"alert\">" + Escape(message) + "</p>\n";
}

// A label and its value on an entry of a list.
struct Detail {
  const char *label; // may be empty
  std::string value;
};

// One entry of a list: its name (escaped here) and, on the right, `side`
// (HTML) on its first line; the details that have a value below; and
// `last` (HTML), when given, on a line of its own.
std::string ListItem(const std::string &name, const std::string &side, std::initializer_list<Detail> details,
                     const std::string &last = {}) {
  std::string html = "<li><p class=\"row\"><b>" + Escape(name) + "</b>" + side + "</p><p class=\"detail\">";
  bool first = true;
  for (const Detail &detail : details) {
    if (detail.value.empty())
      continue;
    if (!first)
      html += "\u3000";
    if (*detail.label)
      html += std::string(detail.label) + " ";
    html += Escape(detail.value);
    first = false;
  }
  html += "</p>";
  if (!last.empty())
    html += "<p class=\"row\">" + last + "</p>";
  return html + "</li>";
}

std::string Money(const std::string &stored) { return "<em>" + Escape(ShowMoney(stored)) + "</em>"; }

std::string Empty(const char *text) { return "<p class=\"muted\">" + std::string(text) + "</p>\n"; }

bool IsWaiting(const PgRows &goods, size_t row) { return NumberOf(goods.text(row, "Flag")) < 0; }

std::string Options(const PgRows &rows, const char *valueColumn, const char *textColumn,
                    const std::string &chosen) {
  std::string html = "<option value=\"\">请选择</option>";
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::string value = rows.text(i, valueColumn);
    html += "<option value=\"" + Escape(value) + "\"" + (value == chosen ? " selected" : "") + ">" +
            Escape(rows.text(i, textColumn)) + "</option>";
  }
  return html;
}

} // namespace

std::string SignInPage(const std::string &bianHao, const std::string &message) {
  std::string body = MessageBox(message, "error");
  body +=
      "<form method=\"post\" action=\"/login\" class=\"card\">"
      "<label for=\"bianhao\">店铺编号</label>"
      "<input id=\"bianhao\" name=\"bianhao\" maxlength=\"8\" autocomplete=\"username\" "
      "autocapitalize=\"characters\" required value=\"" +
      Escape(bianHao) +
      "\">"
      "<label for=\"key\">查询密码</label>"
      "<input id=\"key\" name=\"key\" type=\"password\" maxlength=\"8\" autocomplete=\"current-password\" "
      "required>"
      "<button type=\"submit\">登录</button></form>\n"
      "<p class=\"muted\">店铺编号和查询密码请向店铺索取。</p>\n";
  return PublicFrame("格主登录", body);
}

std::string MessagePage(const std::string &title, const std::string &message, bool signedIn) {
  return PublicFrame(title,
                     MessageBox(message, "error") + (signedIn ? "<p><a href=\"/\">返回首页</a></p>\n"
                                                              : "<p><a href=\"/login\">重新登录</a></p>\n"));
}

std::string HomePage(const OwnerSession &session) {
  std::string body = "<section class=\"card notice-board\"><h2>店内公告</h2>";
  body += session.gongGao.empty() ? "<p class=\"muted\">暂无公告</p>"
                                  : "<p id=\"gonggao\">" + Multiline(session.gongGao) + "</p>";
  body += "</section>\n<ul class=\"menu\">"
          "<li><a href=\"/goods\">我的物品<span class=\"muted\">物品和库存</span></a></li>"
          "<li><a href=\"/sales\">销售记录<span class=\"muted\">按月或按日期查询</span></a></li>"
          "<li><a href=\"/settlements\">结算记录</a></li>"
          "<li><a href=\"/leases\">租赁记录</a></li>"
          "<li><a href=\"/goods/new\">添加物品<span class=\"muted\">提交后等待店铺导入</span></a></li>"
          "</ul>\n";
  return OwnerFrame(session, "欢迎，" + session.keHu, body);
}

std::string GoodsPage(const OwnerSession &session, const PgRows &goods, int page, const std::string &notice) {
  const int pages = std::max<int>(1, int((goods.size() + kGoodsPerPage - 1) / kGoodsPerPage));
  page = std::clamp(page, 1, pages);
  std::string body = MessageBox(notice, "notice");
  body += "<p class=\"muted\">共 " + std::to_string(goods.size()) + " 件物品</p>\n";
  if (goods.empty())
    body += Empty("还没有物品。");
  body += "<ul class=\"list\">";
  const size_t first = size_t(page - 1) * kGoodsPerPage, end = std::min(goods.size(), first + kGoodsPerPage);
  for (size_t i = first; i < end; ++i) {
    const bool waiting = IsWaiting(goods, i);
    const std::string stock =
        std::string(waiting ? "数量 " : "库存 ") + ShowNumber(goods.text(i, "ShuLiang"), 3);
    body +=
        ListItem(goods.text(i, "WuPin"), Money(goods.text(i, "DanJia")),
                 {{"编码", goods.text(i, "WuPinNum")},
                  {"格子", goods.text(i, "GeZi")},
                  {"类别", goods.text(i, "LeiBie")}},
                 "<span>" + Escape(stock) + "</span>" +
                     (waiting ? "<span class=\"wait\">待店铺导入</span>"
                              : "<a href=\"/move?id=" + Escape(goods.text(i, "ID")) + "\">上货/撤货</a>"));
  }
  body += "</ul>\n";
  if (pages > 1) {
    body += "<p class=\"pager\">";
    if (page > 1)
      body += "<a href=\"/goods?page=" + std::to_string(page - 1) + "\">上一页</a>";
    body += "<span>第 " + std::to_string(page) + "/" + std::to_string(pages) + " 页</span>";
    if (page < pages)
      body += "<a href=\"/goods?page=" + std::to_string(page + 1) + "\">下一页</a>";
    body += "</p>\n";
  }
  return OwnerFrame(session, "我的物品", body);
}

std::string SalesPage(const OwnerSession &session, const SalesPeriod &period, const PgRows &lines) {
  std::string body =
      "<form method=\"get\" action=\"/sales\" class=\"card period\">"
      "<label for=\"month\">按月查询</label><div class=\"inline\">"
      "<input id=\"month\" name=\"month\" type=\"month\" value=\"" +
      Escape(period.month) +
      "\"><button type=\"submit\">查询</button></div></form>\n"
      "<form method=\"get\" action=\"/sales\" class=\"card period\">"
      "<label for=\"from\">开始日期</label><input id=\"from\" name=\"from\" type=\"date\" value=\"" +
      Escape(period.firstDay) +
      "\"><label for=\"to\">结束日期</label><input id=\"to\" name=\"to\" type=\"date\" value=\"" +
      Escape(period.lastDay) + "\"><button type=\"submit\">查询</button></form>\n";
  body += MessageBox(period.error, "error");

  long double quantity = 0, amount = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    quantity += NumberOf(lines.text(i, "ShuLiang"));
    amount += NumberOf(lines.text(i, "JinE"));
  }
  body += "<section class=\"card totals\"><div class=\"muted\" id=\"period\">" +
          Escape(ShowDate(period.firstDay)) + " 至 " + Escape(ShowDate(period.lastDay)) + "</div>";
  body += "<div class=\"row\"><span>销售数量合计</span><b id=\"total-shuliang\">" + ShowNumber(quantity, 3) +
          "</b></div>";
  body += "<div class=\"row\"><span>销售金额合计</span><b id=\"total-jine\">" + Escape(ShowMoney(amount)) +
          "</b></div>";
  body += "<div class=\"row\"><span>销售笔数</span><b id=\"total-lines\">" + std::to_string(lines.size()) +
          "</b></div></section>\n";

  if (lines.empty())
    body += Empty("这段时间没有销售记录。");
  else if (lines.size() > kSalesLinesShown)
    body += "<p class=\"muted\">只列出前 " + std::to_string(kSalesLinesShown) + " 条，合计为全部 " +
            std::to_string(lines.size()) + " 条。</p>\n";
  body += "<ul class=\"list\">";
  for (size_t i = 0; i < lines.size() && i < kSalesLinesShown; ++i) {
    const std::string zheKou = ShowNumber(lines.text(i, "ZheKou"));
    body += ListItem(lines.text(i, "WuPin"), Money(lines.text(i, "JinE")),
                     {{"", ShowTime(lines.text(i, "SellDt"))},
                      {"数量", ShowNumber(lines.text(i, "ShuLiang"), 3)},
                      {"格子", lines.text(i, "GeZi")},
                      {"折扣", zheKou == "10" ? std::string() : zheKou}});
  }
  body += "</ul>\n";
  return OwnerFrame(session, "销售记录", body);
}

std::string SettlementsPage(const OwnerSession &session, const PgRows &settlements) {
  std::string body;
  if (settlements.empty())
    body += Empty("还没有结算记录。");
  body += "<ul class=\"list\">";
  for (size_t i = 0; i < settlements.size(); ++i)
    body += ListItem(
        ShowTime(settlements.text(i, "CreateDt")), Money(settlements.text(i, "JinE")),
        {{"提成", ShowMoney(settlements.text(i, "TiCheng"))}, {"备注", settlements.text(i, "BeiZhu")}});
  body += "</ul>\n";
  return OwnerFrame(session, "结算记录", body);
}

std::string LeasesPage(const OwnerSession &session, const PgRows &leases) {
  std::string body;
  if (leases.empty())
    body += Empty("还没有租赁记录。");
  body += "<ul class=\"list\">";
  for (size_t i = 0; i < leases.size(); ++i) {
    const bool running = leases.text(i, "State") == "0";
    body +=
        ListItem("格子 " + leases.text(i, "GeZi"),
                 running ? "<span class=\"state-on\">在租</span>" : "<span class=\"state-off\">已结束</span>",
                 {{"", ShowDate(leases.text(i, "BeginDt")) + " 至 " + ShowDate(leases.text(i, "EndDt"))},
                  {"租金", ShowMoney(leases.text(i, "ZuJin"))}});
  }
  body += "</ul>\n";
  return OwnerFrame(session, "租赁记录", body);
}

std::string NewGoodsPage(const OwnerSession &session, const PgRows &categories, const PgRows &cubbies,
                         const NewGoodsForm &typed, const std::string &message) {
  std::string body = MessageBox(message, "error");
  if (cubbies.empty()) {
    body += Empty("您现在没有在租的格子，不能添加物品。");
    return OwnerFrame(session, "添加物品", body);
  }
  body +=
      "<form method=\"post\" action=\"/goods/new\" class=\"card\">" + HiddenCsrf(session) +
      "<label for=\"wupin\">物品名称</label><input id=\"wupin\" name=\"wupin\" maxlength=\"50\" required "
      "value=\"" +
      Escape(typed.wuPin) +
      "\">"
      "<label for=\"leibie\">类别</label><select id=\"leibie\" name=\"leibie\" required>" +
      Options(categories, "ID", "Text", typed.leiBieId) +
      "</select>"
      "<label for=\"gezi\">所放格子</label><select id=\"gezi\" name=\"gezi\" required>" +
      Options(cubbies, "GeZi", "GeZi", typed.geZi) +
      "</select>"
      "<label for=\"danjia\">单价（元）</label><input id=\"danjia\" name=\"danjia\" inputmode=\"decimal\" "
      "required value=\"" +
      Escape(typed.danJia) +
      "\">"
      "<label for=\"shuliang\">数量</label><input id=\"shuliang\" name=\"shuliang\" type=\"number\" "
      "min=\"1\" "
      "max=\"65535\" step=\"1\" required value=\"" +
      Escape(typed.shuLiang) +
      "\">"
      "<label for=\"beizhu\">备注</label><textarea id=\"beizhu\" name=\"beizhu\" rows=\"2\">" +
      Escape(typed.beiZhu) +
      "</textarea>"
      "<button type=\"submit\">提交</button></form>\n"
      "<p class=\"muted\">提交的物品等待店铺导入，导入以后才能在店里销售。</p>\n";
  return OwnerFrame(session, "添加物品", body);
}

std::string MovementPage(const OwnerSession &session, const PgRows &goods, size_t row,
                         const MovementForm &typed, const std::string &message) {
  const std::string operate = typed.operate.empty() ? kShangHuo : typed.operate;
  auto choice = [&](const char *value) {
    return "<label class=\"choice\"><input type=\"radio\" name=\"operate\" value=\"" + std::string(value) +
           "\"" + (operate == value ? " checked" : "") + ">" + value + "</label>";
  };
  std::string body = MessageBox(message, "error");
  body += "<ul class=\"list\">" +
          ListItem(goods.text(row, "WuPin"), Money(goods.text(row, "DanJia")),
                   {{"编码", goods.text(row, "WuPinNum")},
                    {"格子", goods.text(row, "GeZi")},
                    {"库存", ShowNumber(goods.text(row, "ShuLiang"), 3)}}) +
          "</ul>\n";
  body +=
      "<form method=\"post\" action=\"/move\" class=\"card\">" + HiddenCsrf(session) +
      "<input type=\"hidden\" name=\"id\" value=\"" + Escape(goods.text(row, "ID")) +
      "\"><div class=\"choices\">" + choice(kShangHuo) + choice(kCheHuo) +
      "</div><label for=\"shuliang\">数量</label><input id=\"shuliang\" name=\"shuliang\" type=\"number\" "
      "min=\"1\" max=\"65535\" step=\"1\" required value=\"" +
      Escape(typed.shuLiang) +
      "\"><button type=\"submit\">提交</button></form>\n"
      "<p class=\"muted\">提交后等待店铺导入，导入以后库存才会改变。</p>\n";
  return OwnerFrame(session, "上货/撤货", body);
}
