/*
 * Builds every HTML page of the owners' site as a string, from the session, the rows the server
 * returned and what the owner typed. Each page puts its body inside OwnerFrame, which adds the
 * shop, the owner, the menu and a sign-out form carrying the csrf value, or inside PublicFrame for
 * signed-out pages. Both frames start with Head. Lists are made of ListItem entries, and long
 * lists are cut into pages with PageCount, PageWithin and Pager. Text from rows or from the owner
 * goes through Escape, while the `side` and `last` arguments of ListItem are already HTML.
 */
#include "Pages.h"

#include "FormData.h"
#include "Html.h"

#include <algorithm>
#include <cctype>

namespace {

const char *const kSiteTitle = "格主查询";

// Only the page title is escaped; kSiteTitle is a constant and goes in as it is.
std::string Head(const std::string &title) {
  return "<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
         "<title>" +
         Escape(title) + " - " + kSiteTitle +
         "</title><link rel=\"stylesheet\" href=\"/style.css\"></head><body>\n";
}

// Every form that posts while signed in carries this field, because the server function refuses a
// post whose csrf value does not match the session's.
std::string HiddenCsrf(const OwnerSession &session) {
  return "<input type=\"hidden\" name=\"csrf\" value=\"" + Escape(session.csrf) + "\">";
}

// A signed-in owner's page: the shop and the owner, the menu, sign-out.
std::string OwnerFrame(const OwnerSession &session, const std::string &title, const std::string &body) {
  std::string html = Head(title);
  // A session with an empty shopName shows kSiteTitle in its place.
  html += "<header><div class=\"shop\">" + Escape(session.shopName.empty() ? kSiteTitle : session.shopName) +
          "</div><div class=\"who\">格主：" + Escape(session.keHu) + "</div></header>\n";
  html += "<nav><a href=\"/\">首页</a><a href=\"/goods\">我的物品</a><a href=\"/sales\">销售记录</a>"
          "<a href=\"/settlements\">结算记录</a><a href=\"/leases\">租赁记录</a>"
          "<a href=\"/goods/new\">添加物品</a>"
          "<form method=\"post\" action=\"/logout\" class=\"logout\">" +
          HiddenCsrf(session) + "<button type=\"submit\">退出</button></form></nav>\n";
  // The title is escaped twice over its path, in Head and here, so a title built from the owner's
  // name, as HomePage does, is safe in both places.
  html += "<main><h1>" + Escape(title) + "</h1>\n" + body + "</main></body></html>\n";
  return html;
}

std::string PublicFrame(const std::string &title, const std::string &body) {
  return Head(title) + "<header><div class=\"shop\">" + kSiteTitle + "</div></header>\n<main><h1>" +
         Escape(title) + "</h1>\n" + body + "</main></body></html>\n";
}

// An empty message gives an empty string, so callers can pass a message that may be empty without
// checking it first.
std::string MessageBox(const std::string &message, const char *kind) {
  return message.empty()
             ? std::string()
             : "<p class=\"" + std::string(kind) + "\" role=\"alert\">" + Escape(message) + "</p>\n";
}

// A label and its value on an entry of a list.
struct Detail {
  // Must not be null, since ListItem reads its first character; an empty label prints the value
  // without a prefix.
  const char *label; // may be empty
  std::string value;
  bool whole = false; // never broken over two lines (a time)
};

// One entry of a list: its name (escaped here) and, on the right, `side`
// (HTML) on its first line; the details that have a value below; and
// `last` (HTML), when given, on a line of its own.
std::string ListItem(const std::string &name, const std::string &side, std::initializer_list<Detail> details,
                     const std::string &last = {}) {
  // `name` is escaped here but `side` is not, so callers must pass `side` as finished HTML.
  std::string html = "<li><p class=\"row\"><b>" + Escape(name) + "</b>" + side + "</p><p class=\"detail\">";
  bool first = true;
  for (const Detail &detail : details) {
    // A detail with an empty value is left out entirely, label and all. Callers rely on this to
    // hide a detail by giving it an empty string.
    if (detail.value.empty())
      continue;
    // The ideographic space goes only between details that are shown, never before the first one.
    if (!first)
      html += "\u3000";
    if (*detail.label)
      html += std::string(detail.label) + " ";
    html += detail.whole ? "<span class=\"whole\">" + Escape(detail.value) + "</span>" : Escape(detail.value);
    first = false;
  }
  html += "</p>";
  // `last` is HTML, as `side` is, and is not escaped here.
  if (!last.empty())
    html += "<p class=\"row\">" + last + "</p>";
  return html + "</li>";
}

std::string Money(const std::string &stored) { return "<em>" + Escape(ShowMoney(stored)) + "</em>"; }

// `text` is not escaped, so it must be literal markup or plain text.
std::string Empty(const char *text) { return "<p class=\"muted\">" + std::string(text) + "</p>\n"; }

// A row counts as waiting for the shop only when its Flag reads as a number below zero.
bool IsWaiting(const PgRows &goods, size_t row) { return NumberOf(goods.text(row, "Flag")) < 0; }

std::string Options(const PgRows &rows, const char *valueColumn, const char *textColumn,
                    const std::string &chosen) {
  // The leading option has an empty value, so a `required` select refuses a form where nothing was
  // chosen. A `chosen` that equals no row leaves that option showing.
  std::string html = "<option value=\"\">请选择</option>";
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::string value = rows.text(i, valueColumn);
    html += "<option value=\"" + Escape(value) + "\"" + (value == chosen ? " selected" : "") + ">" +
            Escape(rows.text(i, textColumn)) + "</option>";
  }
  return html;
}

