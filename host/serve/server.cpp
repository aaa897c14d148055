// The only source that includes Boost.Beast (it compiles slowly).
#include "host/serve/server.h"

#include <cairo.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <deque>
#include <iostream>
#include <map>
#include <thread>

#include "host/errors.h"
#include "host/serve/cockpit.h"
#include "host/serve/frames.h"
#include "host/serve/png.h"

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {
constexpr auto kHeaderTimeout = std::chrono::seconds(kHeaderSeconds);
constexpr auto kBodyTimeout = std::chrono::seconds(kBodySeconds);
// An answer that the client does not take in this long is dropped.
constexpr auto kWriteTimeout = std::chrono::seconds(30);
// Out of descriptors: the first wait before accepting again, and the longest.
constexpr auto kLeastBackoff = std::chrono::milliseconds(20);
constexpr auto kMostBackoff = std::chrono::milliseconds(1000);
// A slow page's merged frame larger than this, or than every window whole
// was, is given up for every window whole.
constexpr size_t kMaxMergedBytes = 4u << 20;
using Request = http::request<http::string_body>;
using Response = http::response<http::string_body>;

Response MakeResponse(const Request& req, http::status status, std::string type, std::string body) {
  Response res{status, req.version()};
  res.set(http::field::server, "varn-panel");
  res.set(http::field::content_type, type);
  res.set(http::field::cache_control, "no-store");
  res.set("X-Content-Type-Options", "nosniff");
  res.keep_alive(req.keep_alive());
  res.body() = std::move(body);
  // Sets Content-Length from the body, so it has to come after the body is in place.
  res.prepare_payload();
  return res;
}

Response Plain(const Request& req, http::status status, const std::string& message) {
  return MakeResponse(req, status, "text/plain; charset=utf-8", message + "\n");
}

// A refusal ends the connection: a client that is refused holds no place.
Response Refusal(const Request& req, http::status status, const std::string& message) {
  Response res = Plain(req, status, message);
  res.keep_alive(false);
  return res;
}

// The cockpit's icon: an attitude indicator (sky over ground, the aircraft's
// yellow wings), a PNG in an ICO file, which every browser reads.
std::string CockpitIcon() {
  constexpr int kSide = 32;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSide, kSide);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 0.11, 0.12, 0.13);
  cairo_paint(cr);
  cairo_arc(cr, 16, 16, 14, 0, 2 * 3.14159265358979);
  cairo_clip(cr);
  cairo_set_source_rgb(cr, 0.16, 0.45, 0.80);
  cairo_rectangle(cr, 0, 0, kSide, 17);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.55, 0.33, 0.16);
  cairo_rectangle(cr, 0, 17, kSide, 15);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.98, 0.84, 0.10);
  cairo_rectangle(cr, 5, 15, 8, 3);
  cairo_rectangle(cr, 19, 15, 8, 3);
  cairo_rectangle(cr, 15, 15, 2, 3);
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  const std::string png = EncodePng(surface, 0, 0, kSide, kSide);
  cairo_surface_destroy(surface);
  auto word = [](std::string& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  std::string ico;
  word(ico, 0, 2);  // reserved
  word(ico, 1, 2);  // an icon
  word(ico, 1, 2);  // one picture
  ico.push_back(static_cast<char>(kSide));
  ico.push_back(static_cast<char>(kSide));
  word(ico, 0, 2);   // no palette, reserved
  word(ico, 1, 2);   // planes
  word(ico, 32, 2);  // bits a pixel
  word(ico, static_cast<uint32_t>(png.size()), 4);
  word(ico, 6 + 16, 4);  // where the picture starts
  return ico + png;
}
}  // namespace

struct PageSession;
struct HttpSession;

struct Server::Impl {
  Impl(Cockpit& c, ServerSetup s) : cockpit(c), setup(std::move(s)) {}
  Cockpit& cockpit;
  ServerSetup setup;
  // Declared before the I/O context: the sessions it still holds when it
  // goes count themselves out of these.
  int connections = 0;
  std::map<std::string, int> per_address;
  int next_page = 1;
  uint64_t next_http = 1;
  std::atomic<bool> stopped{false};
  std::map<int, std::weak_ptr<PageSession>> pages;
  std::map<uint64_t, std::weak_ptr<HttpSession>> waiting;  // HTTP connections, by age
  net::io_context ioc{1};
  tcp::acceptor acceptor{ioc};
  net::steady_timer accept_pause{ioc};
  Clock::duration backoff{0};
  Clock::time_point told_out_of_descriptors{};
  std::thread thread;

