/*
 * Turns the command-line arguments and the environment into WebOptions in one pass. Each option
 * either sets a flag or takes the next argument as its value, and every number passes through
 * NumberArgument with a range of its own. The per-address connection limit and the password are
 * settled only after the loop, because they depend on other options that may come later in the
 * list. Any problem stops the read with std::invalid_argument, whose message is what gets printed.
 */
#include "Options.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

// The defaults in parentheses that belong to WebOptions (address, port, threads, connections,
// per-address share, timeout, database connections) are the same as its initialisers in Options.h,
// so a changed default must change in both places.
const char kUsage[] =
    "tsy-webquery: the owners' web pages of the online-query server\n"
    "\n"
    "  --listen ADDRESS        the address to listen on (127.0.0.1)\n"
    "  --port N                the port (8080; 0: any free port, printed at start)\n"
    "  --threads N             threads that serve the connections and make the pages (8)\n"
    "  --max-connections N     connections open at once; more are closed (1000)\n"
    "  --max-connections-per-address N\n"
    "                          connections open at once from one address, an IPv6 address's\n"
    "                          /64 counting as one (50; with --behind-proxy, --max-connections:\n"
    "                          the proxy must limit the connections per client)\n"
    "  --request-timeout-s N   a request's headers and body must arrive within N seconds of\n"
    "                          its first byte; a connection silent for N/2 seconds is closed (10)\n"
    "  --db-host HOST          the server's host or socket folder (libpq's default)\n"
    "  --db-port N             its port (5432)\n"
    "  --db-name NAME          its database (tsyquery)\n"
    "  --db-user NAME          the login (tsy_web)\n"
    "  --db-password-file FILE the login's password, the file's first line\n"
    "                          (or the environment variable TSY_WEB_DB_PASSWORD)\n"
    "  --db-connections N      connections to the server shared by the threads (4)\n"
    "  --db-timeout-ms N       the longest a call to the server may take (5000)\n"
    "  --secure-cookie         mark the session cookie Secure (behind a TLS proxy)\n"
    "  --behind-proxy          take the client's address from the proxy's X-Real-IP header\n";

namespace {

// The whole text must be a number in [min, max], or the option is refused. from_chars takes no
// leading '+' and no blanks, and it reports overflow as an error. For example, "--port 70000"
// fails with "--port takes a number from 0 to 65535", and "--threads 8x" fails because end stops
// at the 'x'.
int NumberArgument(const std::string &option, const std::string &text, int min, int max) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < min || value > max)
    throw std::invalid_argument(option + " takes a number from " + std::to_string(min) + " to " +
                                std::to_string(max));
  return value;
}

// Only the first line is read. A trailing '\r' is dropped so that a file saved with CRLF line ends
// works, but other whitespace is kept. An empty file gives an empty password.
std::string PasswordFromFile(const std::string &path) {
  std::ifstream file(path);
  if (!file)
    throw std::invalid_argument("cannot read the password file " + path);
  std::string line;
  std::getline(file, line);
  if (!line.empty() && line.back() == '\r')
    line.pop_back();
  return line;
}

} // namespace

WebOptions ReadOptions(const std::vector<std::string> &arguments) {
  WebOptions options;
  std::string passwordFile;
  // The range for this option starts at 1, so 0 can only mean that the option was not given.
  int perAddress = 0; // not given
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string &option = arguments[i];
    // Advancing i here consumes the value, so that it is never read as an option itself. An option
    // given last, with no value after it, throws instead.
    auto value = [&]() -> const std::string & {
      if (i + 1 >= arguments.size())
        throw std::invalid_argument(option + " needs a value");
      return arguments[++i];
    };
    // The exact "--db-password-file" is matched before the prefix test below, so it gets through.
    // "--db-password" and "--db-password=x" reach the prefix test and are refused.
    if (option == "--help" || option == "-h")
      options.help = true;
    else if (option == "--listen")
      options.listen = value();
    else if (option == "--port")
      options.port = NumberArgument(option, value(), 0, 65535);
    else if (option == "--threads")
      options.threads = NumberArgument(option, value(), 1, 256);
    else if (option == "--max-connections")
      options.maxConnections = NumberArgument(option, value(), 16, 100000);
    else if (option == "--max-connections-per-address")
      perAddress = NumberArgument(option, value(), 1, 100000);
    else if (option == "--request-timeout-s")
      options.requestTimeoutS = NumberArgument(option, value(), 1, 300);
    else if (option == "--db-host")
      options.db.host = value();
    else if (option == "--db-port")
      options.db.port = std::to_string(NumberArgument(option, value(), 1, 65535));
    else if (option == "--db-name")
      options.db.dbName = value();
    else if (option == "--db-user")
      options.db.user = value();
    else if (option == "--db-password-file")
      passwordFile = value();
    else if (option == "--db-connections")
      options.dbConnections = NumberArgument(option, value(), 1, 64);
    else if (option == "--db-timeout-ms")
      options.db.callTimeoutMs = NumberArgument(option, value(), 100, 600000);
    else if (option == "--secure-cookie")
      options.site.secureCookie = true;
    else if (option == "--behind-proxy")
      options.site.behindProxy = true;
    else if (option.rfind("--db-password", 0) == 0)
      throw std::invalid_argument("the database password is not taken on the command line: "
                                  "use TSY_WEB_DB_PASSWORD or --db-password-file");
    else
      throw std::invalid_argument("unknown argument " + option);
  }
  // Some worked cases: "--max-connections-per-address 10" gives 10. Without it, "--behind-proxy
  // --max-connections 2000" gives 2000, and with neither option the result is 50. Because this is
  // set after the loop, the order of the options does not change it.
  options.maxConnectionsPerAddress = perAddress > 0             ? perAddress
                                     : options.site.behindProxy ? options.maxConnections
                                                                : 50;
  // A password file wins over TSY_WEB_DB_PASSWORD, and the variable is read only when no file was
  // named. With neither of them, db.password keeps its PgSettings value.
  if (!passwordFile.empty())
    options.db.password = PasswordFromFile(passwordFile);
  else if (const char *password = std::getenv("TSY_WEB_DB_PASSWORD"))
    options.db.password = password;
  return options;
}
