#include "OwnerSite.h"

#include "Html.h"
#include "Pages.h"
#include "SalesPeriod.h"
#include "StyleSheet.h"

#include <httplib.h>

#include <charconv>
#include <cstdio>
#include <functional>
#include <thread>

namespace {

using httplib::Request;
using httplib::Response;

const char *const kHtml = "text/html; charset=utf-8";
const char *const kUnavailable = "网络查询服务器暂时无法连接，请稍后再试！";
const char *const kServerError = "服务器出错了，请稍后再试！";
const char *const kSessionOver = "登录已过期，请重新登录！";
const char *const kNoSuchGoods = "没有找到该物品！";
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

// The session token of the cookie, when it has the server's shape (64
// hexadecimal digits); anything else is no token and costs no call.
std::string TokenOf(const Request &req) {
  const std::string cookies = req.get_header_value("Cookie");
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

void html(Response &res, int status, const std::string &body) {
  res.status = status;
  res.set_content(body, kHtml);
}

class Site : public std::enable_shared_from_this<Site> {
public:
  Site(OwnerFunctions &functions, const SiteOptions &options) : functions_(functions), options_(options) {}

  // The routes hold the site: it lives as long as the server.
  void route(httplib::Server &server) {
    auto self = shared_from_this();
    server.Get("/style.css", [](const Request &, Response &res) {
      res.headers.erase("Cache-Control");
      res.set_header("Cache-Control", "public, max-age=3600");
      res.set_content(kStyleSheet, "text/css; charset=utf-8");
    });
    server.Get("/login", [](const Request &, Response &res) { html(res, 200, SignInPage("", "")); });
    server.Post("/login", guarded([self](const Request &req, Response &res) { self->signIn(req, res); }));
    server.Post("/logout", guarded([self](const Request &req, Response &res) { self->signOut(req, res); }));
    server.Get("/", page([](Site &, const Request &, const std::string &, const OwnerSession &session) {
                 return HomePage(session);
               }));
    server.Get("/goods", page([](Site &site, const Request &req, const std::string &token,
                                 const OwnerSession &session) {
                 const std::string done = req.get_param_value("done");
                 return GoodsPage(session, site.functions_.goods(token),
                                  int(WholeNumber(req.get_param_value("page"), 100000).value_or(1)),
                                  done == "goods"  ? "新物品已提交，待店铺导入。"
                                  : done == "move" ? "上货/撤货已提交，待店铺导入。"
                                                   : "");
               }));
    server.Get("/sales", page([](Site &site, const Request &req, const std::string &token,
                                 const OwnerSession &session) {
                 const SalesPeriod period =
                     ReadSalesPeriod(req.get_param_value("month"), req.get_param_value("from"),
                                     req.get_param_value("to"), LocalToday());
                 return SalesPage(session, period, site.functions_.sales(token, period.from, period.to));
               }));
    server.Get("/settlements",
               page([](Site &site, const Request &, const std::string &token, const OwnerSession &session) {
                 return SettlementsPage(session, site.functions_.settlements(token));
               }));
    server.Get("/leases",
               page([](Site &site, const Request &, const std::string &token, const OwnerSession &session) {
                 return LeasesPage(session, site.functions_.leases(token));
               }));
    server.Get("/goods/new",
               page([](Site &site, const Request &, const std::string &token, const OwnerSession &session) {
                 return NewGoodsPage(session, site.functions_.categories(token),
                                     site.functions_.cubbies(token), {}, "");
               }));
    server.Post("/goods/new",
                guarded([self](const Request &req, Response &res) { self->addGoods(req, res); }));
    server.Get("/move", guarded([self](const Request &req, Response &res) { self->movementForm(req, res); }));
    server.Post("/move", guarded([self](const Request &req, Response &res) { self->addMovement(req, res); }));
  }

private:
  using Handler = std::function<void(const Request &, Response &)>;
  using Render =
      std::function<std::string(Site &, const Request &, const std::string &, const OwnerSession &)>;

  // Every answer of a handler, also when the server cannot be reached.
  Handler guarded(Handler handler) {
    return [handler](const Request &req, Response &res) {
      try {
        handler(req, res);
      } catch (const PgError &e) {
        std::fprintf(stderr, "tsy-webquery: %s %s: %s %s\n", req.method.c_str(), req.path.c_str(),
                     e.sqlState.c_str(), e.what());
        res.headers.erase("Set-Cookie");
        html(res, e.kind == PgError::Kind::Unavailable ? 503 : 500,
             MessagePage("暂时不能查询", e.kind == PgError::Kind::Unavailable ? kUnavailable : kServerError,
                         false));
      }
    };
  }

  // A page of the signed-in owner; anyone else goes to the sign-in page.
  Handler page(Render render) {
    return guarded([self = shared_from_this(), render](const Request &req, Response &res) {
      std::string token;
      const std::optional<OwnerSession> session = self->sessionOf(req, res, token);
      if (!session) {
        res.set_redirect("/login", 303);
        return;
      }
      html(res, 200, render(*self, req, token, *session));
    });
  }

  // The request's live session (which the server extends); the cookie
  // goes with the answer again for as long, or is cleared when the server
  // knows no session for it.
  std::optional<OwnerSession> sessionOf(const Request &req, Response &res, std::string &token) {
    token = TokenOf(req);
    if (token.empty())
      return std::nullopt;
    std::optional<OwnerSession> session = functions_.session(token);
    setCookie(res, session ? token : std::string());
    return session;
  }

  void setCookie(Response &res, const std::string &token) {
    res.set_header("Set-Cookie", std::string(kSessionCookie) + "=" + token +
                                     "; Path=/; HttpOnly; SameSite=Strict; Max-Age=" +
                                     std::to_string(token.empty() ? 0 : kSessionSeconds) +
                                     (options_.secureCookie ? "; Secure" : ""));
  }

  std::string addressOf(const Request &req) const {
    if (options_.behindProxy) {
      const std::string forwarded = Trimmed(req.get_header_value("X-Real-IP"));
      if (!forwarded.empty())
        return forwarded;
    }
    return req.remote_addr;
  }

  void signIn(const Request &req, Response &res) {
    const std::string bianHao = Trimmed(req.get_param_value("bianhao"));
    const SignIn in = functions_.signIn(bianHao, Trimmed(req.get_param_value("key")), addressOf(req));
    if (in.result == SignIn::SignedIn && !in.token.empty()) {
      setCookie(res, in.token);
      res.set_redirect("/", 303);
      return;
    }
    // A guess is answered slowly; the server counts the failures.
    std::this_thread::sleep_for(options_.failedSignInDelay);
    switch (in.result) {
    case SignIn::NotOpen:
      html(res, 403, SignInPage(bianHao, "这家店铺的网络查询还没有开通！"));
      break;
    case SignIn::TooMany:
      html(res, 429, SignInPage(bianHao, "登录失败的次数太多，请15分钟以后再试！"));
      break;
    default:
      html(res, 401, SignInPage(bianHao, "店铺编号或查询密码不对！"));
    }
  }

  void signOut(const Request &req, Response &res) {
    std::string token;
    const std::optional<OwnerSession> session = sessionOf(req, res, token);
    if (session && !SameSecret(req.get_param_value("csrf"), session->csrf)) {
      html(res, 403, MessagePage("不能退出", kSessionOver, true));
      return;
    }
    if (session)
      functions_.signOut(token);
    res.headers.erase("Set-Cookie");
    setCookie(res, "");
    res.set_redirect("/login", 303);
  }

  // A refusal of a write: the server's message, for input (22023) or for
  // the session (42501); anything else goes on to guarded().
  static bool refusedInput(const PgError &e) {
    return e.kind == PgError::Kind::Refused && e.sqlState == "22023";
  }
  static bool refusedSession(const PgError &e) {
    return e.kind == PgError::Kind::Refused && e.sqlState == "42501";
  }

  void addGoods(const Request &req, Response &res) {
    std::string token;
    const std::optional<OwnerSession> session = sessionOf(req, res, token);
    if (!session) {
      html(res, 403, MessagePage("不能添加物品", kSessionOver, false));
      return;
    }
    const NewGoodsForm typed{req.get_param_value("wupin"),
                             req.get_param_value("leibie"),
                             req.get_param_value("gezi"),
                             Trimmed(req.get_param_value("danjia")),
                             Trimmed(req.get_param_value("shuliang")),
                             req.get_param_value("beizhu")};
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
        functions_.addGoods(token, req.get_param_value("csrf"),
                            {typed.wuPin, *leiBie, typed.geZi, typed.danJia, int(*shuLiang), typed.beiZhu});
        res.set_redirect("/goods?done=goods", 303);
        return;
      } catch (const PgError &e) {
        if (refusedSession(e)) {
          html(res, 403, MessagePage("不能添加物品", e.what(), true));
          return;
        }
        if (!refusedInput(e))
          throw;
        message = e.what();
      }
    }
    html(res, 422,
         NewGoodsPage(*session, functions_.categories(token), functions_.cubbies(token), typed, message));
  }

