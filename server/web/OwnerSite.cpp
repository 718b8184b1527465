#include "OwnerSite.h"

#include "FormData.h"
#include "Html.h"
#include "HttpServer.h"
#include "Pages.h"
#include "SalesPeriod.h"
#include "StyleSheet.h"

#include <charconv>
#include <cstdio>

namespace {

const char *const kUnavailable = "网络查询服务器暂时无法连接，请稍后再试！";
const char *const kServerError = "服务器出错了，请稍后再试！";
const char *const kSessionOver = "登录已过期，请重新登录！";
const char *const kNoSuchGoods = "没有找到该物品！";
const char *const kNotText = "输入的内容含有无效的字符，请重新输入！";
const char *const kOtherSite = "请从本站的页面提交！";
constexpr int kSessionSeconds = 30 * 60; // as long as the server keeps a session unused

// A whole number of at most nine digits (what the forms' number fields hold).
std::optional<long long> WholeNumber(const std::string &text, long long max = 999999999) {
  if (text.empty() || text.size() > 18)
    return std::nullopt;
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0 || value > max)
    return std::nullopt;
  return value;
}

// A price as typed: digits with at most one decimal point.
bool IsDecimal(const std::string &text) {
  if (text.empty() || text.size() > 20)
    return false;
  int digits = 0, points = 0;
  for (const char c : text) {
    if (c == '.')
      ++points;
    else if (c >= '0' && c <= '9')
      ++digits;
    else
      return false;
  }
  return digits > 0 && points <= 1;
}

std::string Trimmed(const std::string &text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos)
    return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::string AsciiLower(std::string text) {
  for (char &c : text)
    if (c >= 'A' && c <= 'Z')
      c = char(c + 32);
  return text;
}

// The session token of the cookie, when it has the server's shape (64
// hexadecimal digits); anything else is no token and costs no call.
std::string TokenOf(const WebRequest &req) {
  const std::string cookies = req.header("Cookie");
  const std::string name = std::string(kSessionCookie) + "=";
  size_t at = 0;
  while (at < cookies.size()) {
    size_t end = cookies.find(';', at);
    if (end == std::string::npos)
      end = cookies.size();
    const std::string pair = Trimmed(cookies.substr(at, end - at));
    if (pair.rfind(name, 0) == 0) {
      const std::string token = pair.substr(name.size());
      if (token.size() == 64 && token.find_first_not_of("0123456789abcdef") == std::string::npos)
        return token;
    }
    at = end + 1;
  }
  return {};
}

// Compares without stopping at the first difference.
bool SameSecret(const std::string &a, const std::string &b) {
  if (a.size() != b.size())
    return false;
  unsigned char diff = 0;
  for (size_t i = 0; i < a.size(); ++i)
    diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0 && !a.empty();
}

// A form sent from one of this site's own pages: the browser names the
// page's origin, and it is the host the request went to. (Browsers send
// Origin with every POST; a request without it came from no page of ours.)
bool FromThisSite(const WebRequest &req) {
  const std::string origin = AsciiLower(req.header("Origin")), host = AsciiLower(req.header("Host"));
  return !host.empty() && (origin == "http://" + host || origin == "https://" + host);
}

WebAnswer Page(int status, const std::string &body) {
  WebAnswer answer;
  answer.html(status, body);
  return answer;
}

// What every answer carries.
WebAnswer Finished(WebAnswer answer) {
  answer.setHeader("Content-Security-Policy",
                   "default-src 'self'; form-action 'self'; frame-ancestors 'none'; base-uri 'none'");
  answer.setHeader("X-Frame-Options", "DENY");
  answer.setHeader("X-Content-Type-Options", "nosniff");
  // The pages' own forms must carry their origin (with "no-referrer" a
  // browser sends "Origin: null"); no other site learns an address.
  answer.setHeader("Referrer-Policy", "same-origin");
  if (answer.header("Cache-Control").empty())
    answer.setHeader("Cache-Control", "no-store");
  return answer;
}

} // namespace

class OwnerSite::Routes {
public:
  Routes(OwnerFunctions &functions, const SiteOptions &options) : functions_(functions), options_(options) {}