  void Accept();
  void OnAccept(beast::error_code ec, tcp::socket socket);
  void PauseAccepting();
  // Closes the oldest connection that waits for a request (of `address`, or
  // of any); false when every connection is busy or a page.
  bool MakeRoom(const std::string* address);
  void Deliver(PageMessage message);
};

// A place among the connections: counted while the session lives.
struct Place {
  Place(Server::Impl& s, std::string a) : server(s), address(std::move(a)) {
    ++server.connections;
    ++server.per_address[address];
  }
  ~Place() {
    --server.connections;
    if (--server.per_address[address] <= 0) server.per_address.erase(address);
  }
  Place(const Place&) = delete;
  Place& operator=(const Place&) = delete;
  Server::Impl& server;
  std::string address;
};

// ---- one page's WebSocket --------------------------------------------------------

struct PageSession : std::enable_shared_from_this<PageSession> {
  PageSession(Server::Impl& s, tcp::socket&& socket, int page, const std::string& address)
      : server(s), place(s, address), ws(std::move(socket)), id(page) {}

  Server::Impl& server;
  Place place;
  websocket::stream<beast::tcp_stream> ws;
  int id;
  beast::flat_buffer buffer;
  std::deque<PageMessage> queue;
  size_t queued_bytes = 0;
  std::deque<uint64_t> undrawn;  // frames sent or queued that the page has not said it drew
  // The frames that came while the page had its undrawn ones: one frame of
  // their patches in order, less those a later patch covers, sent once the
  // page drew one.
  struct Merged {
    int64_t cycle = 0;
    uint64_t seq = 0;
    int scale = 1;  // the frames' (a page that changes scale is sent every window whole)
    std::vector<FramePatch> patches;
    size_t bytes = 0;
  };
  std::optional<Merged> merged;
  size_t whole_bytes = 0;  // of the last every-window frame: a merge that costs more is not worth it
  bool writing = false;
  bool greeted = false;   // the cockpit's hello was sent: messages may follow
  // The answers to what the page sent before its hello, sent after it.
  std::vector<PageMessage> early;
  static constexpr size_t kMostEarlyAnswers = 16;
  bool behind = false;    // frames were dropped: waiting for every window whole
  // Set from the Resync call until a full message arrives, so the cockpit is asked once for each
  // time the page falls behind.
  bool asked_whole = false;
  bool closed = false;

  void Start(Request req) {
    // The WebSocket stream runs its own timers, and the deadline of the TCP stream underneath
    // would cut across them.
    beast::get_lowest_layer(ws).expires_never();
    // Pings find a page whose network went away; it reconnects by itself.
    auto timeout = websocket::stream_base::timeout::suggested(beast::role_type::server);
    timeout.idle_timeout = std::chrono::seconds(20);
    timeout.keep_alive_pings = true;
    ws.set_option(timeout);
    ws.read_message_max(kMaxPageMessage);
    ws.async_accept(req, [self = shared_from_this()](beast::error_code ec) {
      if (ec) return;
      // Entered before the cockpit hears of the page, so that what it sends in answer to Joined
      // finds an entry.
      self->server.pages[self->id] = self;
      self->server.cockpit.Joined(self->id);
      self->Read();
    });
  }

  void Read() {
    ws.async_read(buffer, [self = shared_from_this()](beast::error_code ec, size_t) {
      if (ec) {
        self->Close();
        return;
      }
      if (self->ws.got_text()) {
        std::string line = beast::buffers_to_string(self->buffer.data());
        if (!self->Drawn(line)) self->server.cockpit.PageLine(self->id, std::move(line));
      }
      self->buffer.consume(self->buffer.size());
      self->Read();
    });
  }

