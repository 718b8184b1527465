#pragma once
// The owners' site: its addresses, the session cookie, the forms and what
// every answer carries, on the requests the HTTP server hands it whole.
//
// The road of a request:
//   the security headers go with every answer;
//   a POST whose Origin is not this site's is refused (403), before
//   anything else is looked at;
//   a parameter that is not text (bad UTF-8, a NUL) is refused (400); at the
//   sign-in it also counts as a failed one;
//   either refusal gives a signed-in owner the form he sent back, with the
//   message and what he typed that is text (nothing of it done), or the
//   message on a page of his own;
//   a page reads the cookie's token and asks the server for its session
//   (owner_session, which extends it); without one it sends the browser to
//   /login;
//   a form post sends the session's csrf value it carried to the server
//   function, which refuses a wrong one;
//   a failed sign-in is answered after about a second, on a timer of the
//   HTTP server: no thread waits for it.
//
//   GET  /login, POST /login, POST /logout     signing in and out
//   GET  /                                     the notice and the menu
//   GET  /goods[?q=text][&page=N]              goods and stock, and what waits for the shop
//   GET  /sales[?month=yyyy-MM | ?from=&to=][&page=N]   sale lines and totals
//   GET  /settlements, GET /leases
//   GET  /goods/new, POST /goods/new           a new item, waiting for the shop
//   GET  /move?id=N, POST /move                a stock-in or withdrawal, waiting for the shop
//   GET  /style.css

#include "OwnerFunctions.h"
#include "WebRequest.h"

#include <chrono>
#include <memory>

struct SiteOptions {
  bool secureCookie = false; // the cookie only over HTTPS (behind a TLS proxy)
  bool behindProxy = false;  // the client's address from the proxy's X-Real-IP header
  std::chrono::milliseconds failedSignInDelay{1000};
};

// The session cookie's name.
inline constexpr const char *kSessionCookie = "tsy_session";

// Limits of a request.
inline constexpr size_t kMaxBodyBytes = 16 * 1024;
inline constexpr size_t kMaxHeaderBytes = 16 * 1024;
// A browser sends about twenty header fields.
inline constexpr size_t kMaxHeaderFields = 64;

class OwnerSite {
public:
  // `functions` must outlive the site.
  OwnerSite(OwnerFunctions &functions, const SiteOptions &options);
  ~OwnerSite();

  // The answer to a request; thread-safe.
  WebAnswer answer(const WebRequest &request);
  // The answer to a request the HTTP server refused itself (400, 413, 431,
  // 500); thread-safe.
  WebAnswer refusal(int status) const;

private:
  class Routes;
  std::unique_ptr<Routes> routes_;
};