  // The owner's uploaded item of that ID among his goods, as its row.
  static std::optional<size_t> itemRow(const PgRows &goods, const std::string &id) {
    for (size_t i = 0; i < goods.size(); ++i)
      if (goods.text(i, "ID") == id && NumberOf(goods.text(i, "Flag")) >= 0)
        return i;
    return std::nullopt;
  }

  void showMovement(Response &res, const OwnerSession &session, const std::string &token,
                    const std::string &id, const MovementForm &typed, const std::string &message,
                    int status) {
    const PgRows goods = functions_.goods(token);
    const auto row = WholeNumber(id) ? itemRow(goods, id) : std::nullopt;
    if (!row) {
      html(res, 404, MessagePage("上货/撤货", kNoSuchGoods, true));
      return;
    }
    html(res, status, MovementPage(session, goods, *row, typed, message));
  }

  void movementForm(const Request &req, Response &res) {
    std::string token;
    const std::optional<OwnerSession> session = sessionOf(req, res, token);
    if (!session) {
      res.set_redirect("/login", 303);
      return;
    }
    showMovement(res, *session, token, req.get_param_value("id"), {}, "", 200);
  }

  void addMovement(const Request &req, Response &res) {
    std::string token;
    const std::optional<OwnerSession> session = sessionOf(req, res, token);
    if (!session) {
      html(res, 403, MessagePage("上货/撤货", kSessionOver, false));
      return;
    }
    const std::string id = req.get_param_value("id");
    const MovementForm typed{req.get_param_value("operate"), Trimmed(req.get_param_value("shuliang"))};
    const auto wuPinId = WholeNumber(id, 999999999999999999LL);
    const auto shuLiang = WholeNumber(typed.shuLiang);
    std::string message;
    if (!wuPinId) {
      html(res, 404, MessagePage("上货/撤货", kNoSuchGoods, true));
      return;
    }
    if (!shuLiang)
      message = "数量不对！";
    else {
      try {
        functions_.addMovement(token, req.get_param_value("csrf"), *wuPinId, int(*shuLiang), typed.operate);
        res.set_redirect("/goods?done=move", 303);
        return;
      } catch (const PgError &e) {
        if (refusedSession(e)) {
          html(res, 403, MessagePage("上货/撤货", e.what(), true));
          return;
        }
        if (!refusedInput(e))
          throw;
        message = e.what();
      }
    }
    showMovement(res, *session, token, id, typed, message, 422);
  }