  // "drawn SEQ": the page drew the frame numbered SEQ (and those before it).
  bool Drawn(const std::string& line) {
    constexpr std::string_view kVerb = "drawn ";
    if (!line.starts_with(kVerb)) return false;
    uint64_t seq = 0;
    const char* first = line.data() + kVerb.size();
    const char* last = line.data() + line.size();
    const auto [end, error] = std::from_chars(first, last, seq);
    if (error != std::errc() || end != last) return false;  // the cockpit says what is wrong with it
    while (!undrawn.empty() && undrawn.front() <= seq) undrawn.pop_front();
    if (merged && static_cast<int>(undrawn.size()) < kMaxUndrawnFrames) {
      PageMessage m;
      m.client = id;
      m.seq = merged->seq;
      m.data = FrameMessage(merged->cycle, false, merged->patches, merged->seq, merged->scale);
      m.binary = m.frame = true;
      merged.reset();
      Queue(std::move(m));
    }
    AskWhole();
    return true;
  }

  // A frame for a page that has not drawn the ones before: merged into the
  // one waiting; false when it cannot be read or the merge grows too large.
  bool Merge(const PageMessage& m) {
    const std::string& data = *m.data;
    if (data.size() < 4) return false;
    const uint32_t length = static_cast<unsigned char>(data[0]) | static_cast<unsigned char>(data[1]) << 8 |
                            static_cast<unsigned char>(data[2]) << 16 |
                            static_cast<uint32_t>(static_cast<unsigned char>(data[3])) << 24;
    if (length > data.size() - 4) return false;
    const Json header = Json::parse(data.substr(4, length), nullptr, false);
    if (header.is_discarded() || !header.contains("patches")) return false;
    const int scale = header.value("scale", 1);
    if (merged && merged->scale != scale) return false;
    if (!merged) merged.emplace();
    merged->scale = scale;
    size_t at = 4 + length;
    for (const Json& p : header["patches"]) {
      FramePatch patch{p[0].get<int>(), p[1].get<int>(), p[2].get<int>(), p[3].get<int>(), p[4].get<int>(), {},
                       p.size() > 6 && p[6].get<int>() != 0};
      const size_t n = p[5].get<size_t>();
      if (n > data.size() - at) return false;
      patch.pixels = data.substr(at, n);
      at += n;
      std::erase_if(merged->patches, [&](const FramePatch& q) {
        const bool covered = q.window == patch.window && q.x >= patch.x && q.y >= patch.y &&
                             q.x + q.w <= patch.x + patch.w && q.y + q.h <= patch.y + patch.h;
        if (covered) merged->bytes -= q.pixels.size();
        return covered;
      });
      merged->bytes += patch.pixels.size();
      merged->patches.push_back(std::move(patch));
    }
    merged->cycle = header.value("cycle", int64_t{0});
    merged->seq = m.seq;
    return merged->bytes <= (whole_bytes != 0 ? std::min(whole_bytes, kMaxMergedBytes) : kMaxMergedBytes);
  }

  // Reached from a failed read, a failed write or a full queue, possibly one after another;
  // `closed` lets only the first through, so the cockpit hears Left once. Shutting the socket down
  // makes the pending operations fail, and the session goes when their handlers release it.
  void Close() {
    if (closed) return;
    closed = true;
    server.pages.erase(id);
    server.cockpit.Left(id);
    beast::error_code ignored;
    beast::get_lowest_layer(ws).socket().shutdown(tcp::socket::shutdown_both, ignored);
  }

  void Deliver(PageMessage m) {
    if (closed) return;
    if (!greeted) {
      // Before its hello a page is sent nothing: what goes to every page
      // is not its yet (every window whole follows the hello), and the
      // answers to its own lines wait for the hello.
      if (!m.hello) {
        if (m.client == id && early.size() < kMostEarlyAnswers) early.push_back(std::move(m));
        return;
      }
      greeted = true;
      Queue(std::move(m));
      std::vector<PageMessage> answers;
      answers.swap(early);
      for (PageMessage& a : answers) {
        if (closed) return;
        Queue(std::move(a));
      }
      return;
    }
    if (m.full) {
      behind = false;
      asked_whole = false;
      merged.reset();  // every window whole is newer than what was merged
      whole_bytes = m.data->size();
    } else if (m.frame) {
      if (behind) return;
      if (static_cast<int>(undrawn.size()) >= kMaxUndrawnFrames) {
        // The page draws slower than frames come: it gets fewer, each the
        // changes of those it missed.
        if (Merge(m)) return;
        // Unreadable, or more than every window would take: the frames not
        // yet on their way go, and every window whole follows once it drew
        // the rest.
        merged.reset();
        behind = true;
        for (auto it = queue.begin() + (writing ? 1 : 0); it != queue.end();) {
          if (it->frame) {
            queued_bytes -= it->data->size();
            if (auto seq = std::find(undrawn.begin(), undrawn.end(), it->seq); seq != undrawn.end()) undrawn.erase(seq);
            it = queue.erase(it);
          } else {
            ++it;
          }
        }
        AskWhole();
        return;
      }
    }
    Queue(std::move(m));
  }

