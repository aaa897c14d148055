// The only source that includes Boost.Beast (it compiles slowly).
#include "host/serve/server.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <atomic>
#include <charconv>
#include <deque>
#include <iostream>
#include <map>
#include <thread>

#include "host/errors.h"
#include "host/serve/cockpit.h"

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {
constexpr auto kIdleTimeout = std::chrono::seconds(30);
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
  res.prepare_payload();
  return res;
}

Response Plain(const Request& req, http::status status, const std::string& message) {
  return MakeResponse(req, status, "text/plain; charset=utf-8", message + "\n");
}
}  // namespace

struct PageSession;

struct Server::Impl {
  Impl(Cockpit& c, ServerSetup s) : cockpit(c), setup(std::move(s)) {}
  Cockpit& cockpit;
  ServerSetup setup;
  // Declared before the I/O context: the sessions it still holds when it
  // goes count themselves out of these.
  int connections = 0;
  int next_page = 1;
  std::atomic<bool> stopped{false};
  std::map<int, std::weak_ptr<PageSession>> pages;
  net::io_context ioc{1};
  tcp::acceptor acceptor{ioc};
  std::thread thread;

  void Accept();
  void Deliver(PageMessage message);
};

// ---- one page's WebSocket --------------------------------------------------------

struct PageSession : std::enable_shared_from_this<PageSession> {
  PageSession(Server::Impl& s, tcp::socket&& socket, int page) : server(s), ws(std::move(socket)), id(page) {
    ++server.connections;
  }
  ~PageSession() { --server.connections; }

  Server::Impl& server;
  websocket::stream<beast::tcp_stream> ws;
  int id;
  beast::flat_buffer buffer;
  std::deque<PageMessage> queue;
  size_t queued_bytes = 0;
  int queued_frames = 0;
  bool writing = false;
  bool greeted = false;   // the cockpit's hello was sent: messages may follow
  bool behind = false;    // frames were dropped: waiting for every window whole
  bool asked_whole = false;
  bool closed = false;

  void Start(Request req) {
    beast::get_lowest_layer(ws).expires_never();
    // Pings find a page whose network went away; it reconnects by itself.
    auto timeout = websocket::stream_base::timeout::suggested(beast::role_type::server);
    timeout.idle_timeout = std::chrono::seconds(20);
    timeout.keep_alive_pings = true;
    ws.set_option(timeout);
    ws.read_message_max(kMaxPageMessage);
    ws.async_accept(req, [self = shared_from_this()](beast::error_code ec) {
      if (ec) return;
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
      if (self->ws.got_text()) self->server.cockpit.PageLine(self->id, beast::buffers_to_string(self->buffer.data()));
      self->buffer.consume(self->buffer.size());
      self->Read();
    });
  }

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
    if (m.hello) greeted = true;
    if (!greeted) return;
    if (m.full) {
      behind = false;
      asked_whole = false;
    } else if (m.frame) {
      if (behind) return;
      if (queued_frames >= 2) {
        // Falling behind: drop the frames not yet on their way, and ask for
        // every window whole once the one being written is gone.
        behind = true;
        for (auto it = queue.begin() + (writing ? 1 : 0); it != queue.end();) {
          if (it->frame) {
            queued_bytes -= it->data->size();
            --queued_frames;
            it = queue.erase(it);
          } else {
            ++it;
          }
        }
        AskWhole();
        return;
      }
    }
    if (queued_bytes + m.data->size() > kMaxQueuedBytes) {
      Close();
      return;
    }
    queued_bytes += m.data->size();
    if (m.frame) ++queued_frames;
    queue.push_back(std::move(m));
    Write();
  }

  void AskWhole() {
    if (behind && !asked_whole && queued_frames == 0) {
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
      if (sent.frame) --self->queued_frames;
      self->queue.pop_front();
      if (ec) {
        self->Close();
        return;
      }
      self->AskWhole();
      self->Write();
    });
  }
};

// ---- HTTP --------------------------------------------------------------------------

struct HttpSession : std::enable_shared_from_this<HttpSession> {
  HttpSession(Server::Impl& s, tcp::socket&& socket) : server(s), stream(std::move(socket)) { ++server.connections; }
  ~HttpSession() { --server.connections; }

  Server::Impl& server;
  beast::tcp_stream stream;
  beast::flat_buffer buffer{kMaxRequestHeader + kMaxRequestBody};
  std::optional<http::request_parser<http::string_body>> parser;

