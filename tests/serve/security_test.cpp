// The rules that keep the browser cockpit its user's own, case by case: the
// Host forms a browser sends (names, IPv4, bracketed IPv6, ports), the
// Origin, and where a request may show the token (query, cookie, bearer).
#include "host/serve/security.h"

#include "host/platform.h"
#include "host/serve/page_assets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {
// Each row pairs a Host header with one of three rules, so the same text can be allowed under one
// and refused under another.
TEST(ServeSecurity, OnlyTheServersOwnHostFormsAreAllowed) {
  const HostRule loopback{8318, false, {}};
  const HostRule listening{8318, true, {"cockpit", "cockpit.local"}};
  const HostRule port80{80, true, {}};
  struct Case {
    const char* host;
    // A reference, so the rows share the rules declared above, which must outlive the table.
    const HostRule& rule;
    bool allowed;
  } cases[] = {
      // Loopback names, whatever their case, on the server's port.
      {"127.0.0.1:8318", loopback, true},
      {"LOCALHOST:8318", loopback, true},
      {"[::1]:8318", loopback, true},
      {"[::1]:8318", listening, true},
      // Another port, no port (80), an empty or odd one.
      {"127.0.0.1:8319", loopback, false},
      {"127.0.0.1", loopback, false},
      {"[::1]", loopback, false},
      {"127.0.0.1:", loopback, false},
      {"127.0.0.1:08318", loopback, false},
      {"127.0.0.1:8318 ", loopback, false},
      {"127.0.0.1:+8318", loopback, false},
      {"localhost:8318:8318", loopback, false},
      {"localhost", port80, true},
      {"[::1]", port80, true},
      // No name at all.
      {":8318", listening, false},
      {"", port80, false},
      // Any other address only while listening beyond this machine.
      {"192.168.1.20:8318", loopback, false},
      {"192.168.1.20:8318", listening, true},
      {"[fe80::1]:8318", loopback, false},
      {"[FE80::1]:8318", listening, true},
      {"[::ffff:10.0.0.1]:8318", listening, true},
      // Forms that only look like addresses.
      {"[]:8318", listening, false},
      {"[zz::1]:8318", listening, false},
      {"[::1:8318", listening, false},
      {"::1:8318", listening, false},
      {"[::1]x:8318", listening, false},
      {"127.1:8318", listening, false},
      {"300.1.1.1:8318", listening, false},
      {"10.0.0.1.evil.example:8318", listening, false},
      // The machine's own names while listening; never another name.
      {"cockpit:8318", listening, true},
      {"Cockpit.Local:8318", listening, true},
      {"cockpit:8318", loopback, false},
      {"cockpit.evil.example:8318", listening, false},
      {"attacker.example:8318", listening, false},
  };
  // The host is printed in quotes so that an empty one, or one with a trailing space, can be told
  // apart in a failure.
  for (const Case& c : cases)
    EXPECT_EQ(HostAllowed(c.host, c.rule), c.allowed)
        << "Host: \"" << c.host << "\" with port " << c.rule.port << (c.rule.listening ? ", listening" : "");
}