  void Queue(PageMessage m) {
    if (queued_bytes + m.data->size() > kMaxQueuedBytes) {
      Close();
      return;
    }
    queued_bytes += m.data->size();
    if (m.frame) undrawn.push_back(m.seq);
    queue.push_back(std::move(m));
    Write();
  }

  void AskWhole() {
    if (behind && !asked_whole && undrawn.empty()) {
      asked_whole = true;
      server.cockpit.Resync(id);
    }
  }

  void Write() {
    if (writing || queue.empty() || closed) return;
    writing = true;
    ws.binary(queue.front().binary);
    ws.async_write(net::buffer(*queue.front().data), [self = shared_from_this()](beast::error_code ec, size_t) {
      self->writing = false;
      const PageMessage& sent = self->queue.front();
      self->queued_bytes -= sent.data->size();
      self->queue.pop_front();
      if (ec) {
        self->Close();
        return;
      }
      self->Write();
    });
  }
};

// ---- HTTP --------------------------------------------------------------------------

struct HttpSession : std::enable_shared_from_this<HttpSession> {
  HttpSession(Server::Impl& s, tcp::socket&& socket, const std::string& address)
      : server(s), place(s, address), stream(std::move(socket)), deadline(stream.get_executor()), id(s.next_http++) {}
  ~HttpSession() { server.waiting.erase(id); }

  Server::Impl& server;
  Place place;
  beast::tcp_stream stream;
  // The request's deadline: its own timer rather than the stream's, which
  // would close the socket before the client is told.
  net::steady_timer deadline;
  bool reading = false;
  bool timed_out = false;
  uint64_t id;
  // Capped at the largest request accepted. It outlives each request because bytes of the next one
  // may already be in it.
  beast::flat_buffer buffer{kMaxRequestHeader + kMaxRequestBody};
  std::optional<http::request_parser<http::string_body>> parser;

  // Waiting for a request (its bytes may be coming in): the connection may
  // be closed to make room.
  void Read() {
    parser.emplace();
    parser->header_limit(kMaxRequestHeader);
    parser->body_limit(kMaxRequestBody);
    server.waiting[id] = weak_from_this();
    reading = true;
    stream.expires_never();
    Expire(kHeaderTimeout);
    http::async_read_header(stream, buffer, *parser, [self = shared_from_this()](beast::error_code ec, size_t) {
      if (ec) {
        self->OnReadError(ec);
        return;
      }
      self->Expire(kBodyTimeout);
      http::async_read(self->stream, self->buffer, *self->parser,
                       [self](beast::error_code ec, size_t) { self->OnRead(ec); });
    });
  }

  // From now, the read in progress has `limit` to complete.
  void Expire(Clock::duration limit) {
    deadline.expires_after(limit);
    deadline.async_wait([weak = weak_from_this()](beast::error_code ec) {
      if (ec) return;  // completed or moved on
      if (auto self = weak.lock(); self && self->reading) {
        self->timed_out = true;
        self->stream.cancel();
      }
    });
  }

  void MakeRoom() {
    server.waiting.erase(id);
    beast::error_code ignored;
    stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream.socket().close(ignored);
  }

  void OnRead(beast::error_code ec) {
    if (ec) {
      OnReadError(ec);
      return;
    }
    reading = false;
    deadline.cancel();
    server.waiting.erase(id);
    Handle(parser->release());
  }

  void OnReadError(beast::error_code ec) {
    reading = false;
    deadline.cancel();
    server.waiting.erase(id);
    if (timed_out) {
      timed_out = false;
      // A client that sent nothing of a request is closed without a word.
      if (buffer.size() == 0 && !parser->got_some()) {
        Shut();
        return;
      }
      Request bare;
      bare.version(11);
      Send(Refusal(bare, http::status::request_timeout,
                   "the request took too long: its headers must come within " + std::to_string(kHeaderSeconds) +
                       " s, its body within " + std::to_string(kBodySeconds) + " s more"));
      return;
    }
    if (ec == http::error::end_of_stream || ec == net::error::operation_aborted || ec == beast::error::timeout ||
        ec == net::error::connection_reset || ec == net::error::eof || ec == net::error::bad_descriptor) {
      Shut();
      return;
    }
    // A malformed request: a 4xx, and the connection ends; nothing reaches
    // the cockpit.
    Request bare;
    bare.version(11);
    const bool big =
        ec == http::error::body_limit || ec == http::error::header_limit || ec == http::error::buffer_overflow;
    Send(Refusal(bare, big ? http::status::payload_too_large : http::status::bad_request,
                 big ? "the request is too large" : "malformed request: " + ec.message()));
  }