  void Read() {
    parser.emplace();
    parser->header_limit(kMaxRequestHeader);
    parser->body_limit(kMaxRequestBody);
    stream.expires_after(kIdleTimeout);
    http::async_read(stream, buffer, *parser, [self = shared_from_this()](beast::error_code ec, size_t) {
      self->OnRead(ec);
    });
  }

  void OnRead(beast::error_code ec) {
    if (ec == http::error::end_of_stream || ec == net::error::operation_aborted || ec == beast::error::timeout ||
        ec == net::error::connection_reset || ec == net::error::eof) {
      Shut();
      return;
    }
    if (ec) {
      // A malformed request: a 4xx, and the connection ends; nothing
      // reaches the cockpit.
      Request bare;
      bare.version(11);
      bare.keep_alive(false);
      const bool big = ec == http::error::body_limit || ec == http::error::header_limit ||
                       ec == http::error::buffer_overflow;
      Send(Plain(bare, big ? http::status::payload_too_large : http::status::bad_request,
                 big ? "the request is too large" : "malformed request: " + ec.message()));
      return;
    }
    Handle(parser->release());
  }

  void Handle(Request req) {
    const std::string target(req.target());
    const std::string host(req[http::field::host]);
    const auto origin_field = req.find(http::field::origin);
    const std::optional<std::string_view> origin =
        origin_field != req.end() ? std::optional<std::string_view>(origin_field->value()) : std::nullopt;
    if (host.empty() || !HostAllowed(host, server.setup.hosts)) {
      Send(Plain(req, http::status::forbidden, "refused: the Host is not this server's"));
      return;
    }
    if (!OriginAllowed(origin, host)) {
      Send(Plain(req, http::status::forbidden, "refused: a page of another origin"));
      return;
    }
    const std::string path(TargetPath(target));
    bool set_cookie = false;
    if (!server.setup.token.empty()) {
      const std::optional<std::string> given = QueryParameter(target, "token");
      const std::optional<std::string> cookie = CookieValue(req[http::field::cookie], kTokenCookie);
      std::string bearer(req[http::field::authorization]);
      bearer = bearer.starts_with("Bearer ") ? bearer.substr(7) : std::string();
      const bool ok = (given && TokenMatches(*given, server.setup.token)) ||
                      (cookie && TokenMatches(*cookie, server.setup.token)) || TokenMatches(bearer, server.setup.token);
      if (!ok) {
        Send(Plain(req, http::status::unauthorized, "refused: the access token is missing or wrong (open the URL serve printed)"));
        return;
      }
      set_cookie = given.has_value();
    }

    if (websocket::is_upgrade(req)) {
      if (path != "/ws") {
        Send(Plain(req, http::status::not_found, "no WebSocket here; the page's is /ws"));
        return;
      }
      if (static_cast<int>(server.pages.size()) >= kMaxPages) {
        Send(Plain(req, http::status::service_unavailable, "too many pages are open"));
        return;
      }
      stream.expires_never();
      auto page = std::make_shared<PageSession>(server, stream.release_socket(), server.next_page++);
      page->Start(std::move(req));
      return;
    }

    const auto method = req.method();
    auto allow = [&](http::verb wanted) {
      if (method == wanted) return true;
      Response res = Plain(req, http::status::method_not_allowed, "use " + std::string(http::to_string(wanted)));
      res.set(http::field::allow, http::to_string(wanted));
      Send(std::move(res));
      return false;
    };
    auto self = shared_from_this();
    const unsigned version = req.version();
    const bool keep_alive = req.keep_alive();
    auto reply = [self, version, keep_alive](ApiReply answer) {
      net::post(self->server.ioc, [self, version, keep_alive, answer = std::move(answer)]() mutable {
        Request like;
        like.version(version);
        like.keep_alive(keep_alive);
        self->Send(MakeResponse(like, static_cast<http::status>(answer.status), answer.type, std::move(answer.body)));
      });
    };

    if (path == "/api/state") {
      if (allow(http::verb::get)) server.cockpit.ApiState(reply);
    } else if (path == "/api/command" || path == "/api/control") {
      if (!allow(http::verb::post)) return;
      std::string line = req.body();
      if (!line.empty() && line.back() == '\n') line.pop_back();
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.find_first_of("\r\n") != std::string::npos || line.find('\0') != std::string::npos) {
        Send(Plain(req, http::status::bad_request, "expected one line"));
        return;
      }
      if (path == "/api/command") server.cockpit.ApiCommand(std::move(line), reply);
      else server.cockpit.ApiControl(std::move(line), reply);
    } else if (path.starts_with("/api/window/") && path.ends_with(".png")) {
      if (!allow(http::verb::get)) return;
      const std::string number = path.substr(12, path.size() - 12 - 4);
      int window = -1;
      const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), window);
      if (number.empty() || error != std::errc() || end != number.data() + number.size()) {
        Send(Plain(req, http::status::not_found, "expected /api/window/<n>.png with a window number"));
        return;
      }
      server.cockpit.ApiWindow(window, reply);
    } else {
      if (const Asset* found = FindAsset(server.setup.assets, path)) {
        const Asset& asset = *found;
        if (!allow(http::verb::get)) return;
        Response res = MakeResponse(req, http::status::ok, asset.type, asset.body);
        if (set_cookie)
          res.set(http::field::set_cookie,
                  std::string(kTokenCookie) + "=" + server.setup.token + "; Path=/; HttpOnly; SameSite=Strict");
        Send(std::move(res));
        return;
      }
      Send(Plain(req, http::status::not_found, "not found"));
    }
  }

  void Send(Response res) {
    auto shared = std::make_shared<Response>(std::move(res));
    stream.expires_after(kIdleTimeout);
    http::async_write(stream, *shared, [self = shared_from_this(), shared](beast::error_code ec, size_t) {
      if (ec || !shared->keep_alive()) {
        self->Shut();
        return;
      }
      self->Read();
    });
  }

  void Shut() {
    beast::error_code ignored;
    stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
  }
};

