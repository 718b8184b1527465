// What tsy-webquery answers over HTTP, read with a plain client: the
// security headers of every answer, the session cookie's flags, the limits
// on a request's size, signing out with another form's csrf value, forms
// from other sites, bytes that are no text, and the bar after failed
// sign-ins.
#include "tests/sync/PgAdmin.h"
#include "tests/web/WebQueryProcess.h"

#include "tests/web/HttpTestClient.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <thread>

namespace {

// The pwd stored for the owner with id 7 of each test's shop; signIn posts it as key.
const char *const kKey = "1A2B3C4D";
// The pwd of the shop's second owner, id 8, which lets a test show that one owner's wrong keys do
// not bar another owner of the same shop.
const char *const kOtherKey = "5E6F7A8B";

class OwnerSiteAnswers : public ::testing::Test {
protected:
  // Skips the test when TestServerSettings names no host. Otherwise each test gets a fresh shop
  // from newShop and two owner rows in tsy.orv_kehu, so rows and counts from other tests do not
  // reach into its checks; the shop value is what sign-in sends as bianhao.
  void SetUp() override {
    if (TestServerSettings().host.isEmpty())
      GTEST_SKIP() << "the test server is not running (TSY_TEST_PGHOST)";
    shop = admin.newShop(QStringLiteral("query-pw"));
    admin.exec(QStringLiteral("INSERT INTO tsy.orv_kehu (shop, id, name, pwd) VALUES ($1, 7, '张晓梅', $2), "
                              "($1, 8, '李建国', $3)"),
               {shop, QString::fromLatin1(kKey), QString::fromLatin1(kOtherKey)});
  }

  // ASSERT_TRUE inside this helper returns only from the helper, so on a failed request the header
  // checks are skipped but the calling test goes on. The policy is matched as a substring, so
  // other directives may stand beside default-src 'self'.
  static void expectSecurityHeaders(const HttpReply &answer, const char *what) {
    ASSERT_TRUE(answer) << what << ": " << answer.error;
    EXPECT_NE(answer.header("Content-Security-Policy").find("default-src 'self'"), std::string::npos) << what;
    EXPECT_EQ(answer.header("X-Frame-Options"), "DENY") << what;
    EXPECT_EQ(answer.header("X-Content-Type-Options"), "nosniff") << what;
    EXPECT_EQ(answer.header("Referrer-Policy"), "same-origin") << what;
  }

  // The Set-Cookie header of a sign-in with the right key.
  std::string signIn(const HttpTestClient &client) {
    const HttpReply answer = client.post("/login", {{"bianhao", shop.toStdString()}, {"key", kKey}});
    EXPECT_TRUE(answer);
    // On a failed request the cookie is empty; cookieOf then sends an empty Cookie value, and
    // later pages fail on their status checks instead of on a missing header.
    if (!answer)
      return {};
    EXPECT_EQ(answer.status, 303);
    EXPECT_EQ(answer.header("Location"), "/");
    return answer.header("Set-Cookie");
  }

  // Keeps only the name=value pair before the first ';', e.g. "tsy_session=<64 hex>; Path=/;
  // HttpOnly" becomes "tsy_session=<64 hex>"; a value without ';' is kept whole because find gives
  // npos.
  static HttpFields cookieOf(const std::string &setCookie) {
    return {{"Cookie", setCookie.substr(0, setCookie.find(';'))}};
  }