  WebAnswer answer(const WebRequest &req) {
    const Route *route = find(req);
    if (!route)
      return Refusal(404);
    if (req.method == "POST" && !FromThisSite(req))
      return guarded(req, &Routes::otherSite);
    if (!req.wellFormed)
      return guarded(req, route->handler == &Routes::signIn ? &Routes::signInWithoutText : &Routes::notText);
    return guarded(req, route->handler);
  }

  static WebAnswer Refusal(int status) {
    switch (status) {
    case 404:
      return Page(404, MessagePage("找不到这个页面", "找不到这个页面！"));
    case 413:
      return Page(413, MessagePage("请求太大", "提交的内容太多了！"));
    case 431:
      return Page(431, MessagePage("请求太大", "请求的头部太大了！"));
    case 500:
      return Page(500, MessagePage("暂时不能查询", kServerError));
    default:
      return Page(status, MessagePage("请求有误", "请求有误，请返回重试！"));
    }
  }

private:
  using Handler = WebAnswer (Routes::*)(const WebRequest &);
  struct Route {
    const char *method;
    const char *path;
    Handler handler;
  };

  static const Route *find(const WebRequest &req) {
    static const Route routes[] = {
        {"GET", "/style.css", &Routes::styleSheet},
        {"GET", "/login", &Routes::signInForm},
        {"POST", "/login", &Routes::signIn},
        {"POST", "/logout", &Routes::signOut},
        {"GET", "/", &Routes::homePage},
        {"GET", "/goods", &Routes::goodsPage},
        {"GET", "/sales", &Routes::salesPage},
        {"GET", "/settlements", &Routes::settlementsPage},
        {"GET", "/leases", &Routes::leasesPage},
        {"GET", "/goods/new", &Routes::newGoodsForm},
        {"POST", "/goods/new", &Routes::addGoods},
        {"GET", "/move", &Routes::movementForm},
        {"POST", "/move", &Routes::addMovement},
    };
    for (const Route &route : routes)
      if (req.method == route.method && req.path == route.path)
        return &route;
    return nullptr;
  }

  // Every answer of a handler, also when the server cannot be reached.
  WebAnswer guarded(const WebRequest &req, Handler handler) {
    try {
      return (this->*handler)(req);
    } catch (const PgError &e) {
      std::fprintf(stderr, "tsy-webquery: %s %s: %s %s\n", req.method.c_str(), req.path.c_str(),
                   e.sqlState.c_str(), e.what());
      const bool unavailable = e.kind == PgError::Kind::Unavailable;
      return Page(unavailable ? 503 : 500,
                  MessagePage("暂时不能查询", unavailable ? kUnavailable : kServerError));
    }
  }

  WebAnswer notText(const WebRequest &req) { return refusedUnread(req, 400, kNotText); }
  WebAnswer otherSite(const WebRequest &req) { return refusedUnread(req, 403, kOtherSite); }

  // A request refused before it is read (a form from another site's page,
  // a value that is no text), nothing done: a signed-in owner gets the form
  // he sent back with the message and what he typed that is text, or the
  // message on a page of his own; anyone else the sign-in form or the
  // signed-out message.
  WebAnswer refusedUnread(const WebRequest &req, int status, const char *message) {
    if (req.path == "/login")
      return Page(status, SignInPage(Trimmed(TextParam(req, "bianhao")), message));
    WebAnswer answer;
    std::string token;
    const std::optional<OwnerSession> session = sessionOf(req, answer, token);
    if (!session)
      answer.html(status, MessagePage("请求有误", message));
    else if (req.method == "POST" && req.path == "/goods/new")
      showNewGoods(answer, *session, token, typedGoods(req), message, status);
    else if (req.method == "POST" && req.path == "/move")
      showMovement(answer, *session, token, TextParam(req, "id"), typedMovement(req), message, status);
    else
      answer.html(status, OwnerMessagePage(*session, "请求有误", message));
    return answer;
  }

