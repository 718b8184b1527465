#pragma once
// One connection to the online-query server (PostgreSQL, through libpq), as
// the upload thread and the online account windows use it. The server binds
// the connection to the shop that proved its number and password
// (shop_login); every data function then works on that shop's rows only.
//
// The road:
//   RemoteServer server;
//   server.open(settings);                              // throws RemoteError
//   const int flag = server.login(bianHao, queryPwd);   // 1 open, 0 applied, -1 unknown, -2 barred
//   const QStringList names = server.parameterNames("insert_Sell_1");
//   const int result = server.call("insert_Sell_1", {{"@Tab", tab}, {"@ID_1", id}, ...});
//
// Every call is bounded in time (RemoteSettings::callTimeoutMs) and can be
// cancelled from another thread (cancel()), so a pause or the program's end
// never waits for the network. A lost connection, an error of SQLSTATE
// class 08, a time-out and a cancellation throw RemoteError with a kind that
// says the pass must end for every table; an error the server raised on
// purpose (a refused row) throws RemoteError::Kind::Refused with the
// server's message. Values go as bound parameters, by name, never spliced.

#include "data/OperationError.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

// Where the online-query server is: each part is a keyword of its own.
struct RemoteSettings {
  QString host; // a name, an address, or a socket folder (starts with '/')
  int port = 5432;
  QString dbName;
  QString user;
  QString password;
  int connectTimeoutS = 10;
  int callTimeoutMs = 30000;
};

// What the operator is told when the server cannot be reached or does not
// answer in time.
inline const QString kWangLuoLianJieShiBai = QStringLiteral("网络连接测试失败，请检查网络状况！");

// The server's own text stays in what(), for the log. A connection that
// could not be made or did not answer is shown as kWangLuoLianJieShiBai; the
// server's refusal and a cancellation by the failed command's own message.
struct RemoteError : OperationError {
  enum class Kind {
    Connection, // could not connect, or the connection broke (SQLSTATE class 08)
    Timeout,    // a call ran longer than its limit and was cancelled
    Cancelled,  // cancel() from another thread (stop or pause)
    Refused,    // the server raised an error for this call; the connection is fine
  };
  RemoteError(Kind kind, const std::string &message, QString sqlState = {})
      : OperationError(kind == Kind::Connection || kind == Kind::Timeout ? kWangLuoLianJieShiBai : QString(),
                       message),
        kind(kind), sqlState(std::move(sqlState)) {}
  // True when the pass must end for every table at once.
  bool endsThePass() const { return kind != Kind::Refused; }
  Kind kind;
  QString sqlState;
};

// What login() returns when the server bars this address from the shop
// after its failed logins, and what the operator is told then.
inline constexpr int kLoginBarred = -2;
inline const QString kLoginBarredText = QStringLiteral("登录失败的次数太多，请15分钟以后再试！");

// A function's arguments by parameter name ("@Tab", "@ID_1", "@SellNum_2").
// A null QVariant is sent as NULL; anything else as its text.
using RemoteArguments = QList<QPair<QString, QVariant>>;

class RemoteServer {
public:
  RemoteServer();
  ~RemoteServer();
  RemoteServer(const RemoteServer &) = delete;
  RemoteServer &operator=(const RemoteServer &) = delete;

  // Connects (closing a connection that is open); throws RemoteError.
  void open(const RemoteSettings &settings);
  void close();
  bool isOpen() const;

  // The shop account check, which also binds this connection to the shop:
  // the account's Flag (1 open, 0 applied for) when exactly one account has
  // this number and password, else -1, or kLoginBarred after too many
  // failures from this address; either way the connection is bound to no
  // shop. The server answers a second after the try, right or wrong (it
  // counts the try as a failure before it looks at the password).
  int login(const QString &bianHao, const QString &pwd);

  // The parameter names of a server function in their order (read from the
  // server's catalogue); empty when the server has no such function.
  QStringList parameterNames(const QString &function);

  // Calls the function with the named arguments and returns its integer
  // result ("@return_value").
  int call(const QString &function, const RemoteArguments &arguments);

  // A row of a set-returning function: column name to value, every value a
  // text (QString) or null; the caller converts it.
  using Row = QMap<QString, QVariant>;
  // Calls a set-returning function ("SELECT * FROM tsy.f(...)") with the
  // named arguments and returns its rows in the order it gave them.
  QList<Row> rows(const QString &function, const RemoteArguments &arguments);

  // One answer of callEach: the function's integer result, or the error the
  // server raised for this call alone (Kind::Refused).
  struct Reply {
    int value = 0;
    std::optional<RemoteError> refusal;
  };
  // The calls sent before the earlier ones have answered (at most
  // kCallsInFlight unanswered), each its own transaction on the server, so
  // a batch costs the server's work rather than a round trip per row. Each
  // answer goes to onReply in the order of the calls; when it returns false
  // no further call is sent, and the answers of those already sent are
  // dropped. Every answer comes within the call time limit of the one
  // before. Throws RemoteError when the pass must end; an exception from
  // onReply is rethrown once the connection is clear again.
  static constexpr int kCallsInFlight = 32;
  void callEach(const QString &function, const QList<RemoteArguments> &calls,
                const std::function<bool(int index, const Reply &reply)> &onReply);

  // Ends the call under way (any thread); the caller's call throws
  // RemoteError::Kind::Cancelled. Calls made after cancel() throw at once
  // until the connection is opened again.
  void cancel();

  // The server process serving this connection (0 when closed), as the
  // server's activity lists name it.
  int backendPid() const;

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
