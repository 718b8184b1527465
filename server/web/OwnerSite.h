#pragma once
// The owners' site on an httplib server: its addresses, the session cookie,
// the forms and what every answer carries.
//
// The road of a request:
//   the limits (header and body size, read and write time-outs) and the
//   security headers apply to every answer;
//   a page reads the cookie's token and asks the server for its session
//   (owner_session, which extends it); without one it sends the browser to
//   /login;
//   a form post sends the session's csrf value it carried to the server
//   function, which refuses a wrong one;
//   a failed sign-in is answered after about a second.
//
//   GET  /login, POST /login, POST /logout     signing in and out
//   GET  /                                     the notice and the menu
//   GET  /goods[?page=N]                       goods and stock
//   GET  /sales[?month=yyyy-MM | ?from=&to=]   sale lines and totals
//   GET  /settlements, GET /leases
//   GET  /goods/new, POST /goods/new           a new item, waiting for the shop
//   GET  /move?id=N, POST /move                a stock-in or withdrawal, waiting for the shop
//   GET  /style.css

#include "OwnerFunctions.h"

#include <chrono>

namespace httplib {
class Server;
}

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

// Sets up the routes, headers and limits; `functions` must outlive the server.
void SetUpOwnerSite(httplib::Server &server, OwnerFunctions &functions, const SiteOptions &options);
