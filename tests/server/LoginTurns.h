#pragma once
// The logins' turns made old by the superuser, as if the tries that took
// them had been twenty minutes ago: tsy.login_turn keeps a key's rows by the
// minute of the try. Each statement takes a pattern of the keys (LIKE) as
// $1, and leaves the rows a try holds now.
//
//   admin.exec(kOldLoginTurnsGo, {pattern});   // first: the aged rows meet none
//   admin.exec(kLoginTurnsAge, {pattern});
//   admin.value(kAgedLoginTurns, {pattern})      // the rows aged
//   ... a login locks them ...
//   admin.value(kAgedLoginTurnsFree, {pattern}) == "0"

#define TSY_TEST_THIS_MINUTE "floor(extract(epoch FROM clock_timestamp()) / 60)"

inline constexpr char kOldLoginTurnsGo[] =
    "DELETE FROM tsy.login_turn AS t WHERE (t.key, t.minute) IN (SELECT o.key, o.minute FROM tsy.login_turn "
    "AS o WHERE o.key LIKE $1 AND o.minute < " TSY_TEST_THIS_MINUTE " - 2 FOR UPDATE SKIP LOCKED)";

inline constexpr char kLoginTurnsAge[] =
    "UPDATE tsy.login_turn AS t SET minute = t.minute - 20 WHERE (t.key, t.minute) IN (SELECT o.key, "
    "o.minute "
    "FROM tsy.login_turn AS o WHERE o.key LIKE $1 FOR UPDATE SKIP LOCKED)";

// How many aged rows there are, and how many of them no transaction holds.
inline constexpr char kAgedLoginTurns[] =
    "SELECT count(*) FROM tsy.login_turn AS o WHERE o.key LIKE $1 AND o.minute < " TSY_TEST_THIS_MINUTE
    " - 2";
inline constexpr char kAgedLoginTurnsFree[] =
    "SELECT count(*) FROM (SELECT 1 FROM tsy.login_turn AS o WHERE o.key LIKE $1 AND o.minute "
    "< " TSY_TEST_THIS_MINUTE " - 2 FOR UPDATE SKIP LOCKED) AS free";

#undef TSY_TEST_THIS_MINUTE
