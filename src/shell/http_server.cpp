// Beast's texts as std::string_view, so they meet ours without a copy.
#define BOOST_BEAST_USE_STD_STRING_VIEW

#include "shell/http_server.h"

#include <fcntl.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <list>
#include <mutex>
#include <thread>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/read_size.hpp>
#include <boost/beast/http.hpp>

#include "common/ascii_text.h"
#include "platform/memory_trim.h"
#include "shell/request_reader.h"

namespace morvanta {
namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;
using boost::system::error_code;

constexpr int kWorkerThreads = 4;
constexpr std::chrono::milliseconds kAcceptRetry{50};
constexpr std::size_t kMinConnections = 64;
constexpr std::size_t kMaxConnections = 10'000;
// A head arrives in reads of at most this; a body in reads of up to a larger piece.
constexpr std::size_t kHeadRead = 4096;
constexpr std::size_t kBodyRead = 64 * 1024;
// An untrusted answer larger than this is written on the side thread.
constexpr std::size_t kWrittenOnTheSide = 16 * 1024;
// Closed connections' memory is given back at most this often, however many close.
constexpr std::chrono::milliseconds kTrimDelay{200};

// Half the descriptors the process may open: the rest stay for its files, its database and its own clients.
std::size_t connections_for_descriptor_limit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kMaxConnections;
  // A limit of 1024 gives 512, 100 gives 50 and is raised to 64, and 65536 gives 32768 and is
  // lowered to 10000.
  return std::clamp<std::size_t>(limit.rlim_cur / 2, kMinConnections, kMaxConnections);
}

HttpResponse plain(int status, std::string text) {
  HttpResponse r;
  r.status = status;
  r.body = std::move(text);
  return r;
}

using BodyBytes = http::span_body<const char>;

// A stream's head has no length: its body ends when the connection closes.
template <class Body>
void set_head(http::response<Body>& out, const HttpResponse& response, bool keep_alive,
              std::optional<std::size_t> length) {
  out.result(static_cast<unsigned>(response.status));
  out.version(11);
  out.set(http::field::content_type, response.content_type);
  if (length) out.content_length(*length);
  for (const auto& [name, value] : response.headers) out.insert(name, value);
  out.set(http::field::connection, keep_alive ? "keep-alive" : "close");
}

}  // namespace

struct HttpServer::Core : std::enable_shared_from_this<Core> {
  Core(Screen s, Handler h, HttpServerLimits l) : screen(std::move(s)), handler(std::move(h)), limits(l) {
    if (limits.max_connections == 0) limits.max_connections = connections_for_descriptor_limit();
  }

  // Runs `fn` on the network thread; false (and nothing runs) once the server stops.
  template <class Fn>
  bool post(Fn&& fn) {
    // The check and the post are under the lock in which stop sets the flag, so whatever is
    // accepted here is queued ahead of the closing step.
    std::lock_guard lock(mutex);
    if (stopped) return false;
    asio::post(io, std::forward<Fn>(fn));
    return true;
  }

  // Accepts for ever on the network thread; a new connection beyond the limit takes the place of
  // the oldest one without a trusted request, and running out of descriptors waits a moment.
  void accept();
  bool give_way();
  // Gives the heap's free memory back a moment after a connection closed (once for many).
  void trim_soon();
  // Asio keeps the record it makes for each socket, for the sockets to come, in the heap among the
  // connections' own memory, where these records would keep the memory of closed connections from
  // being given back. Made ahead, `count` at a time (as many as there are), they sit together.
  void reserve_socket_records(std::size_t count);

  Screen screen;
  Handler handler;
  HttpServerLimits limits;
  asio::io_context io{1};
  asio::executor_work_guard<asio::io_context::executor_type> work{io.get_executor()};
  tcp::acceptor acceptor{io};
  asio::steady_timer trim_timer{io};
  bool trim_armed = false;
  std::size_t socket_records = 0;
  asio::steady_timer accept_retry{io};
  // Trusted requests' handlers, never on the network thread.
  asio::thread_pool workers{kWorkerThreads};
  std::thread network;
  // Untrusted requests' handlers, the writes of their larger answers and the heap trims, on a
  // thread of their own: however many there are, they never hold up a trusted request.
  asio::io_context side_io{1};
  asio::executor_work_guard<asio::io_context::executor_type> side_work{side_io.get_executor()};
  std::thread side;