TEST(ServeSecurity, AnOriginIsAllowedOnlyAsThePagesOwn) {
  struct Case {
    // No header and an empty header differ: nullopt is allowed, since browsers send no Origin with
    // many plain requests, while "" is refused.
    std::optional<std::string_view> origin;
    const char* host;
    bool allowed;
  } cases[] = {
      {std::nullopt, "127.0.0.1:8318", true},
      {"http://127.0.0.1:8318", "127.0.0.1:8318", true},
      {"HTTP://LocalHost:8318", "localhost:8318", true},
      {"http://[::1]:8318", "[::1]:8318", true},
      {"https://127.0.0.1:8318", "127.0.0.1:8318", false},
      {"http://127.0.0.1:8318/", "127.0.0.1:8318", false},
      {"http://127.0.0.1", "127.0.0.1:8318", false},
      {"http://attacker.example", "127.0.0.1:8318", false},
      {"null", "127.0.0.1:8318", false},
      {"", "127.0.0.1:8318", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(OriginAllowed(c.origin, c.host), c.allowed) << (c.origin ? std::string(*c.origin) : "(none)");
}

// Values are cut out first and unescaped after. In "/?a=1&token=x%41y+z" the piece after "&" gives
// "x%41y+z"; %41 becomes "A" and "+" a space, hence "xAy z".
TEST(ServeSecurity, TheQueryAndTheCookieAreReadPieceByPiece) {
  EXPECT_EQ(TargetPath("/api/state?token=1"), "/api/state");
  EXPECT_EQ(TargetPath("/"), "/");
  // The path ends at the first "?", so a target that starts with one has an empty path.
  EXPECT_EQ(TargetPath("?token=1"), "");
  struct Query {
    const char* target;
    // nullopt means the parameter is absent; an empty string means it is there without a value,
    // with or without the "=". Of two equal names the first wins.
    std::optional<std::string> token;
  } queries[] = {
      {"/?token=abc", "abc"},
      {"/", std::nullopt},
      {"/?", std::nullopt},
      {"/?tokens=abc", std::nullopt},
      {"/?xtoken=abc", std::nullopt},
      {"/?a=1&token=x%41y+z", "xAy z"},
      {"/?a=1&&token=2", "2"},
      {"/?token=1&token=2", "1"},
      {"/?token", ""},
      {"/?token=", ""},
      {"/?token=%4a%4A", "JJ"},
      {"/?token=%00", std::string(1, '\0')},
      // Escapes cut short or not hexadecimal stay as they are.
      {"/?token=%4", "%4"},
      {"/?token=a%", "a%"},
      {"/?token=%zz%g1", "%zz%g1"},
      {"/?token=%4g", "%4g"},
      {"/?a=%&token=%%41", "%A"},
  };
  // In the row "%%41" the first "%" is not followed by two hex digits and stays, then %41 is
  // decoded, which gives "%A". The "%00" row builds its expected value by length, because a
  // literal "\0" would turn into an empty string.
  for (const Query& q : queries) EXPECT_EQ(QueryParameter(q.target, "token"), q.token) << q.target;

  // Cookies are stricter than the query: a bare "varn_token" without "=" counts as absent. The
  // name ends at the first "=", so "a=varn_token=abc" is a cookie called "a".
  struct Cookie {
    const char* header;
    std::optional<std::string> token;
  } cookies[] = {
      {"varn_token=abc", "abc"},
      {"a=1; varn_token=abc", "abc"},
      {"a=1;varn_token=abc; b=2", "abc"},
      {"a=1;   varn_token=abc", "abc"},
      {"varn_token=", ""},
      {"varn_token", std::nullopt},
      {"xvarn_token=abc", std::nullopt},
      {"a=varn_token=abc", std::nullopt},
      {"", std::nullopt},
      {";;", std::nullopt},
  };
  // The rows spell the cookie's name out, so changing kTokenCookie makes those that expect a value
  // fail.
  for (const Cookie& c : cookies) EXPECT_EQ(CookieValue(c.header, kTokenCookie), c.token) << c.header;
}

TEST(ServeSecurity, TheTokenIsShownWholeInTheQueryTheCookieOrABearerHeader) {
  const std::string token = NewAccessToken();
  // This has to stop the test, because the code below writes to character 31 and cuts the token at
  // 31.
  ASSERT_EQ(token.size(), 32u);
  EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos) << token;
  std::set<std::string> tokens;
  // A set drops duplicates, so its size reaches 20 only if all twenty tokens differ.
  for (int i = 0; i < 20; ++i) tokens.insert(NewAccessToken());
  EXPECT_EQ(tokens.size(), 20u) << "each token is new";

  // The wrong token differs from the right one in its last digit alone, so a comparison that stops
  // short of the end would accept it and fail the test.
  std::string other = token;
  other[31] = other[31] == '0' ? '1' : '0';
  // An empty optional stands for a request without that part; std::string() in the rows stands for
  // a part that is there but empty.
  const std::optional<std::string> none;
  struct Case {
    // The query's value and the cookie's are judged separately: a wrong token in the query does
    // not spoil a right one in the cookie, as the row {other, token} shows.
    std::optional<std::string> given, cookie;
    std::string authorization;
    bool shown;
  } cases[] = {
      {token, none, "", true},
      {none, token, "", true},
      {none, none, "Bearer " + token, true},
      {other, token, "", true},
      {other, other, "Bearer " + other, false},
      {none, none, "", false},
      {token.substr(0, 31), none, "", false},
      {token + "0", none, "", false},
      {std::string(), none, "", false},
      {none, none, "Bearer ", false},
      {none, none, "Bearer  " + token, false},
      {none, none, "Basic " + token, false},
      {none, none, token, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RequestShowsToken(c.given, c.cookie, c.authorization, token), c.shown)
        << (c.given ? *c.given : "-") << " / " << (c.cookie ? *c.cookie : "-") << " / " << c.authorization;
  // Without a token (serving only this machine) nothing shows one.
  EXPECT_FALSE(RequestShowsToken(std::string(), std::string(), "Bearer ", ""));
  // Two empty strings are equal, yet they must not match: with plain equality, a server without a
  // token would accept an empty one.
  EXPECT_FALSE(TokenMatches("", ""));
}

// Only the page's own files are served, and the cues found beside the
// program; /window/NAME is the page again, /window/ alone is nothing.
TEST(ServeSecurity, OnlyThePagesOwnFilesAndTheCuesFoundAreServed) {
  // An empty folder plays the part of an installation without sounds.
  const std::filesystem::path empty = platform::MakePrivateDir("varn-assets");
  ASSERT_FALSE(empty.empty());
  const std::vector<Asset> without_cues = LoadAssets(empty);
  std::filesystem::remove_all(empty);
  const std::vector<Asset> with_cues = LoadAssets(VARN_SOUND_ROOT);
  // With no cue files found, no /sound/ path may be listed.
  for (const Asset& a : without_cues) EXPECT_FALSE(a.path.starts_with("/sound/")) << a.path;
  // Both lists hold the same page files, so the difference in size is the cues alone.
  EXPECT_EQ(with_cues.size(), without_cues.size() + 7) << "the seven cues";
  const Asset* page = FindAsset(without_cues, "/");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->type, "text/html; charset=utf-8");
  // This compares pointers, not contents: the window's path must lead to the very entry that "/"
  // does.
  EXPECT_EQ(FindAsset(without_cues, "/window/Pedestal"), page);
  EXPECT_EQ(FindAsset(without_cues, "/window/"), nullptr);
  EXPECT_EQ(FindAsset(without_cues, "/window"), nullptr);
  const Asset* css = FindAsset(without_cues, "/cockpit.css");
  ASSERT_NE(css, nullptr);
  EXPECT_EQ(css->type, "text/css; charset=utf-8");
  EXPECT_EQ(FindAsset(with_cues, "/sound/SND_CHIME.wav")->type, "audio/wav");
}
}  // namespace