  void Handle(Request req) {
    bool set_cookie = false;
    if (!Admit(req, set_cookie)) return;
    const std::string path(TargetPath(std::string_view(req.target().data(), req.target().size())));
    if (websocket::is_upgrade(req)) Upgrade(std::move(req), path);
    else if (path.starts_with("/api/")) Api(req, path);
    else Asset(req, path, set_cookie);
  }

  // Host, Origin and, when one is asked, the token: a refused request is
  // answered and its connection closed.
  bool Admit(const Request& req, bool& set_cookie) {
    const std::string target(req.target());
    const std::string host(req[http::field::host]);
    const auto origin_field = req.find(http::field::origin);
    const std::optional<std::string_view> origin =
        origin_field != req.end() ? std::optional<std::string_view>(origin_field->value()) : std::nullopt;
    if (host.empty() || !HostAllowed(host, server.setup.hosts)) {
      Send(Refusal(req, http::status::forbidden, "refused: the Host is not this server's"));
      return false;
    }
    if (!OriginAllowed(origin, host)) {
      Send(Refusal(req, http::status::forbidden, "refused: a page of another origin"));
      return false;
    }
    if (server.setup.token.empty()) return true;
    const std::optional<std::string> given = QueryParameter(target, "token");
    const std::optional<std::string> cookie = CookieValue(req[http::field::cookie], kTokenCookie);
    if (!RequestShowsToken(given, cookie, req[http::field::authorization], server.setup.token)) {
      Send(Refusal(req, http::status::unauthorized,
                   "refused: the access token is missing or wrong (open the URL serve printed)"));
      return false;
    }
    set_cookie = given.has_value();
    return true;
  }

  void Upgrade(Request req, const std::string& path) {
    if (path != "/ws") {
      Send(Refusal(req, http::status::not_found, "no WebSocket here; the page's is /ws"));
      return;
    }
    if (static_cast<int>(server.pages.size()) >= kMaxPages) {
      Send(Refusal(req, http::status::service_unavailable,
                   "too many pages are open (at most " + std::to_string(kMaxPages) + ")"));
      return;
    }
    stream.expires_never();
    const std::string address = place.address;
    auto page = std::make_shared<PageSession>(server, stream.release_socket(), server.next_page++, address);
    page->Start(std::move(req));
  }

  // Answers when the method is `wanted`; otherwise sends the 405.
  bool Allow(const Request& req, http::verb wanted) {
    if (req.method() == wanted) return true;
    Response res = Plain(req, http::status::method_not_allowed, "use " + std::string(http::to_string(wanted)));
    res.set(http::field::allow, http::to_string(wanted));
    Send(std::move(res));
    return false;
  }

  // The cockpit answers on its own thread; the answer is sent from this one.
  ReplyFn Reply(const Request& req) {
    return [self = shared_from_this(), version = req.version(), keep_alive = req.keep_alive()](ApiReply answer) {
      net::post(self->server.ioc, [self, version, keep_alive, answer = std::move(answer)]() mutable {
        Request like;
        like.version(version);
        like.keep_alive(keep_alive);
        self->Send(MakeResponse(like, static_cast<http::status>(answer.status), answer.type, std::move(answer.body)));
      });
    };
  }