  // Owned by the network thread.
  std::list<std::shared_ptr<Connection>> connections;  // oldest first
  std::size_t streams = 0;
  std::size_t held_body_bytes = 0;
  bool closing = false;

  // Shared with the workers and the stream threads.
  std::mutex mutex;
  std::condition_variable stream_ended;
  bool stopped = false;
  // Stream threads are detached and cannot be joined, so stop waits for this count to reach zero.
  int stream_threads = 0;
};

class HttpServer::Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(std::shared_ptr<Core> core, tcp::socket socket)
      : core_(std::move(core)), socket_(std::move(socket)), deadline_(core_->io) {}

  void start(std::list<std::shared_ptr<Connection>>::iterator place) {
    place_ = place;
    error_code ignored;
    socket_.set_option(tcp::no_delay(true), ignored);
    read_request();
  }

  // May give its place to a newer connection: it is not reading, handling or answering a trusted request.
  bool may_give_way() const { return !closed_ && !trusted_; }

  void close() {
    if (closed_) return;
    auto self = shared_from_this();  // the list may hold the last reference
    closed_ = true;
    stream_failed_ = true;
    core_->held_body_bytes -= held_;
    held_ = 0;
    if (phase_ == Phase::Streaming) --core_->streams;
    core_->connections.erase(place_);
    deadline_.cancel();
    error_code ignored;
    socket_.shutdown(tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
    {
      std::lock_guard lock(lent_mutex_);
      if (lent_fd_ >= 0) ::shutdown(lent_fd_, SHUT_RDWR);  // its write on the side ends at once
    }
    std::function<void()> wake;
    {
      std::lock_guard lock(wake_mutex_);
      wake = std::move(wake_);
      peer_closed_ = true;
    }
    if (wake) wake();
    core_->trim_soon();
  }

  // The stream thread's sink: each piece is queued for the network thread to write, up to the
  // stream's backlog; past it the stream is closed.
  class Sink final : public StreamSink {
   public:
    explicit Sink(std::shared_ptr<Connection> connection) : connection_(std::move(connection)) {}
    bool write(std::string_view data) override {
      Connection& c = *connection_;
      if (c.stream_failed_) return false;
      if (c.backlog_bytes_.fetch_add(data.size()) + data.size() > c.core_->limits.max_stream_backlog_bytes) {
        c.stream_failed_ = true;
        c.core_->post([c = connection_] { c->close(); });
        return false;
      }
      if (!c.core_->post([c = connection_, text = std::string(data)]() mutable { c->write_piece(std::move(text)); }))
        c.stream_failed_ = true;
      return !c.stream_failed_;
    }
    void on_close(std::function<void()> wake) override {
      {
        std::lock_guard lock(connection_->wake_mutex_);
        if (!connection_->peer_closed_) {
          connection_->wake_ = std::move(wake);
          return;
        }
      }
      wake();
    }

   private:
    std::shared_ptr<Connection> connection_;
  };

 private:
  enum class Phase { Header, Body, Handling, Writing, Streaming };

  // One timer serves every phase. When it expires it cancels the socket's operations, and
  // timed_out_ tells their callbacks why they failed. An expiry may already be queued when the
  // timer is set again: if wait 3 arrives after wait 4 was armed, the numbers differ and it is
  // ignored.
  void arm(std::chrono::milliseconds time) {
    timed_out_ = false;
    deadline_.expires_after(time);
    deadline_.async_wait([self = shared_from_this(), armed = ++armed_](error_code ec) {
      if (ec || self->closed_ || armed != self->armed_) return;
      self->timed_out_ = true;
      error_code ignored;
      self->socket_.cancel(ignored);
    });
  }

  void read_request() {
    if (core_->closing) return close();
    phase_ = Phase::Header;
    trusted_ = false;
    if (buffer_.size() == 0) buffer_.shrink_to_fit();  // an idle connection holds no buffer
    reader_.emplace(core_->limits.max_header_bytes);
    arm(core_->limits.header_time);
    take_arrived();
  }

  // Hands what has arrived to the reader, and reads on while it wants more.
  void take_arrived() {
    const auto arrived = buffer_.data();
    buffer_.consume(reader_->feed(std::string_view(static_cast<const char*>(arrived.data()), arrived.size())));
    switch (reader_->state()) {
      case RequestReader::State::Refused:
        return refuse(reader_->refusal().status, reader_->refusal().text);
      case RequestReader::State::Head:
        return read_more(kHeadRead);
      case RequestReader::State::Body:
        if (phase_ == Phase::Header) return on_header();
        return read_more(kBodyRead);
      case RequestReader::State::Done:
        if (phase_ == Phase::Header) return on_header();
        return handle();
    }
  }

  void read_more(std::size_t most) {
    socket_.async_read_some(buffer_.prepare(boost::beast::read_size(buffer_, most)),
                            [self = shared_from_this()](error_code ec, std::size_t n) {
                              if (self->closed_) return;
                              self->buffer_.commit(n);
                              if (!ec) return self->take_arrived();
                              if (!self->timed_out_) return self->close();
                              if (self->phase_ == Phase::Body) return self->refuse(408, "request body took too long");
                              // A connection that sent nothing of a request just ends.
                              if (self->buffer_.size() > 0 || self->reader_->got_some())
                                return self->refuse(408, "request header took too long");
                              self->close();
                            });
  }

  void on_header() {
    const HttpRequest& request = reader_->request();
    keep_alive_ = reader_->keep_alive();
    Screening screened = core_->screen(request);
    if (screened.refusal) return answer_and_close(std::move(*screened.refusal));
    if (auto refused = reader_->body_refusal(core_->limits.max_body_bytes))
      return refuse(refused->status, std::move(refused->text));
    const std::uint64_t length = reader_->body_length();
    if (core_->held_body_bytes + length > core_->limits.max_held_body_bytes)
      return refuse(503, "too many large calls at once");
    trusted_ = screened.trusted;
    held_ = static_cast<std::size_t>(length);
    core_->held_body_bytes += held_;

    if (reader_->state() == RequestReader::State::Done) return handle();
    phase_ = Phase::Body;
    arm(core_->limits.body_time);
    if (equals_ascii_nocase(request.header("Expect"), "100-continue") && buffer_.size() < length) {
      static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
      asio::async_write(socket_, asio::buffer(kContinue), [self = shared_from_this()](error_code ec, std::size_t) {
        if (ec || self->closed_) return self->close();
        self->take_arrived();
      });
      return;
    }
    take_arrived();
  }

  void handle() {
    deadline_.cancel();
    phase_ = Phase::Handling;
    HttpRequest request = reader_->take();
    reader_.reset();
    auto run = [this](auto&& fn) {
      if (trusted_) {
        asio::post(core_->workers, std::forward<decltype(fn)>(fn));
      } else {
        asio::post(core_->side_io, std::forward<decltype(fn)>(fn));
      }
    };
    run([self = shared_from_this(), request = std::move(request), serial = ++serial_]() mutable {
      Reply reply = [self, serial](HttpResponse response) {
        self->core_->post(
            [self, serial, response = std::move(response)]() mutable { self->answer(serial, std::move(response)); });
      };
      try {
        self->core_->handler(std::move(request), std::move(reply));
      } catch (const std::exception& e) {
        self->core_->post([self, serial, what = std::string(e.what())] {
          self->answer(serial, plain(500, "internal error: " + what));
        });
      }
    });
  }

  // Only the first answer to the request being handled counts.
  void answer(std::uint64_t serial, HttpResponse response) {
    // A late second answer to request 1 that arrives while request 2 is being handled carries 1
    // against 2 and is dropped.
    if (closed_ || phase_ != Phase::Handling || serial != serial_) return;
    if (response.stream) return open_stream(std::move(response));
    write(std::move(response), keep_alive_ && !core_->closing);
  }

  void refuse(int status, std::string text) { answer_and_close(plain(status, std::move(text))); }

  void answer_and_close(HttpResponse response) {
    reader_.reset();
    write(std::move(response), false);
  }

  // The whole answer in one message, header and body in one write, and Nagle is off besides.
  void write(HttpResponse response, bool keep_alive) {
    phase_ = Phase::Writing;
    owned_body_ = std::move(response.body);
    const std::string_view body = response.shared_body.value_or(owned_body_);
    out_.emplace();
    set_head(*out_, response, keep_alive, body.size());
    out_->body() = BodyBytes::value_type(body.data(), body.size());
    if (!trusted_ && body.size() > kWrittenOnTheSide) return write_on_the_side(keep_alive);
    arm(core_->limits.write_time);
    http::async_write(socket_, *out_, [self = shared_from_this(), keep_alive](error_code ec, std::size_t) {
      self->written(!ec && keep_alive);
    });
  }

  // Lends the socket to the side thread for the write, which hands it back when done.
  void write_on_the_side(bool keep_alive) {
    error_code ec;
    const int fd = socket_.release(ec);
    if (ec) return close();
    {
      std::lock_guard lock(lent_mutex_);
      lent_fd_ = fd;
    }
    asio::post(core_->side_io, [self = shared_from_this(), fd, keep_alive] {
      auto socket = std::make_shared<tcp::socket>(self->core_->side_io);
      auto deadline = std::make_shared<asio::steady_timer>(self->core_->side_io, self->core_->limits.write_time);
      error_code ec;
      socket->assign(tcp::v4(), fd, ec);
      if (ec) return self->hand_back(false);
      deadline->async_wait([socket](error_code ec) {
        if (!ec) socket->cancel(ec);
      });
      http::async_write(*socket, *self->out_, [self, socket, deadline, keep_alive](error_code ec, std::size_t) {
        deadline->cancel();
        socket->release(ec);
        self->hand_back(!ec && keep_alive);
      });
    });
  }

  // On the side thread: the socket goes back to the network thread, or is closed once the server has stopped.
  void hand_back(bool keep_alive) {
    if (core_->post([self = shared_from_this(), keep_alive] { self->handed_back(keep_alive); })) return;
    std::lock_guard lock(lent_mutex_);
    ::close(std::exchange(lent_fd_, -1));
  }

  void handed_back(bool keep_alive) {
    int fd = -1;
    {
      std::lock_guard lock(lent_mutex_);
      fd = std::exchange(lent_fd_, -1);
    }
    error_code ec;
    socket_.assign(tcp::v4(), fd, ec);
    if (ec) {
      ::close(fd);
      return close();
    }
    if (closed_) {
      socket_.close(ec);
      return;
    }
    written(keep_alive);
  }

  void written(bool keep_alive) {
    if (closed_) return;
    const std::size_t handled = held_ + owned_body_.size();
    out_.reset();
    std::string().swap(owned_body_);
    core_->held_body_bytes -= held_;
    held_ = 0;
    asio::post(core_->side_io, [handled] { platform::trim_after(handled); });
    if (keep_alive) return read_request();
    close();
  }

  void open_stream(HttpResponse response) {
    if (core_->streams >= core_->limits.max_streams) return refuse(503, "too many open streams");
    ++core_->streams;
    phase_ = Phase::Streaming;
    core_->held_body_bytes -= held_;
    held_ = 0;
    auto head = std::make_shared<http::response<http::empty_body>>();
    set_head(*head, response, false, std::nullopt);
    auto serializer = std::make_shared<http::response_serializer<http::empty_body>>(*head);
    arm(core_->limits.write_time);
    http::async_write_header(socket_, *serializer,
                             [self = shared_from_this(), head, serializer, stream = std::move(response.stream)](
                                 error_code ec, std::size_t) mutable {
                               self->deadline_.cancel();
                               if (ec || self->closed_) return self->close();
                               self->watch_peer();
                               self->run_stream(std::move(stream));
                             });
  }

  // A stream's peer sends nothing more; reading at once sees it close.
  void watch_peer() {
    // Bytes that do arrive are discarded. When a piece takes too long to write, the timer's cancel
    // ends this read as well, which closes the connection.
    socket_.async_read_some(asio::buffer(peer_bytes_), [self = shared_from_this()](error_code ec, std::size_t) {
      if (self->closed_) return;
      if (ec) return self->close();
      self->watch_peer();
    });
  }

  void run_stream(std::function<void(StreamSink&)> stream) {
    {
      std::lock_guard lock(core_->mutex);
      // Counted before the thread starts, and on the network thread, which stop joins before it
      // waits for the count. So no stream can start unseen.
      ++core_->stream_threads;
    }
    std::thread([self = shared_from_this(), stream = std::move(stream)]() mutable {
      // Held separately because the connection is let go before the count is lowered, and the lock
      // below still needs the core.
      std::shared_ptr<Core> core = self->core_;
      {
        Sink sink(self);
        stream(sink);
        // Destroys what the stream captured before the thread is counted as ended, so none of it
        // outlives stop.
        stream = nullptr;
      }
      core->post([self] { self->close(); });
      self.reset();
      std::lock_guard lock(core->mutex);
      --core->stream_threads;
      core->stream_ended.notify_all();
    }).detach();
  }

  void write_piece(std::string text) {
    if (closed_) return;
    pieces_.push_back(std::move(text));
    if (pieces_.size() == 1) write_next_piece();
  }

  void write_next_piece() {
    arm(core_->limits.write_time);
    asio::async_write(socket_, asio::buffer(pieces_.front()), [self = shared_from_this()](error_code ec, std::size_t) {
      if (self->closed_) return;
      self->deadline_.cancel();
      self->backlog_bytes_ -= self->pieces_.front().size();
      self->pieces_.pop_front();
      if (ec) return self->close();
      if (!self->pieces_.empty()) self->write_next_piece();
    });
  }

  std::shared_ptr<Core> core_;
  tcp::socket socket_;
  asio::steady_timer deadline_;
  std::list<std::shared_ptr<Connection>>::iterator place_;
  Phase phase_ = Phase::Header;
  bool closed_ = false;
  bool timed_out_ = false;
  bool trusted_ = false;      // the request being read, handled or answered was screened as trusted
  std::uint64_t armed_ = 0;   // the deadline set last
  std::uint64_t serial_ = 0;  // the request being handled
  bool keep_alive_ = false;
  std::size_t held_ = 0;  // this request's share of the bodies held at once
  boost::beast::flat_buffer buffer_;
  std::optional<RequestReader> reader_;
  std::string owned_body_;  // the answer being written, unless it sends shared bytes
  std::optional<http::response<BodyBytes>> out_;
  std::deque<std::string> pieces_;  // a stream's pieces waiting to be written
  char peer_bytes_[512];

  // Shared with the stream thread.
  std::atomic<std::size_t> backlog_bytes_{0};
  std::atomic<bool> stream_failed_{false};
  // Shared with the side thread: the socket while it is lent there for a write.
  std::mutex lent_mutex_;
  int lent_fd_ = -1;
  // Guards the two fields below, which the network thread and the stream's thread both use.
  std::mutex wake_mutex_;
  std::function<void()> wake_;
  bool peer_closed_ = false;
};