// ---- the server ------------------------------------------------------------------------

void Server::Impl::Accept() {
  acceptor.async_accept(net::make_strand(ioc), [this](beast::error_code ec, tcp::socket socket) {
    if (ec) {
      if (!stopped) Accept();
      return;
    }
    if (connections >= kMaxConnections) {
      beast::error_code ignored;
      socket.shutdown(tcp::socket::shutdown_both, ignored);
      socket.close(ignored);
    } else {
      // Frames and answers are small writes: without this the system holds
      // them back for an acknowledgement, some 40 ms.
      beast::error_code ignored;
      socket.set_option(tcp::no_delay(true), ignored);
      std::make_shared<HttpSession>(*this, std::move(socket))->Read();
    }
    Accept();
  });
}

void Server::Impl::Deliver(PageMessage message) {
  net::post(ioc, [this, message = std::move(message)]() mutable {
    if (message.client != kAllPages) {
      auto it = pages.find(message.client);
      if (it == pages.end()) return;
      if (auto page = it->second.lock()) page->Deliver(std::move(message));
      return;
    }
    std::vector<std::shared_ptr<PageSession>> all;
    for (auto& [id, weak] : pages) {
      if (auto page = weak.lock()) all.push_back(page);
    }
    for (auto& page : all) page->Deliver(message);
  });
}

Server::Server(Cockpit& cockpit, ServerSetup setup) : impl_(std::make_unique<Impl>(cockpit, std::move(setup))) {
  beast::error_code ec;
  const auto address = net::ip::make_address(impl_->setup.address, ec);
  if (ec) throw UserError("varn-panel", 0, "expected an IP address after --listen, found \"" + impl_->setup.address + "\"");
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
  cockpit.SetSender([impl = impl_.get()](PageMessage m) { impl->Deliver(std::move(m)); });
}

Server::~Server() { Stop(); }

uint16_t Server::port() const { return impl_->setup.hosts.port; }

void Server::Start() {
  impl_->Accept();
  impl_->thread = std::thread([impl = impl_.get()] { impl->ioc.run(); });
}

void Server::Stop() {
  if (impl_->stopped.exchange(true)) return;
  net::post(impl_->ioc, [impl = impl_.get()] {
    beast::error_code ignored;
    impl->acceptor.close(ignored);
    for (auto& [id, weak] : impl->pages) {
      if (auto page = weak.lock()) beast::get_lowest_layer(page->ws).socket().close(ignored);
    }
    impl->ioc.stop();
  });
  if (impl_->thread.joinable()) impl_->thread.join();
}