// The page links of a list: `href` is the address of its pages up to the
// page number ("/goods?q=x&page=").
std::string Pager(const std::string &href, int page, int pages) {
  // A single page, or none, gets no links at all.
  if (pages <= 1)
    return {};
  std::string html = "<p class=\"pager\">";
  html +=
      page > 1 ? "<a href=\"" + Escape(href + std::to_string(page - 1)) + "\">上一页</a>" : "<span></span>";
  html += "<span>第 " + std::to_string(page) + "/" + std::to_string(pages) + " 页</span>";
  // `href` may hold `&` and is escaped for the attribute, as the encoded search text already is
  // for the URL.
  html += page < pages ? "<a href=\"" + Escape(href + std::to_string(page + 1)) + "\">下一页</a>"
                       : "<span></span>";
  return html + "</p>\n";
}

std::string AsciiLower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return char(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  return text;
}

// Whether the row's name or number holds the search (lower-cased).
bool Matches(const PgRows &rows, size_t row, const std::string &search) {
  // `search` must already be lowered by the caller. An empty search matches every row.
  return search.empty() || AsciiLower(rows.text(row, "WuPin")).find(search) != std::string::npos ||
         AsciiLower(rows.text(row, "WuPinNum")).find(search) != std::string::npos;
}

// A text for screen readers only (a link's goods, where the eye sees the
// row).
std::string Unseen(const std::string &text) { return "<span class=\"sr\">" + Escape(text) + "</span>"; }

const char *const kWaiting = "<span class=\"wait\">待店铺导入</span>";

} // namespace

// This is a ceiling division with a floor of one page, and `perPage` must be above zero. With a
// perPage of 20, 41 lines give (41+19)/20 = 3 pages, and 0 lines give 0, which is raised to 1.
int PageCount(long long lines, int perPage) {
  return int(std::max<long long>(1, (lines + perPage - 1) / perPage));
}

int PageWithin(int page, long long lines, int perPage) {
  // Forces an out-of-range page number into range. A page of 0 or below becomes 1, and page 9 of 3
  // becomes 3.
  return std::clamp(page, 1, PageCount(lines, perPage));
}

// The typed store number is filled back in after a failed sign-in, but the password field is
// always left empty.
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

std::string MessagePage(const std::string &title, const std::string &message) {
  // Used signed out, so its only link leads back to /login.
  return PublicFrame(title, MessageBox(message, "error") + "<p><a href=\"/login\">重新登录</a></p>\n");
}