HttpServer::HttpServer(Screen screen, Handler handler, HttpServerLimits limits)
    : core_(std::make_shared<Core>(std::move(screen), std::move(handler), limits)) {}

HttpServer::~HttpServer() { stop(); }

void HttpServer::Core::accept() {
  acceptor.async_accept(io, [self = shared_from_this()](error_code ec, tcp::socket socket) {
    if (self->closing || ec == asio::error::operation_aborted) return;
    if (ec) {
      self->give_way();
      self->accept_retry.expires_after(kAcceptRetry);
      self->accept_retry.async_wait([self](error_code wait) {
        if (!wait) self->accept();
      });
      return;
    }
    if (self->connections.size() >= self->limits.max_connections && !self->give_way()) {
      static constexpr std::string_view kBusy =
          "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
      error_code ignored;
      socket.non_blocking(true, ignored);
      socket.write_some(asio::buffer(kBusy), ignored);
    } else {
      if (self->connections.size() >= self->socket_records) self->reserve_socket_records(self->connections.size());
      auto connection = std::make_shared<Connection>(self, std::move(socket));
      connection->start(self->connections.insert(self->connections.end(), connection));
    }
    self->accept();
  });
}

bool HttpServer::Core::give_way() {
  auto oldest =
      std::find_if(connections.begin(), connections.end(), [](const auto& c) { return c->may_give_way(); });
  if (oldest == connections.end()) return false;
  std::shared_ptr<Connection> leaving = *oldest;
  leaving->close();
  return true;
}


