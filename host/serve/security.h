// The rules that keep the browser cockpit closed to everyone but its user:
// the access token, which Host and Origin headers are the server's own (a
// page of another site, or a name rebound to this machine, is refused), and
// the pieces of a request target they read. Plain functions, tested alone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// 128 random bits from the system's random device, as 32 hexadecimal digits.
std::string NewAccessToken();

// Whether `given` is the token, comparing in time independent of where they
// differ.
bool TokenMatches(std::string_view given, std::string_view token);

// Whether a request shows the token: in its query (`given`), its cookie, or
// an "Authorization: Bearer" header.
bool RequestShowsToken(const std::optional<std::string>& given, const std::optional<std::string>& cookie,
                       std::string_view authorization, std::string_view token);

// The names by which a page may reach the server: loopback names always;
// listening on another address, any IP address (the token guards it) and
// this machine's own host name.
struct HostRule {
  uint16_t port = 0;
  bool listening = false;
  std::vector<std::string> own_names;  // lower case
};

// A Host header ("127.0.0.1:8318", "[::1]:8318", "localhost:8318") the
// server answers to.
bool HostAllowed(std::string_view host, const HostRule& rule);
// No Origin header (not a browser page), or the origin of the server's own
// page ("http://" + the Host header).
bool OriginAllowed(std::optional<std::string_view> origin, std::string_view host);

// The path of a request target (before '?'), and one parameter of its query
// (none when absent).
std::string_view TargetPath(std::string_view target);
std::optional<std::string> QueryParameter(std::string_view target, std::string_view name);
// One cookie of a Cookie header.
std::optional<std::string> CookieValue(std::string_view header, std::string_view name);

// The cookie the page is given with the token, so that its own requests and
// its WebSocket carry it.
constexpr const char* kTokenCookie = "varn_token";
