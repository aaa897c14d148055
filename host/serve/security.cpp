/*
 * Decides whether a request may be answered, from its Host, its Origin and the access token it
 * shows, and picks the path, query parameters and cookies out of the raw text. The checks are
 * independent and keep no state, so the caller has to combine them. A token found by
 * QueryParameter or CookieValue is meant to go on to RequestShowsToken.
 */
#include "host/serve/security.h"

#include <arpa/inet.h>

#include <cctype>
#include <random>

#include "host/words.h"

namespace {
bool IsAddress(const std::string& name) {
  unsigned char buffer[16];
  // An IPv6 address counts only in brackets, as a Host header writes it. The 16 bytes hold either
  // kind of address; just the success of the parse matters.
  if (name.size() > 2 && name.front() == '[' && name.back() == ']')
    return inet_pton(AF_INET6, name.substr(1, name.size() - 2).c_str(), buffer) == 1;
  return inet_pton(AF_INET, name.c_str(), buffer) == 1;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// %XX and '+' in a query value.
std::string Unescape(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A '%' without two hex digits after it is kept as it is. "%41" gives 4 * 16 + 1 = 65, the
    // letter A.
    if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
      out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      out += text[i] == '+' ? ' ' : text[i];
    }
  }
  return out;
}
}  // namespace

std::string NewAccessToken() {
  std::random_device device;
  static const char kHex[] = "0123456789abcdef";
  std::string token;
  for (int i = 0; i < 4; ++i) {
    // Four 32-bit words of eight hex digits each make a token of 32 digits, 128 bits.
    uint32_t word = device();
    for (int j = 0; j < 8; ++j, word >>= 4) token += kHex[word & 0xF];
  }
  return token;
}

bool TokenMatches(std::string_view given, std::string_view token) {
  // An empty token matches nothing, so an unset token cannot be met by an empty answer.
  if (token.empty() || given.size() != token.size()) return false;
  unsigned difference = 0;
  // Differences are gathered over the whole length instead of stopping at the first, so the time
  // taken does not tell how many leading characters were right.
  for (size_t i = 0; i < token.size(); ++i) difference |= static_cast<unsigned char>(given[i] ^ token[i]);
  return difference == 0;
}

bool HostAllowed(std::string_view host, const HostRule& rule) {
  const std::string text = Lower(host);
  // The port part follows the last ':' outside brackets.
  const size_t bracket = text.rfind(']');
  const size_t colon = text.rfind(':');
  // Without a port the name stands for port 80, the default of http, which browsers leave out.
  std::string name = text, port = "80";
  // In "[::1]:8318" the last colon follows the bracket and splits off the port; in "[::1]" it lies
  // inside, so the whole text is the name.
  if (colon != std::string::npos && (bracket == std::string::npos || colon > bracket)) {
    name = text.substr(0, colon);
    port = text.substr(colon + 1);
  }
  if (port != std::to_string(rule.port) || name.empty()) return false;
  if (name == "localhost" || name == "127.0.0.1" || name == "[::1]") return true;
  if (!rule.listening) return false;
  // A literal address needs no DNS lookup, so no foreign name can be behind it. Other names must
  // equal one of own_names, which have to be in lower case because the host was lowered above.
  if (IsAddress(name)) return true;
  for (const std::string& own : rule.own_names) {
    if (name == own) return true;
  }
  return false;
}

bool OriginAllowed(std::optional<std::string_view> origin, std::string_view host) {
  // Clients other than browsers usually send no Origin, so its absence is accepted. One that is
  // present must be this very host, port included, over http.
  if (!origin) return true;
  return Lower(*origin) == "http://" + Lower(host);
}

std::string_view TargetPath(std::string_view target) {
  const size_t q = target.find('?');
  return q == std::string_view::npos ? target : target.substr(0, q);
}

std::optional<std::string> QueryParameter(std::string_view target, std::string_view name) {
  const size_t q = target.find('?');
  if (q == std::string_view::npos) return std::nullopt;
  std::string_view query = target.substr(q + 1);
  while (!query.empty()) {
    const size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    const size_t eq = pair.find('=');
    // The first parameter of that name wins. One without '=' gives an empty string, which differs
    // from the nullopt of a missing one. The name is compared before any unescaping.
    if (pair.substr(0, eq) == name) return Unescape(eq == std::string_view::npos ? "" : pair.substr(eq + 1));
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return std::nullopt;
}

std::optional<std::string> CookieValue(std::string_view header, std::string_view name) {
  while (!header.empty()) {
    const size_t semi = header.find(';');
    std::string_view pair = header.substr(0, semi);
    while (!pair.empty() && pair.front() == ' ') pair.remove_prefix(1);
    const size_t eq = pair.find('=');
    // Unlike a query parameter, a cookie without '=' is passed over, and the value is returned
    // without unescaping.
    if (eq != std::string_view::npos && pair.substr(0, eq) == name) return std::string(pair.substr(eq + 1));
    if (semi == std::string_view::npos) break;
    header.remove_prefix(semi + 1);
  }
  return std::nullopt;
}

bool RequestShowsToken(const std::optional<std::string>& given, const std::optional<std::string>& cookie,
                       std::string_view authorization, std::string_view token) {
  constexpr std::string_view kBearer = "Bearer ";
  const std::string_view bearer = authorization.starts_with(kBearer) ? authorization.substr(kBearer.size()) : "";
  // One matching source is enough: a wrong token in one place does not spoil a right one in
  // another.
  return (given && TokenMatches(*given, token)) || (cookie && TokenMatches(*cookie, token)) ||
         (!bearer.empty() && TokenMatches(bearer, token));
}