void HttpServer::Core::reserve_socket_records(std::size_t count) {
  // A record is made only for a descriptor open beside all the others; no more than there are places.
  const std::size_t wanted = std::min(socket_records + count, limits.max_connections);
  if (wanted <= connections.size()) return;
  const int model = ::eventfd(0, EFD_CLOEXEC);
  if (model < 0) return;
  std::vector<asio::posix::stream_descriptor> held;
  held.reserve(wanted - connections.size());
  while (connections.size() + held.size() < wanted) {
    const int fd = ::fcntl(model, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) break;
    error_code failed;
    held.emplace_back(io).assign(fd, failed);
    if (failed) ::close(fd);
  }
  ::close(model);
  socket_records = connections.size() + held.size();
}

void HttpServer::Core::trim_soon() {
  if (trim_armed || closing) return;
  trim_armed = true;
  trim_timer.expires_after(kTrimDelay);
  trim_timer.async_wait([self = shared_from_this()](error_code ec) {
    self->trim_armed = false;
    if (!ec) asio::post(self->side_io, [] { platform::trim_working_set(); });
  });
}

tl::expected<int, std::string> HttpServer::listen(int port) {
  const tcp::endpoint at(asio::ip::address_v4::loopback(), static_cast<unsigned short>(port));
  error_code ec;
  auto& acceptor = core_->acceptor;
  acceptor.open(at.protocol(), ec);
  if (!ec) acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
  if (!ec) acceptor.bind(at, ec);
  if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    error_code ignored;
    acceptor.close(ignored);
    if (ec == asio::error::address_in_use) return tl::unexpected("port " + std::to_string(port) + " is already in use");
    return tl::unexpected("cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + ec.message());
  }
  const int bound = acceptor.local_endpoint().port();
  core_->reserve_socket_records(kMinConnections);
  core_->accept();
  core_->network = std::thread([core = core_.get()] { core->io.run(); });
  core_->side = std::thread([core = core_.get()] { core->side_io.run(); });
  return bound;
}

void HttpServer::stop() {
  auto& core = *core_;
  {
    std::lock_guard lock(core.mutex);
    if (core.stopped) return;
    core.stopped = true;
  }
  asio::post(core.io, [&core] {
    core.closing = true;
    error_code ignored;
    core.acceptor.close(ignored);
    core.accept_retry.cancel();
    core.trim_timer.cancel();
    while (!core.connections.empty()) {
      std::shared_ptr<Connection> leaving = core.connections.front();
      leaving->close();
    }
  });
  core.work.reset();
  if (core.network.joinable()) core.network.join();
  {
    std::unique_lock lock(core.mutex);
    core.stream_ended.wait(lock, [&] { return core.stream_threads == 0; });
  }
  core.workers.join();
  core.side_work.reset();
  if (core.side.joinable()) core.side.join();
}

}  // namespace morvanta