  // The parameter when it is text; else empty.
  static std::string TextParam(const WebRequest &req, std::string_view name) {
    std::string value = req.param(name);
    return IsText(value) ? value : std::string();
  }
  static NewGoodsForm typedGoods(const WebRequest &req) {
    return {TextParam(req, "wupin"),
            TextParam(req, "leibie"),
            TextParam(req, "gezi"),
            Trimmed(TextParam(req, "danjia")),
            Trimmed(TextParam(req, "shuliang")),
            TextParam(req, "beizhu")};
  }
  static MovementForm typedMovement(const WebRequest &req) {
    return {TextParam(req, "operate"), Trimmed(TextParam(req, "shuliang"))};
  }

  WebAnswer styleSheet(const WebRequest &) {
    WebAnswer answer;
    answer.contentType = "text/css; charset=utf-8";
    answer.body = kStyleSheet;
    answer.setHeader("Cache-Control", "public, max-age=3600");
    return answer;
  }

  WebAnswer signInForm(const WebRequest &) { return Page(200, SignInPage("", "")); }

  // A page of the signed-in owner, made by render(token, session); anyone
  // else goes to the sign-in page.
  template <typename Render> WebAnswer ownerPage(const WebRequest &req, Render render) {
    WebAnswer answer;
    std::string token;
    const std::optional<OwnerSession> session = sessionOf(req, answer, token);
    if (!session) {
      answer.redirect("/login");
      return answer;
    }
    answer.html(200, render(token, *session));
    return answer;
  }

  WebAnswer homePage(const WebRequest &req) {
    return ownerPage(req, [](const std::string &, const OwnerSession &session) { return HomePage(session); });
  }

  WebAnswer goodsPage(const WebRequest &req) {
    return ownerPage(req, [&](const std::string &token, const OwnerSession &session) {
      const std::string done = req.param("done");
      const GoodsQuery query{Trimmed(req.param("q")),
                             int(WholeNumber(req.param("page"), 100000).value_or(1))};
      return GoodsPage(session, functions_.goods(token), functions_.waitingMovements(token), query,
                       done == "goods"  ? "新物品已提交，待店铺导入。"
                       : done == "move" ? "上货/撤货已提交，待店铺导入。"
                                        : "");
    });
  }

  WebAnswer salesPage(const WebRequest &req) {
    return ownerPage(req, [&](const std::string &token, const OwnerSession &session) {
      const SalesPeriod period =
          ReadSalesPeriod(req.param("month"), req.param("from"), req.param("to"), LocalToday());
      const PgRows sums = functions_.salesTotals(token, period.from, period.to);
      SalesTotals totals;
      if (!sums.empty())
        totals = {WholeNumber(sums.text(0, "Lines"), 999999999999999999LL).value_or(0),
                  sums.text(0, "ShuLiang"), sums.text(0, "JinE")};
      const int page =
          PageWithin(int(WholeNumber(req.param("page"), 100000).value_or(1)), totals.lines, kSalesPerPage);
      return SalesPage(session, period, totals,
                       functions_.sales(token, period.from, period.to, (long long)(page - 1) * kSalesPerPage,
                                        kSalesPerPage),
                       page);
    });
  }

  WebAnswer settlementsPage(const WebRequest &req) {
    return ownerPage(req, [&](const std::string &token, const OwnerSession &session) {
      return SettlementsPage(session, functions_.settlements(token));
    });
  }

  WebAnswer leasesPage(const WebRequest &req) {
    return ownerPage(req, [&](const std::string &token, const OwnerSession &session) {
      return LeasesPage(session, functions_.leases(token));
    });
  }

  WebAnswer newGoodsForm(const WebRequest &req) {
    return ownerPage(req, [&](const std::string &token, const OwnerSession &session) {
      return NewGoodsPage(session, functions_.categories(token), functions_.cubbies(token), {}, "");
    });
  }

  void showNewGoods(WebAnswer &answer, const OwnerSession &session, const std::string &token,
                    const NewGoodsForm &typed, const std::string &message, int status) {
    answer.html(status, NewGoodsPage(session, functions_.categories(token), functions_.cubbies(token), typed,
                                     message));
  }