  PgAdmin admin;
  QString shop;
};

TEST_F(OwnerSiteAnswers, EveryAnswerCarriesTheSecurityHeadersAndTheCookieItsFlags) {
  WebQueryProcess web;
  ASSERT_TRUE(web.started()) << web.error().toStdString();
  const HttpTestClient client(web.port());

  // The sign-in page needs no session, yet it must carry the same headers and no-store as the
  // pages behind it.
  const auto signInPage = client.get("/login");
  expectSecurityHeaders(signInPage, "sign-in page");
  EXPECT_EQ(signInPage.header("Cache-Control"), "no-store");
  EXPECT_EQ(signInPage.header("Content-Type"), "text/html; charset=utf-8");

  const std::string cookie = signIn(client);
  // The pattern is anchored at both ends: a 64-digit lowercase hex session value, Max-Age of 1800
  // seconds, and no other flags. That is why the Secure variant is checked separately below, by
  // substring.
  EXPECT_TRUE(
      QRegularExpression(
          QStringLiteral("^tsy_session=[0-9a-f]{64}; Path=/; HttpOnly; SameSite=Strict; Max-Age=1800$"))
          .match(QString::fromStdString(cookie))
          .hasMatch())
      << cookie;

  for (const char *page : {"/", "/goods", "/sales?month=2024-05", "/settlements", "/leases", "/goods/new"}) {
    const auto answer = client.get(page, cookieOf(cookie));
    expectSecurityHeaders(answer, page);
    EXPECT_EQ(answer.status, 200) << page;
    EXPECT_EQ(answer.header("Cache-Control"), "no-store") << page;
    // Each signed-in page is expected to send back the identical Set-Cookie, so the session value
    // does not change from page to page.
    EXPECT_EQ(answer.header("Set-Cookie"), cookie) << page;
  }
  // Fetched without the cookie: the style sheet is served signed out and still carries the
  // security headers.
  const auto style = client.get("/style.css");
  expectSecurityHeaders(style, "style sheet");
  EXPECT_EQ(style.header("Content-Type"), "text/css; charset=utf-8");

  // An unknown path gets a 404 with the site's own not-found message, and it still gets the
  // headers.
  const auto missing = client.get("/admin");
  expectSecurityHeaders(missing, "a missing page");
  EXPECT_EQ(missing.status, 404);
  EXPECT_NE(missing.body.find("找不到这个页面！"), std::string::npos);

  // Behind a TLS proxy the cookie goes over HTTPS only.
  WebQueryProcess secure({QStringLiteral("--secure-cookie")});
  // A second server, started with --secure-cookie; only the presence of Secure and HttpOnly is
  // checked, not the whole cookie pattern.
  ASSERT_TRUE(secure.started()) << secure.error().toStdString();
  const HttpTestClient secureClient(secure.port());
  const std::string secureCookie = signIn(secureClient);
  EXPECT_NE(secureCookie.find("; Secure"), std::string::npos) << secureCookie;
  EXPECT_NE(secureCookie.find("HttpOnly"), std::string::npos) << secureCookie;
}

TEST_F(OwnerSiteAnswers, OversizedRequestsAndAForeignSignOutAreRefused) {
  WebQueryProcess web;
  ASSERT_TRUE(web.started()) << web.error().toStdString();
  const HttpTestClient client(web.port());
  const std::string cookie = signIn(client);

  // A key of 20000 bytes pushes the body past the server's size limit, so the answer is 413 before
  // the key is looked at.
  const auto bigBody =
      client.post("/login", {{"bianhao", shop.toStdString()}, {"key", std::string(20000, 'A')}});
  ASSERT_TRUE(bigBody);
  EXPECT_EQ(bigBody.status, 413);
  // Three 6000-byte headers come to about 18000 bytes of head. The session cookie is sent along,
  // so the 431 comes from the size and not from a missing session.
  HttpFields bigHeaders = cookieOf(cookie);
  for (const char *name : {"X-One", "X-Two", "X-Three"})
    bigHeaders.emplace_back(name, std::string(6000, 'x'));
  const auto bigHead = client.get("/", bigHeaders);
  ASSERT_TRUE(bigHead);
  EXPECT_EQ(bigHead.status, 431);

  // Signing out needs the session's own csrf value.
  const auto refused = client.post("/logout", {{"csrf", std::string(64, '0')}}, cookieOf(cookie));
  ASSERT_TRUE(refused);
  // Sixty-four zeros have the right form of a csrf value but are not this session's value. The
  // request is refused, and the GET that follows shows the session survived it.
  EXPECT_EQ(refused.status, 403);
  const auto home = client.get("/", cookieOf(cookie));
  ASSERT_TRUE(home);
  ASSERT_EQ(home.status, 200);
  // The session's own csrf value is taken from the hidden field of the home page's form; the first
  // match is used.
  const QRegularExpressionMatch csrf =
      QRegularExpression(QStringLiteral("name=\"csrf\" value=\"([0-9a-f]{64})\""))
          .match(QString::fromStdString(home.body));
  ASSERT_TRUE(csrf.hasMatch());
  const auto signedOut = client.post("/logout", {{"csrf", csrf.captured(1).toStdString()}}, cookieOf(cookie));
  ASSERT_TRUE(signedOut);
  EXPECT_EQ(signedOut.status, 303);
  // Max-Age=0 makes the browser drop the cookie. The GET below sends the old value anyway and is
  // sent to /login, so the session is also ended on the server.
  EXPECT_NE(signedOut.header("Set-Cookie").find("Max-Age=0"), std::string::npos);
  const auto after = client.get("/", cookieOf(cookie));
  ASSERT_TRUE(after);
  EXPECT_EQ(after.status, 303);
  EXPECT_EQ(after.header("Location"), "/login");
}

// A form is taken only from a page of the site itself: the browser names the
// page's origin, and it must be the host the form went to.
TEST_F(OwnerSiteAnswers, FormsFromAnotherSiteAreRefused) {
  WebQueryProcess web;
  ASSERT_TRUE(web.started()) << web.error().toStdString();
  const HttpTestClient client(web.port());
  // The body is built by hand and sent with request(), so the only Origin header on each attempt
  // is the one its case adds.
  const std::string form = "bianhao=" + shop.toStdString() + "&key=" + kKey;
  const HttpFields urlEncoded{{"Content-Type", "application/x-www-form-urlencoded"}};
  struct Case {
    const char *origin; // nullptr: none sent
    int status;
  };
  const std::string https = "https://127.0.0.1:" + std::to_string(web.port());
  // Only the https origin with the server's own port is expected to pass. A foreign host, the
  // literal "null" a browser sends from opaque contexts, a missing Origin, and the http host
  // without a port all get 403.
  for (const Case &c : {Case{"http://evil.example", 403}, Case{"null", 403}, Case{nullptr, 403},
                        Case{"http://127.0.0.1", 403}, Case{https.c_str(), 303}}) {
    SCOPED_TRACE(c.origin ? c.origin : "(none)");
    HttpFields headers = urlEncoded;
    if (c.origin)
      headers.emplace_back("Origin", c.origin);
    const HttpReply answer = client.request("POST", "/login", form, headers);
    EXPECT_EQ(answer.status, c.status) << answer.error;
    // A refused sign-in must show the message and start no session.
    if (c.status == 403) {
      EXPECT_NE(answer.body.find("请从本站的页面提交！"), std::string::npos);
      EXPECT_TRUE(answer.header("Set-Cookie").empty());
    }
  }

  // A signed-in owner's own csrf value does not carry a form from elsewhere.
  const std::string cookie = signIn(client);
  const HttpReply page = client.get("/goods/new", cookieOf(cookie));
  const QRegularExpressionMatch csrf =
      QRegularExpression(QStringLiteral("name=\"csrf\" value=\"([0-9a-f]{64})\""))
          .match(QString::fromStdString(page.body));
  ASSERT_TRUE(csrf.hasMatch());
  HttpFields foreign = cookieOf(cookie);
  foreign.emplace_back("Origin", "http://evil.example");
  // A valid csrf value together with a foreign Origin is still refused, and the GET below confirms
  // that this refusal did not sign the owner out.
  EXPECT_EQ(client.post("/logout", {{"csrf", csrf.captured(1).toStdString()}}, foreign).status, 403);
  EXPECT_EQ(client.get("/", cookieOf(cookie)).status, 200);
}

// Bytes that are not UTF-8 text, or a NUL, are answered 400 with the
// message, store nothing, and at the sign-in count as a failure.
TEST_F(OwnerSiteAnswers, ValuesThatAreNoTextAreRefused) {
  WebQueryProcess web({QStringLiteral("--behind-proxy")});
  ASSERT_TRUE(web.started()) << web.error().toStdString();
  const HttpTestClient client(web.port());
  const std::string address = "10.40." + std::to_string(web.port() % 250) + ".1";
  // Counts the failure rows for this address; the count is read before and after the sign-ins, so
  // rows left from earlier runs do not matter.
  auto failures = [&] {
    return admin
        .value(QStringLiteral("SELECT count(*) FROM tsy.owner_sign_in_failure WHERE address = $1"),
               {QString::fromStdString(address)})
        .toInt();
  };
  const HttpFields form{{"Content-Type", "application/x-www-form-urlencoded"},
                        {"Origin", client.origin()},
                        {"X-Real-IP", address}};
  const std::string number = shop.toStdString();
  const int before = failures();
  std::vector<std::thread> signIns;
  // Four bodies that are no text: bytes FF FE in bianhao, the overlong two-byte form C0 80, a
  // literal NUL inside the key, and ED A0 80, which is a UTF-16 surrogate written as UTF-8.
  for (const std::string &body :
       {"bianhao=%FF%FE&key=" + std::string(kKey), "bianhao=" + number + "&key=%C0%80",
        "bianhao=" + number + "&key=1A2B%003C", "bianhao=" + number + "&key=%ED%A0%80AAAA"})
    signIns.emplace_back([&, body] {
      const HttpReply answer = client.request("POST", "/login", body, form);
      EXPECT_EQ(answer.status, 400) << body;
      EXPECT_NE(answer.body.find("输入的内容含有无效的字符，请重新输入！"), std::string::npos) << answer.body;
      EXPECT_TRUE(answer.header("Set-Cookie").empty()) << body;
    });
  for (std::thread &signIn : signIns)
    signIn.join();
  // Each of the four refused sign-ins is counted exactly once as a failure.
  EXPECT_EQ(failures(), before + 4);

  const std::string cookie = signIn(client);
  HttpFields signedIn = cookieOf(cookie);
  const HttpReply page = client.get("/goods/new", signedIn);
  const QRegularExpressionMatch csrf =
      QRegularExpression(QStringLiteral("name=\"csrf\" value=\"([0-9a-f]{64})\""))
          .match(QString::fromStdString(page.body));
  ASSERT_TRUE(csrf.hasMatch());
  signedIn.emplace_back("Content-Type", "application/x-www-form-urlencoded");
  signedIn.emplace_back("Origin", client.origin());
  // The wupin value is one complete three-byte character followed by a lone lead byte E5, so the
  // text ends partway through a character.
  const HttpReply goods = client.request("POST", "/goods/new",
                                         "csrf=" + csrf.captured(1).toStdString() + "&wupin=%E5%9B%B4%E5" +
                                             "&leibie=1&gezi=A01&danjia=1&shuliang=1",
                                         signedIn);
  EXPECT_EQ(goods.status, 400);
  EXPECT_NE(goods.body.find("输入的内容含有无效的字符，请重新输入！"), std::string::npos);
  // Nothing from the refused form is stored for the shop.
  EXPECT_EQ(admin.value(QStringLiteral("SELECT count(*) FROM tsy.orv_wupin WHERE shop = $1"), {shop}), "0");
  // Query strings are checked too: a truncated sequence, a lone FF byte, and an encoded NUL each
  // get 400.
  for (const char *target : {"/sales?month=%E4%B8", "/goods?q=%FF", "/move?id=1%00"})
    EXPECT_EQ(client.get(target, cookieOf(cookie)).status, 400) << target;
}

// A form a signed-in owner sent that is refused before it is read (a value
// that is no text, another site's Origin) or by the server (another
// session's csrf value) comes back on his own page with the message and
// what he typed that is text, and this session's csrf value; nothing of it
// is stored.
TEST_F(OwnerSiteAnswers, ARefusedFormComesBackWithWhatWasTyped) {
  // Seeds a lease for owner 7 on gezi A01, category 3, and goods row 11. These give the goods form
  // its options and give /move a row to act on.
  admin.exec(
      QStringLiteral("INSERT INTO tsy.orv_zulin (shop, id, kehuid, gezi, state) VALUES ($1, 1, 7, 'A01', 0)"),
      {shop});
  admin.exec(QStringLiteral("INSERT INTO tsy.orv_leibie (shop, id, text) VALUES ($1, 3, '饰品')"), {shop});
  admin.exec(
      QStringLiteral("INSERT INTO tsy.orv_wupin (shop, id, kehuid, kehu, wupin, wupinnum, gezi, danjia, "
                     "shuliang, flag) VALUES ($1, 11, 7, '张晓梅', '围巾', 'TSY001', 'A01', 5, 2, 0)"),
      {shop});
  WebQueryProcess web;
  ASSERT_TRUE(web.started()) << web.error().toStdString();
  const HttpTestClient client(web.port());
  const std::string cookie = signIn(client);
  const HttpReply page = client.get("/goods/new", cookieOf(cookie));
  const QRegularExpressionMatch csrfMatch =
      QRegularExpression(QStringLiteral("name=\"csrf\" value=\"([0-9a-f]{64})\""))
          .match(QString::fromStdString(page.body));
  ASSERT_TRUE(csrfMatch.hasMatch());
  const std::string csrf = csrfMatch.captured(1).toStdString();
  // The part shared by every goods form. goodsKept lists what must come back filled in: the
  // selected category and gezi, the price 8.8, the quantity 12, and the remark text.
  const std::string goods = "&leibie=3&gezi=A01&danjia=8.8&shuliang=12&beizhu=%E6%96%B0%E6%AC%BE";
  const std::vector<std::string> goodsKept{"<option value=\"3\" selected>", "<option value=\"A01\" selected>",
                                           "name=\"danjia\" inputmode=\"decimal\" required value=\"8.8\"",
                                           "value=\"12\"", ">新款</textarea>"};

  // origin nullptr means the site's own origin is sent. message nullptr means only the opening tag
  // of the error paragraph is looked for, whatever text the server puts there.
  struct Case {
    const char *what;
    const char *path;
    std::string body;
    const char *origin; // nullptr: the site's own
    int status;
    const char *message; // nullptr: the server's
    std::vector<std::string> kept;
  };
  const std::vector<Case> cases{
      {"a name that is no text", "/goods/new", "csrf=" + csrf + "&wupin=%E5%9B%B4%E5" + goods, nullptr, 400,
       "输入的内容含有无效的字符，请重新输入！",
       [&] {
         auto kept = goodsKept;
         // A wupin value that is no text comes back as an empty field, while every other field
         // keeps what was typed.
         kept.push_back(
             "name=\"wupin\" maxlength=\"50\" required aria-describedby=\"wupin-hint\" value=\"\"");
         return kept;
       }()},
      {"new goods from another site", "/goods/new", "csrf=" + csrf + "&wupin=%E4%B9%A6%E7%AD%BE" + goods,
       "http://evil.example", 403, "请从本站的页面提交！",
       [&] {
         auto kept = goodsKept;
         kept.push_back("value=\"书签\"");
         return kept;
       }()},
      {"another session's csrf value", "/goods/new",
       "csrf=" + std::string(64, '0') + "&wupin=%E4%B9%A6%E7%AD%BE" + goods, nullptr, 403, nullptr,
       [&] {
         auto kept = goodsKept;
         kept.push_back("value=\"书签\"");
         return kept;
       }()},
      {"a quantity that is no text",
       "/move",
       "csrf=" + csrf + "&id=11&operate=%E6%92%A4%E8%B4%A7&shuliang=%FF",
       nullptr,
       400,
       "输入的内容含有无效的字符，请重新输入！",
       {"value=\"撤货\" checked",
        "name=\"shuliang\" type=\"number\" min=\"1\" max=\"65535\" step=\"1\" required "
        "value=\"\""}},
      {"a withdrawal from another site",
       "/move",
       "csrf=" + csrf + "&id=11&operate=%E6%92%A4%E8%B4%A7&shuliang=3",
       "http://evil.example",
       403,
       "请从本站的页面提交！",
       {"value=\"撤货\" checked", "value=\"3\""}},
      {"another session's withdrawal",
       "/move",
       "csrf=" + std::string(64, '0') + "&id=11&operate=%E6%92%A4%E8%B4%A7&shuliang=3",
       nullptr,
       403,
       nullptr,
       {"value=\"撤货\" checked", "value=\"3\""}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    HttpFields headers = cookieOf(cookie);
    headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    // Every case sends some Origin, so the own-site cases differ from the foreign ones only in its
    // value.
    headers.emplace_back("Origin", c.origin ? c.origin : client.origin());
    const HttpReply answer = client.request("POST", c.path, c.body, headers);
    ASSERT_TRUE(answer) << answer.error;
    EXPECT_EQ(answer.status, c.status);
    EXPECT_NE(
        answer.body.find("<p class=\"error\" role=\"alert\">" + std::string(c.message ? c.message : "")),
        std::string::npos)
        << answer.body;
    // The owner line shows the answer is the signed-in owner's own page and not the sign-in page.
    EXPECT_NE(answer.body.find("格主：张晓梅"), std::string::npos) << "on a page of his own";
    // The page must carry this session's csrf value even when the request carried the zeros, so a
    // resubmission from it can succeed.
    EXPECT_NE(answer.body.find("name=\"csrf\" value=\"" + csrf + "\""), std::string::npos);
    EXPECT_NE(answer.body.find(std::string("action=\"") + c.path + "\""), std::string::npos) << answer.body;
    for (const std::string &kept : c.kept)
      EXPECT_NE(answer.body.find(kept), std::string::npos) << kept << "\n" << answer.body;
  }
  // The seeded goods row has id 11, outside the id < 0 condition, so it does not enter this count.
  EXPECT_EQ(
      admin.value(QStringLiteral("SELECT count(*) FROM tsy.orv_wupin WHERE shop = $1 AND id < 0"), {shop}),
      "0");
  EXPECT_EQ(
      admin.value(QStringLiteral("SELECT count(*) FROM tsy.orv_shanghuochehuo WHERE shop = $1"), {shop}),
      "0");

  // Signed out, the same refusals say so and offer the sign-in.
  HttpFields signedOut{{"Content-Type", "application/x-www-form-urlencoded"},
                       {"Origin", "http://evil.example"}};
  // Without a cookie, the same foreign form gets 403 with a way back to sign-in. The typed goods
  // name is not echoed, because only a signed-in owner's page shows his input again.
  const HttpReply refused = client.request("POST", "/goods/new", cases[1].body, signedOut);
  EXPECT_EQ(refused.status, 403);
  EXPECT_NE(refused.body.find("重新登录"), std::string::npos);
  EXPECT_EQ(refused.body.find("书签"), std::string::npos);
}

// Five wrong keys from one address bar that address, answered late and all
// at once; the shop's other owner signs in from his own.
TEST_F(OwnerSiteAnswers, WrongKeysBarTheirAddressNotTheShop) {
  WebQueryProcess web({QStringLiteral("--behind-proxy")});
  ASSERT_TRUE(web.started()) << web.error().toStdString();
  const HttpTestClient client(web.port());
  const std::string guesser = "10.41." + std::to_string(web.port() % 250) + ".1";
  // Guesser and owner share the derived prefix and differ only in the last number, so the bar must
  // depend on the whole address.
  const std::string owner = "10.41." + std::to_string(web.port() % 250) + ".2";
  auto signInFrom = [&](const std::string &address, const char *key) {
    return client.post("/login", {{"bianhao", shop.toStdString()}, {"key", key}}, {{"X-Real-IP", address}});
  };
  std::vector<std::thread> guesses;
  for (int i = 0; i < 5; ++i)
    guesses.emplace_back([&] { EXPECT_EQ(signInFrom(guesser, "DEADBEEF").status, 401); });
  for (std::thread &guess : guesses)
    guess.join();

  // Once the address is barred, even the right key from it gets 429.
  const HttpReply barred = signInFrom(guesser, kKey);
  EXPECT_EQ(barred.status, 429);
  EXPECT_NE(barred.body.find("登录失败的次数太多，请15分钟以后再试！"), std::string::npos);
  // Both owners' keys still work from the other address, so the bar rests on the address and not
  // on the shop or the key.
  EXPECT_EQ(signInFrom(owner, kOtherKey).status, 303);
  EXPECT_EQ(signInFrom(owner, kKey).status, 303);
}

} // namespace
