// What tsy-webquery answers over HTTP, read with a plain client: the
// security headers of every answer, the session cookie's flags, the limits
// on a request's size, and signing out with another form's csrf value.
#include "tests/sync/PgAdmin.h"
#include "tests/web/WebQueryProcess.h"

#include "tests/web/HttpTestClient.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

const char *const kKey = "1A2B3C4D";

class OwnerSiteAnswers : public ::testing::Test {
protected:
  void SetUp() override {
    if (TestServerSettings().host.isEmpty())
      GTEST_SKIP() << "the test server is not running (TSY_TEST_PGHOST)";
    shop = admin.newShop(QStringLiteral("query-pw"));
    admin.exec(QStringLiteral("INSERT INTO tsy.orv_kehu (shop, id, name, pwd) VALUES ($1, 7, '张晓梅', $2)"),
               {shop, QString::fromLatin1(kKey)});
  }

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
    if (!answer)
      return {};
    EXPECT_EQ(answer.status, 303);
    EXPECT_EQ(answer.header("Location"), "/");
    return answer.header("Set-Cookie");
  }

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

  const auto signInPage = client.get("/login");
  expectSecurityHeaders(signInPage, "sign-in page");
  EXPECT_EQ(signInPage.header("Cache-Control"), "no-store");
  EXPECT_EQ(signInPage.header("Content-Type"), "text/html; charset=utf-8");

  const std::string cookie = signIn(client);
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
    EXPECT_EQ(answer.header("Set-Cookie"), cookie) << page;
  }
  const auto style = client.get("/style.css");
  expectSecurityHeaders(style, "style sheet");
  EXPECT_EQ(style.header("Content-Type"), "text/css; charset=utf-8");

  const auto missing = client.get("/admin");
  expectSecurityHeaders(missing, "a missing page");
  EXPECT_EQ(missing.status, 404);
  EXPECT_NE(missing.body.find("找不到这个页面！"), std::string::npos);

  // Behind a TLS proxy the cookie goes over HTTPS only.
  WebQueryProcess secure({QStringLiteral("--secure-cookie")});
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

  const auto bigBody =
      client.post("/login", {{"bianhao", shop.toStdString()}, {"key", std::string(20000, 'A')}});
  ASSERT_TRUE(bigBody);
  EXPECT_EQ(bigBody.status, 413);
  HttpFields bigHeaders = cookieOf(cookie);
  for (const char *name : {"X-One", "X-Two", "X-Three"})
    bigHeaders.emplace_back(name, std::string(6000, 'x'));
  const auto bigHead = client.get("/", bigHeaders);
  ASSERT_TRUE(bigHead);
  EXPECT_EQ(bigHead.status, 431);

  // Signing out needs the session's own csrf value.
  const auto refused = client.post("/logout", {{"csrf", std::string(64, '0')}}, cookieOf(cookie));
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused.status, 403);
  const auto home = client.get("/", cookieOf(cookie));
  ASSERT_TRUE(home);
  ASSERT_EQ(home.status, 200);
  const QRegularExpressionMatch csrf =
      QRegularExpression(QStringLiteral("name=\"csrf\" value=\"([0-9a-f]{64})\""))
          .match(QString::fromStdString(home.body));
  ASSERT_TRUE(csrf.hasMatch());
  const auto signedOut = client.post("/logout", {{"csrf", csrf.captured(1).toStdString()}}, cookieOf(cookie));
  ASSERT_TRUE(signedOut);
  EXPECT_EQ(signedOut.status, 303);
  EXPECT_NE(signedOut.header("Set-Cookie").find("Max-Age=0"), std::string::npos);
  const auto after = client.get("/", cookieOf(cookie));
  ASSERT_TRUE(after);
  EXPECT_EQ(after.status, 303);
  EXPECT_EQ(after.header("Location"), "/login");
}

} // namespace