  // The request's live session (which the server extends); the cookie
  // goes with the answer again for as long, or is cleared when the server
  // knows no session for it.
  std::optional<OwnerSession> sessionOf(const WebRequest &req, WebAnswer &answer, std::string &token) {
    token = TokenOf(req);
    if (token.empty())
      return std::nullopt;
    std::optional<OwnerSession> session = functions_.session(token);
    setCookie(answer, session ? token : std::string());
    return session;
  }

  void setCookie(WebAnswer &answer, const std::string &token) const {
    answer.setHeader("Set-Cookie", std::string(kSessionCookie) + "=" + token +
                                       "; Path=/; HttpOnly; SameSite=Strict; Max-Age=" +
                                       std::to_string(token.empty() ? 0 : kSessionSeconds) +
                                       (options_.secureCookie ? "; Secure" : ""));
  }

  // The client's address, in its one spelling: the proxy's X-Real-IP when
  // it is an address.
  std::string addressOf(const WebRequest &req) const {
    if (options_.behindProxy) {
      const std::string forwarded = AddressText(Trimmed(req.header("X-Real-IP")));
      if (!forwarded.empty())
        return forwarded;
    }
    return req.peerAddress;
  }

  WebAnswer signIn(const WebRequest &req) {
    const std::string bianHao = Trimmed(req.param("bianhao"));
    const SignIn in = functions_.signIn(bianHao, Trimmed(req.param("key")), addressOf(req));
    if (in.result == SignIn::SignedIn && !in.token.empty()) {
      WebAnswer answer;
      setCookie(answer, in.token);
      answer.redirect("/");
      return answer;
    }
    switch (in.result) {
    case SignIn::NotOpen:
      return failedSignIn(403, bianHao, "这家店铺的网络查询还没有开通！");
    case SignIn::TooMany:
      return failedSignIn(429, bianHao, "登录失败的次数太多，请15分钟以后再试！");
    default:
      return failedSignIn(401, bianHao, "店铺编号或查询密码不对！");
    }
  }

  // A sign-in whose number or key is no text fails as a wrong key does: it
  // is sent to the server with that value empty, so that it counts.
  WebAnswer signInWithoutText(const WebRequest &req) {
    const std::string typed = req.param("bianhao");
    const std::string bianHao = IsText(typed) ? Trimmed(typed) : std::string();
    const SignIn in = functions_.signIn(bianHao, "", addressOf(req));
    if (in.result == SignIn::TooMany)
      return failedSignIn(429, bianHao, "登录失败的次数太多，请15分钟以后再试！");
    return failedSignIn(400, bianHao, kNotText);
  }

  // A guess is answered slowly; the server counts the failures.
  WebAnswer failedSignIn(int status, const std::string &bianHao, const char *message) const {
    WebAnswer answer = Page(status, SignInPage(bianHao, message));
    answer.delay = options_.failedSignInDelay;
    return answer;
  }

  WebAnswer signOut(const WebRequest &req) {
    WebAnswer answer;
    std::string token;
    const std::optional<OwnerSession> session = sessionOf(req, answer, token);
    if (session && !SameSecret(req.param("csrf"), session->csrf)) {
      answer.html(403, OwnerMessagePage(*session, "不能退出", kSessionOver));
      return answer;
    }
    if (session)
      functions_.signOut(token);
    setCookie(answer, "");
    answer.redirect("/login");
    return answer;
  }

  // A refusal of a write: the server's message, for input (22023) or for
  // the session (42501); anything else goes on to guarded().
  static bool refusedInput(const PgError &e) {
    return e.kind == PgError::Kind::Refused && e.sqlState == "22023";
  }
  static bool refusedSession(const PgError &e) {
    return e.kind == PgError::Kind::Refused && e.sqlState == "42501";
  }