std::string OwnerMessagePage(const OwnerSession &session, const std::string &title,
                             const std::string &message) {
  return OwnerFrame(session, title, MessageBox(message, "error") + "<p><a href=\"/\">返回首页</a></p>\n");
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

std::string GoodsPage(const OwnerSession &session, const PgRows &goods, const PgRows &movements,
                      const GoodsQuery &query, const std::string &notice) {
  // Filtering happens here, in memory, over every row passed in. The search box below is refilled
  // with the original text, not the lowered one.
  const std::string search = AsciiLower(query.search);
  std::vector<size_t> waiting, listed;
  for (size_t i = 0; i < goods.size(); ++i)
    if (Matches(goods, i, search))
      (IsWaiting(goods, i) ? waiting : listed).push_back(i);
  std::vector<size_t> moves;
  for (size_t i = 0; i < movements.size(); ++i)
    if (Matches(movements, i, search))
      moves.push_back(i);

  std::string body = MessageBox(notice, "notice");
  body += "<form method=\"get\" action=\"/goods\" class=\"card search\" role=\"search\">"
          "<label for=\"q\">查找物品</label><div class=\"inline\">"
          "<input id=\"q\" name=\"q\" type=\"search\" maxlength=\"50\" placeholder=\"名称或编码\" value=\"" +
          Escape(query.search) + "\"><button type=\"submit\">查找</button></div></form>\n";

  // Only the listed goods are paged, so waiting goods and moves do not count toward the page
  // total.
  const int page = PageWithin(query.page, (long long)listed.size(), kGoodsPerPage);
  // The waiting section appears only on the first page, and only when something is waiting. Its
  // heading and the second heading are printed together with it.
  if (page == 1 && (!waiting.empty() || !moves.empty())) {
    body += "<h2>待店铺导入</h2>\n<ul class=\"list waiting\">";
    for (const size_t i : waiting)
      body += ListItem(goods.text(i, "WuPin"), kWaiting,
                       {{"", "新物品"},
                        {"编码", goods.text(i, "WuPinNum")},
                        {"格子", goods.text(i, "GeZi")},
                        {"数量", ShowNumber(goods.text(i, "ShuLiang"), 3)},
                        {"单价", ShowMoney(goods.text(i, "DanJia"))},
                        {"", ShowTime(goods.text(i, "CreateDt")), true}});
    for (const size_t i : moves) {
      const std::string quantity = ShowNumber(movements.text(i, "ShuLiang"), 3);
      body += ListItem(movements.text(i, "WuPin"), kWaiting,
                       {{"", movements.text(i, "Operate") + " " +
                                 (quantity.rfind('-', 0) == 0 ? quantity.substr(1) : quantity)},
                        {"编码", movements.text(i, "WuPinNum")},
                        {"格子", movements.text(i, "GeZi")},
                        {"", ShowTime(movements.text(i, "OperateDt")), true}});
    }
    body += "</ul>\n<h2>店内物品</h2>\n";
  }

  // The count is of listed goods only and ignores any that are waiting.
  body += "<p class=\"muted\">" + std::string(search.empty() ? "共 " : "找到 ") +
          std::to_string(listed.size()) + " 件物品</p>\n";
  if (listed.empty())
    body += Empty(search.empty() ? "还没有物品。" : "没有找到物品。");
  body += "<ul class=\"list\">";
  // Page 2 covers listed[kGoodsPerPage] up to but not including listed[2*kGoodsPerPage], with the
  // end capped at listed.size(). This is why the page is clamped first.
  const size_t first = size_t(page - 1) * kGoodsPerPage, end = std::min(listed.size(), first + kGoodsPerPage);
  for (size_t n = first; n < end; ++n) {
    const size_t i = listed[n];
    const std::string name = goods.text(i, "WuPin");
    body += ListItem(name, Money(goods.text(i, "DanJia")),
                     {{"编码", goods.text(i, "WuPinNum")},
                      {"格子", goods.text(i, "GeZi")},
                      {"类别", goods.text(i, "LeiBie")}},
                     "<span>库存 " + Escape(ShowNumber(goods.text(i, "ShuLiang"), 3)) +
                         "</span><a href=\"/move?id=" + Escape(goods.text(i, "ID")) + "\">上货/撤货" +
                         Unseen("：" + name) + "</a>");
  }
  body += "</ul>\n";
  // The search is kept in the pager links only when there is one, so plain listing links read
  // "/goods?page=N".
  body += Pager("/goods?" + (query.search.empty() ? std::string() : "q=" + UrlEncode(query.search) + "&") +
                    "page=",
                page, PageCount((long long)listed.size(), kGoodsPerPage));
  return OwnerFrame(session, "我的物品", body);
}

std::string SalesPage(const OwnerSession &session, const SalesPeriod &period, const SalesTotals &totals,
                      const PgRows &lines, int page) {
  std::string body =
      "<form method=\"get\" action=\"/sales\" class=\"card period\">"
      "<label for=\"month\">按月查询</label><div class=\"inline\">"
      "<input id=\"month\" name=\"month\" type=\"month\" required value=\"" +
      Escape(period.month) +
      "\"><button type=\"submit\">查询</button></div></form>\n"
      "<form method=\"get\" action=\"/sales\" class=\"card period\">"
      "<label for=\"from\">开始日期</label><input id=\"from\" name=\"from\" type=\"date\" value=\"" +
      Escape(period.firstDay) +
      "\"><label for=\"to\">结束日期</label><input id=\"to\" name=\"to\" type=\"date\" value=\"" +
      Escape(period.lastDay) + "\"><button type=\"submit\">查询</button></form>\n";
  body += MessageBox(period.error, "error");

  body += "<section class=\"card totals\"><div class=\"muted\" id=\"period\">" +
          Escape(ShowDate(period.firstDay)) + " 至 " + Escape(ShowDate(period.lastDay)) + "</div>";
  // Totals the server left empty show as zero.
  body += "<div class=\"row\"><span>销售数量合计</span><b id=\"total-shuliang\">" +
          Escape(ShowNumber(totals.shuLiang.empty() ? "0" : totals.shuLiang, 3)) + "</b></div>";
  body += "<div class=\"row\"><span>销售金额合计</span><b id=\"total-jine\">" +
          Escape(ShowMoney(totals.jinE.empty() ? "0" : totals.jinE)) + "</b></div>";
  body += "<div class=\"row\"><span>销售笔数</span><b id=\"total-lines\">" + std::to_string(totals.lines) +
          "</b></div></section>\n";

  if (lines.empty())
    body += Empty("这段时间没有销售记录。");
  body += "<ul class=\"list\">";
  // `lines` is already one page of rows and is not sliced here. `page` and totals.lines only drive
  // the pager.
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string zheKou = ShowNumber(lines.text(i, "ZheKou"));
    body += ListItem(lines.text(i, "WuPin"), Money(lines.text(i, "JinE")),
                     {{"", ShowTime(lines.text(i, "SellDt")), true},
                      {"数量", ShowNumber(lines.text(i, "ShuLiang"), 3)},
                      {"格子", lines.text(i, "GeZi")},
                      {"折扣", zheKou == "10" ? std::string() : zheKou}});
  }
  body += "</ul>\n";
  // A month, when set, is what the pager links repeat; otherwise they repeat the from and to days,
  // so each page keeps the same period.
  const std::string periodQuery =
      !period.month.empty() ? "month=" + UrlEncode(period.month)
                            : "from=" + UrlEncode(period.firstDay) + "&to=" + UrlEncode(period.lastDay);
  body += Pager("/sales?" + periodQuery + "&page=", page, PageCount(totals.lines, kSalesPerPage));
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
    // Only a State of "0" shows as running; any other value shows as ended.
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
  // With no cubbies to choose from, the form is not drawn at all, and only the message and the
  // notice appear.
  if (cubbies.empty()) {
    body += Empty("您现在没有在租的格子，不能添加物品。");
    return OwnerFrame(session, "添加物品", body);
  }
  // Each field is refilled from `typed`, so a refused post shows the owner what was entered.
  body +=
      "<form method=\"post\" action=\"/goods/new\" class=\"card\">" + HiddenCsrf(session) +
      "<label for=\"wupin\">物品名称</label><input id=\"wupin\" name=\"wupin\" maxlength=\"50\" required "
      "aria-describedby=\"wupin-hint\" value=\"" +
      Escape(typed.wuPin) +
      "\"><p class=\"hint\" id=\"wupin-hint\">最多25个汉字或50个字母</p>"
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
  // An empty operate falls back to kShangHuo, so one radio button is always checked.
  const std::string operate = typed.operate.empty() ? kShangHuo : typed.operate;
  auto choice = [&](const char *value) {
    return "<label class=\"choice\"><input type=\"radio\" name=\"operate\" value=\"" + std::string(value) +
           "\"" + (operate == value ? " checked" : "") + ">" + value + "</label>";
  };
  std::string body = MessageBox(message, "error");
  // `row` must be a valid index into `goods`; this page reads that row without checking it.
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