  OwnerFunctions &functions_;
  const SiteOptions options_;
};

} // namespace

void SetUpOwnerSite(httplib::Server &server, OwnerFunctions &functions, const SiteOptions &options) {
  std::make_shared<Site>(functions, options)->route(server);

  server.set_default_headers({
      {"Content-Security-Policy",
       "default-src 'self'; form-action 'self'; frame-ancestors 'none'; base-uri 'none'"},
      {"X-Frame-Options", "DENY"},
      {"X-Content-Type-Options", "nosniff"},
      {"Referrer-Policy", "no-referrer"},
      {"Cache-Control", "no-store"},
  });
  // An answer's header and body go in two writes: without this the body
  // would wait for the client's delayed acknowledgement of the header.
  server.set_tcp_nodelay(true);
  server.set_payload_max_length(kMaxBodyBytes);
  server.set_read_timeout(5, 0);
  server.set_write_timeout(10, 0);
  // A connection kept open holds a worker thread while it waits for the
  // next request: not for long.
  server.set_keep_alive_timeout(2);
  server.set_keep_alive_max_count(100);

  // httplib bounds each header line; the whole of them is bounded here.
  server.set_pre_routing_handler([](const Request &req, Response &res) -> httplib::Server::HandlerResponse {
    size_t bytes = req.target.size();
    for (const auto &[name, value] : req.headers)
      bytes += name.size() + value.size() + 4;
    if (bytes <= kMaxHeaderBytes)
      return httplib::Server::HandlerResponse::Unhandled;
    html(res, 431, MessagePage("请求太大", "请求的头部太大了！", false));
    return httplib::Server::HandlerResponse::Handled;
  });
  server.set_error_handler(httplib::Server::HandlerWithResponse([](const Request &, Response &res) {
    if (!res.body.empty())
      return httplib::Server::HandlerResponse::Unhandled;
    const bool missing = res.status == 404;
    html(res, res.status,
         MessagePage(missing ? "找不到这个页面" : "请求有误",
                     missing ? "找不到这个页面！" : "请求有误，请返回重试！", false));
    return httplib::Server::HandlerResponse::Handled;
  }));
  server.set_exception_handler([](const Request &req, Response &res, std::exception_ptr failure) {
    std::string what = "unknown";
    try {
      std::rethrow_exception(failure);
    } catch (const std::exception &e) {
      what = e.what();
    } catch (...) {
    }
    std::fprintf(stderr, "tsy-webquery: %s %s: %s\n", req.method.c_str(), req.path.c_str(), what.c_str());
    res.headers.erase("Set-Cookie");
    html(res, 500, MessagePage("暂时不能查询", kServerError, false));
  });
}