  WebAnswer addGoods(const WebRequest &req) {
    WebAnswer answer;
    std::string token;
    const std::optional<OwnerSession> session = sessionOf(req, answer, token);
    if (!session) {
      answer.html(403, MessagePage("不能添加物品", kSessionOver));
      return answer;
    }
    const NewGoodsForm typed = typedGoods(req);
    std::string message;
    const auto leiBie = WholeNumber(typed.leiBieId, 999999999999999999LL);
    const auto shuLiang = WholeNumber(typed.shuLiang);
    if (!leiBie)
      message = "请选择物品类别！";
    else if (!shuLiang)
      message = "数量不对！";
    else if (!IsDecimal(typed.danJia))
      message = "单价不对！";
    else {
      try {
        functions_.addGoods(token, req.param("csrf"),
                            {typed.wuPin, *leiBie, typed.geZi, typed.danJia, int(*shuLiang), typed.beiZhu});
        answer.redirect("/goods?done=goods");
        return answer;
      } catch (const PgError &e) {
        if (!refusedInput(e) && !refusedSession(e))
          throw;
        // A refused session's form (another session's csrf value, an old
        // page) comes back with this session's: sent again, it is his.
        showNewGoods(answer, *session, token, typed, e.what(), refusedSession(e) ? 403 : 422);
        return answer;
      }
    }
    showNewGoods(answer, *session, token, typed, message, 422);
    return answer;
  }

  // The owner's uploaded item of that ID among his goods, as its row.
  static std::optional<size_t> itemRow(const PgRows &goods, const std::string &id) {
    for (size_t i = 0; i < goods.size(); ++i)
      if (goods.text(i, "ID") == id && NumberOf(goods.text(i, "Flag")) >= 0)
        return i;
    return std::nullopt;
  }

  void showMovement(WebAnswer &answer, const OwnerSession &session, const std::string &token,
                    const std::string &id, const MovementForm &typed, const std::string &message,
                    int status) {
    const PgRows goods = functions_.goods(token);
    const auto row = WholeNumber(id) ? itemRow(goods, id) : std::nullopt;
    if (!row)
      answer.html(404, OwnerMessagePage(session, "上货/撤货", kNoSuchGoods));
    else
      answer.html(status, MovementPage(session, goods, *row, typed, message));
  }

  WebAnswer movementForm(const WebRequest &req) {
    WebAnswer answer;
    std::string token;
    const std::optional<OwnerSession> session = sessionOf(req, answer, token);
    if (!session) {
      answer.redirect("/login");
      return answer;
    }
    showMovement(answer, *session, token, req.param("id"), {}, "", 200);
    return answer;
  }

  WebAnswer addMovement(const WebRequest &req) {
    WebAnswer answer;
    std::string token;
    const std::optional<OwnerSession> session = sessionOf(req, answer, token);
    if (!session) {
      answer.html(403, MessagePage("上货/撤货", kSessionOver));
      return answer;
    }
    const std::string id = req.param("id");
    const MovementForm typed = typedMovement(req);
    const auto wuPinId = WholeNumber(id, 999999999999999999LL);
    const auto shuLiang = WholeNumber(typed.shuLiang);
    if (!wuPinId) {
      answer.html(404, OwnerMessagePage(*session, "上货/撤货", kNoSuchGoods));
      return answer;
    }
    std::string message;
    if (!shuLiang)
      message = "数量不对！";
    else {
      try {
        functions_.addMovement(token, req.param("csrf"), *wuPinId, int(*shuLiang), typed.operate);
        answer.redirect("/goods?done=move");
        return answer;
      } catch (const PgError &e) {
        if (!refusedInput(e) && !refusedSession(e))
          throw;
        showMovement(answer, *session, token, id, typed, e.what(), refusedSession(e) ? 403 : 422);
        return answer;
      }
    }
    showMovement(answer, *session, token, id, typed, message, 422);
    return answer;
  }

  OwnerFunctions &functions_;
  const SiteOptions options_;
};

OwnerSite::OwnerSite(OwnerFunctions &functions, const SiteOptions &options)
    : routes_(std::make_unique<Routes>(functions, options)) {}

OwnerSite::~OwnerSite() = default;

WebAnswer OwnerSite::answer(const WebRequest &request) { return Finished(routes_->answer(request)); }

WebAnswer OwnerSite::refusal(int status) const { return Finished(Routes::Refusal(status)); }