  void Api(const Request& req, const std::string& path) {
    if (path == "/api/state") {
      if (Allow(req, http::verb::get)) server.cockpit.ApiState(Reply(req));
    } else if (path == "/api/command" || path == "/api/control") {
      if (!Allow(req, http::verb::post)) return;
      std::string line = req.body();
      if (!line.empty() && line.back() == '\n') line.pop_back();
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.find_first_of("\r\n") != std::string::npos || line.find('\0') != std::string::npos) {
        Send(Plain(req, http::status::bad_request, "expected one line"));
        return;
      }
      if (path == "/api/command") server.cockpit.ApiCommand(std::move(line), Reply(req));
      else server.cockpit.ApiControl(std::move(line), Reply(req));
    } else if (path.starts_with("/api/window/") && path.ends_with(".png")) {
      if (!Allow(req, http::verb::get)) return;
      const std::string number = path.substr(12, path.size() - 12 - 4);
      int window = -1;
      const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), window);
      if (number.empty() || error != std::errc() || end != number.data() + number.size()) {
        Send(Plain(req, http::status::not_found, "expected /api/window/<n>.png with a window number"));
        return;
      }
      // ?scale=S: drawn at S device pixels per window pixel.
      int scale = 1;
      const std::string_view target(req.target().data(), req.target().size());
      if (const std::optional<std::string> asked = QueryParameter(target, "scale")) {
        const auto [at, bad] = std::from_chars(asked->data(), asked->data() + asked->size(), scale);
        if (bad != std::errc() || at != asked->data() + asked->size() || scale < 1 || scale > kMostPageScale) {
          Send(Plain(req, http::status::bad_request,
                     "expected ?scale=1, 2 or 3 (device pixels per window pixel), found " + Quoted(*asked)));
          return;
        }
      }
      server.cockpit.ApiWindow(window, Reply(req), scale);
    } else {
      Send(Plain(req, http::status::not_found, "not found"));
    }
  }

  void Asset(const Request& req, const std::string& path, bool set_cookie) {
    if (const ::Asset* found = FindAsset(server.setup.assets, path)) {
      const ::Asset& asset = *found;
      if (!Allow(req, http::verb::get)) return;
      Response res = MakeResponse(req, http::status::ok, asset.type, asset.body);
      if (set_cookie)
        res.set(http::field::set_cookie,
                std::string(kTokenCookie) + "=" + server.setup.token + "; Path=/; HttpOnly; SameSite=Strict");
      Send(std::move(res));
      return;
    }
    Send(Plain(req, http::status::not_found, "not found"));
  }

  void Send(Response res) {
    auto shared = std::make_shared<Response>(std::move(res));
    stream.expires_after(kWriteTimeout);
    http::async_write(stream, *shared, [self = shared_from_this(), shared](beast::error_code ec, size_t) {
      if (ec || !shared->keep_alive()) {
        self->Shut();
        return;
      }
      self->Read();
    });
  }

  void Shut() {
    // Closes the sending side only; the socket itself closes when the last holder of the session
    // lets go.
    beast::error_code ignored;
    stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
  }
};

// ---- the server ------------------------------------------------------------------------

void Server::Impl::Accept() {
  acceptor.async_accept(net::make_strand(ioc),
                        [this](beast::error_code ec, tcp::socket socket) { OnAccept(ec, std::move(socket)); });
}

void Server::Impl::OnAccept(beast::error_code ec, tcp::socket socket) {
  if (stopped) return;
  if (ec == net::error::no_descriptors || ec.value() == ENFILE || ec == net::error::no_buffer_space ||
      ec == net::error::no_memory) {
    // The connection stays in the system's queue; accepting again at once
    // would only fail again, at full speed.
    PauseAccepting();
    return;
  }
  if (ec) {
    Accept();
    return;
  }
  backoff /= 2;
  beast::error_code error;
  const tcp::endpoint peer = socket.remote_endpoint(error);
  if (error) {
    Accept();
    return;
  }
  const std::string address = peer.address().to_string();
  const auto mine = per_address.find(address);
  const bool room = (mine == per_address.end() || mine->second < kMaxConnectionsPerAddress
                         ? connections < kMaxConnections || MakeRoom(nullptr)
                         : MakeRoom(&address));
  if (!room) {
    // Told in one write that does not wait, then closed.
    static constexpr std::string_view kBusy =
        "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain; charset=utf-8\r\nConnection: close\r\n"
        "Content-Length: 37\r\n\r\nevery connection of the server is busy\n";
    socket.non_blocking(true, error);
    socket.write_some(net::buffer(kBusy.data(), kBusy.size()), error);
    socket.shutdown(tcp::socket::shutdown_both, error);
    socket.close(error);
  } else {
    // Frames and answers are small writes: without this the system holds
    // them back for an acknowledgement, some 40 ms.
    socket.set_option(tcp::no_delay(true), error);
    std::make_shared<HttpSession>(*this, std::move(socket), address)->Read();
  }
  Accept();
}

void Server::Impl::PauseAccepting() {
  const Clock::time_point now = Clock::now();
  if (now - told_out_of_descriptors > std::chrono::seconds(10)) {
    told_out_of_descriptors = now;
    std::cerr << "varn-panel: out of file descriptors at " << connections
              << " connections; new connections wait until some close\n";
  }
  // A kept connection that waits for a request gives its descriptor back.
  MakeRoom(nullptr);
  backoff = std::clamp<Clock::duration>(backoff * 2, kLeastBackoff, kMostBackoff);
  accept_pause.expires_after(backoff);
  accept_pause.async_wait([this](beast::error_code ec) {
    if (!ec && !stopped) Accept();
  });
}

bool Server::Impl::MakeRoom(const std::string* address) {
  for (auto it = waiting.begin(); it != waiting.end(); ++it) {
    std::shared_ptr<HttpSession> session = it->second.lock();
    if (!session || (address != nullptr && session->place.address != *address)) continue;
    session->MakeRoom();
    return true;
  }
  return false;
}

void Server::Impl::Deliver(PageMessage message) {
  net::post(ioc, [this, message = std::move(message)]() mutable {
    if (message.make) {
      message.data = message.make();
      message.make = nullptr;
    }
    if (message.client != kAllPages) {
      auto it = pages.find(message.client);
      if (it == pages.end()) return;
      if (auto page = it->second.lock()) page->Deliver(std::move(message));
      return;
    }
    std::vector<std::shared_ptr<PageSession>> all;
    for (auto& [id, weak] : pages) {
      if (message.only && std::find(message.only->begin(), message.only->end(), id) == message.only->end()) continue;
      if (auto page = weak.lock()) all.push_back(page);
    }
    for (auto& page : all) page->Deliver(message);
  });
}

Server::Server(Cockpit& cockpit, ServerSetup setup) : impl_(std::make_unique<Impl>(cockpit, std::move(setup))) {
  beast::error_code ec;
  const auto address = net::ip::make_address(impl_->setup.address, ec);
  if (ec) throw UserError("varn-panel", 0, "expected an IP address after --listen, found " + Quoted(impl_->setup.address));
  const tcp::endpoint endpoint{address, impl_->setup.port};
  impl_->acceptor.open(endpoint.protocol(), ec);
  if (!ec) impl_->acceptor.set_option(net::socket_base::reuse_address(true), ec);
  if (!ec) impl_->acceptor.bind(endpoint, ec);
  if (!ec) impl_->acceptor.listen(net::socket_base::max_listen_connections, ec);
  if (ec) {
    if (ec == net::error::address_in_use)
      throw UserError("varn-panel", 0,
                      "port " + std::to_string(impl_->setup.port) + " is in use; choose another with --port N");
    throw UserError("varn-panel", 0, "cannot listen on " + impl_->setup.address + ":" +
                                         std::to_string(impl_->setup.port) + ": " + ec.message());
  }
  impl_->setup.hosts.port = impl_->acceptor.local_endpoint().port();
  auto& assets = impl_->setup.assets;
  if (std::none_of(assets.begin(), assets.end(), [](const Asset& a) { return a.path == "/favicon.ico"; }))
    assets.push_back(Asset{"/favicon.ico", "image/x-icon", CockpitIcon()});
  cockpit.SetSender([impl = impl_.get()](PageMessage m) { impl->Deliver(std::move(m)); });
}

Server::~Server() { Stop(); }

uint16_t Server::port() const { return impl_->setup.hosts.port; }

void Server::Start() {
  // Comes before the thread because run returns at once when the context has no work.
  impl_->Accept();
  impl_->thread = std::thread([impl = impl_.get()] { impl->ioc.run(); });
}

void Server::Stop() {
  if (impl_->stopped.exchange(true)) return;
  net::post(impl_->ioc, [impl = impl_.get()] {
    beast::error_code ignored;
    impl->acceptor.close(ignored);
    impl->accept_pause.cancel();
    for (auto& [id, weak] : impl->pages) {
      if (auto page = weak.lock()) beast::get_lowest_layer(page->ws).socket().close(ignored);
    }
    impl->ioc.stop();
  });
  if (impl_->thread.joinable()) impl_->thread.join();
}
