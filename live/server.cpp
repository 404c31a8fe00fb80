// The live page's server on libmicrohttpd, driven by a loop of our own in
// one thread (libmicrohttpd's "external" epoll mode): every callback runs
// on that thread, so the clients' records need no lock. A stream client
// with nothing new to send is suspended, and the loop resumes it when the
// session has handed over a newer snapshot (looking every kTickMs).
#include "live/server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <microhttpd.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <new>

#include "live/page.h"

namespace {

// libmicrohttpd's own limit on connections: beyond LIVE_CLIENTS requests
// at once a client still gets its 503; beyond this one it is refused.
const unsigned kConnectionLimit = 64;
// A connection that moves no byte for this long is closed: an idle one,
// or a client that stopped reading once the buffers between are full.
const unsigned kConnectionTimeoutS = 5;
// Each connection's memory: the request line and headers must fit in it
// (longer ones are answered 414 or 431 by libmicrohttpd).
const size_t kConnectionMemory = 16 * 1024;
// What the kernel holds for a client that does not read.
const int kSendBuffer = 32 * 1024;
// One snapshot at most this often per client; a comment line when nothing
// was sent for kKeepAliveMs (also to find clients gone while suspended).
const long long kEventEveryMs = 100;
const long long kKeepAliveMs = 2000;
// How long a request for the report waits for the session to build it.
const long long kReportWaitMs = 3000;
// The loop's look at the board while a client is suspended.
const int kTickMs = 20;
// The thread's nice: well behind the session's.
const int kNice = 10;

enum Path { P_Page, P_State, P_Events, P_ReportJson, P_ReportHtml, P_None };

struct Route {
  const char* path;
  Path what;
};
const Route kRoutes[] = {{"/", P_Page},
                         {"/state.json", P_State},
                         {"/events", P_Events},
                         {"/report.json", P_ReportJson},
                         {"/report.html", P_ReportHtml}};

const char kJsonType[] = "application/json";
const char kHtmlType[] = "text/html; charset=utf-8";
const char kTextType[] = "text/plain; charset=utf-8";
const char kEventType[] = "text/event-stream";
const char kReportPolicy[] =
    "default-src 'none'; style-src 'unsafe-inline'; img-src data:; base-uri 'none'; form-action 'none'; "
    "frame-ancestors 'none'";
const char kDataPolicy[] = "default-src 'none'; frame-ancestors 'none'";

struct Client {
  bool used;
  LiveServer* server;
  MHD_Connection* connection;
  Path path;
  bool head;
  bool suspended;
  // A stream: what it was sent, and when.
  bool greeted;
  unsigned long long sent_sequence;
  long long sent_ms, written_ms;
  char pending[LIVE_JSON_MAX + 64];
  size_t pending_length, pending_offset;
  // A request for the report waiting for a newer one than wait_after.
  bool waited;
  unsigned long long wait_after;
  long long wait_until;
};

// A request answered without a client's record (refused, or not found).
char kAnswered;

}  // namespace

struct LiveServer {
  LiveBoard* board;
  MHD_Daemon* daemon;
  pthread_t thread;
  int wake_fd;
  std::atomic<bool> stopping;
  int port;
  bool loopback;
  char listen_name[80];  // the host part of the address, as a URL writes it
  // The thread's own: the newest snapshot's text, and the clients.
  unsigned long long state_sequence;
  char state_json[LIVE_JSON_MAX];
  size_t state_length;
  Client clients[LIVE_CLIENTS];
  MHD_Response* not_found;
  MHD_Response* not_allowed;
  MHD_Response* busy;
  MHD_Response* wrong_host;
};

namespace {

void AddCommonHeaders(MHD_Response* r, const char* type, const char* policy) {
  MHD_add_response_header(r, MHD_HTTP_HEADER_CONTENT_TYPE, type);
  MHD_add_response_header(r, MHD_HTTP_HEADER_CACHE_CONTROL, "no-store");
  MHD_add_response_header(r, "X-Content-Type-Options", "nosniff");
  MHD_add_response_header(r, "Referrer-Policy", "no-referrer");
  if (policy != nullptr) MHD_add_response_header(r, "Content-Security-Policy", policy);
}

MHD_Response* FixedResponse(const char* text, bool close) {
  MHD_Response* r = MHD_create_response_from_buffer(strlen(text), const_cast<char*>(text), MHD_RESPMEM_PERSISTENT);
  if (r == nullptr) return nullptr;
  AddCommonHeaders(r, kTextType, kDataPolicy);
  if (close) MHD_add_response_header(r, MHD_HTTP_HEADER_CONNECTION, "close");
  return r;
}

MHD_Result Queue(MHD_Connection* connection, unsigned status, MHD_Response* response) {
  if (response == nullptr) return MHD_NO;
  return MHD_queue_response(connection, status, response);
}

// Queues a response made for this request, and lets it go once sent.
MHD_Result QueueOnce(MHD_Connection* connection, unsigned status, MHD_Response* response) {
  MHD_Result queued = Queue(connection, status, response);
  if (response != nullptr) MHD_destroy_response(response);
  return queued;
}

// The session's newest snapshot, written as text once per snapshot.
void TakeSnapshot(LiveServer* s) {
  if (!s->board->snapshots.Take()) return;
  const LiveSnapshot& snapshot = s->board->snapshots.Front();
  if (snapshot.sequence == 0) return;
  size_t length = WriteLiveSnapshotJson(snapshot, s->state_json, sizeof s->state_json);
  if (length == 0) return;
  s->state_length = length;
  s->state_sequence = snapshot.sequence;
}

// A Host header that names this server. A page of another site that
// resolves its own name to this machine (DNS rebinding) sends its own name
// and is refused; a server listening beyond loopback takes any name.
bool HostAllowed(const LiveServer* s, MHD_Connection* connection) {
  if (!s->loopback) return true;
  const char* host = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_HOST);
  if (host == nullptr) return true;  // HTTP/1.0; libmicrohttpd refuses HTTP/1.1 without one
  const char* name = host;
  size_t name_length;
  const char* rest;
  if (host[0] == '[') {
    const char* end = strchr(host, ']');
    if (end == nullptr) return false;
    name = host + 1;
    name_length = (size_t)(end - name);
    rest = end + 1;
  } else {
    const char* colon = strchr(host, ':');
    name_length = colon != nullptr ? (size_t)(colon - host) : strlen(host);
    rest = host + name_length;
  }
  if (rest[0] == ':') {
    char* end = nullptr;
    long port = strtol(rest + 1, &end, 10);
    if (end == rest + 1 || *end != '\0' || port != s->port) return false;
  } else if (rest[0] != '\0' || s->port != 80) {
    return false;
  }
  static const char* const kNames[] = {"localhost", "127.0.0.1", "::1"};
  for (const char* known : kNames)
    if (strlen(known) == name_length && strncasecmp(name, known, name_length) == 0) return true;
  return strlen(s->listen_name) == name_length && strncasecmp(name, s->listen_name, name_length) == 0;
}

Client* Admit(LiveServer* s, MHD_Connection* connection, Path path, bool head) {
  for (Client& c : s->clients) {
    if (c.used) continue;
    memset(&c, 0, sizeof c);
    c.used = true;
    c.server = s;
    c.connection = connection;
    c.path = path;
    c.head = head;
    return &c;
  }
  return nullptr;
}

// ---- the page ----

// 128 bits from the kernel, as 32 hex digits.
bool MakeNonce(char nonce[33]) {
  unsigned char bytes[16];
  if (getrandom(bytes, sizeof bytes, 0) != (ssize_t)sizeof bytes) return false;
  for (int i = 0; i < 16; i++) snprintf(nonce + 2 * i, 3, "%02x", bytes[i]);
  return true;
}

MHD_Result ServePage(MHD_Connection* connection) {
  char nonce[33];
  if (!MakeNonce(nonce)) return MHD_NO;
  static const char kMark[] = "{{nonce}}";
  const size_t mark = sizeof kMark - 1;
  size_t marks = 0;
  for (const char* p = strstr(kLivePage, kMark); p != nullptr; p = strstr(p + mark, kMark)) marks++;
  size_t size = kLivePageLength + marks * 32;
  char* page = static_cast<char*>(malloc(size + 1));
  if (page == nullptr) return MHD_NO;
  size_t n = 0;
  const char* from = kLivePage;
  for (const char* p = strstr(from, kMark); p != nullptr; p = strstr(from, kMark)) {
    memcpy(page + n, from, (size_t)(p - from));
    n += (size_t)(p - from);
    memcpy(page + n, nonce, 32);
    n += 32;
    from = p + mark;
  }
  size_t tail = kLivePageLength - (size_t)(from - kLivePage);
  memcpy(page + n, from, tail);
  n += tail;
  MHD_Response* r = MHD_create_response_from_buffer(n, page, MHD_RESPMEM_MUST_FREE);
  if (r == nullptr) {
    free(page);
    return MHD_NO;
  }
  char policy[400];
  snprintf(policy, sizeof policy,
           "default-src 'none'; script-src 'nonce-%s'; style-src 'nonce-%s'; connect-src 'self'; base-uri 'none'; "
           "form-action 'none'; frame-ancestors 'none'",
           nonce, nonce);
  AddCommonHeaders(r, kHtmlType, policy);
  return QueueOnce(connection, MHD_HTTP_OK, r);
}

MHD_Result ServeState(LiveServer* s, MHD_Connection* connection) {
  TakeSnapshot(s);
  if (s->state_length == 0) return Queue(connection, MHD_HTTP_SERVICE_UNAVAILABLE, s->busy);
  MHD_Response* r = MHD_create_response_from_buffer(s->state_length, s->state_json, MHD_RESPMEM_MUST_COPY);
  if (r == nullptr) return MHD_NO;
  AddCommonHeaders(r, kJsonType, kDataPolicy);
  return QueueOnce(connection, MHD_HTTP_OK, r);
}

// ---- the stream ----

// Copies what is left of the client's pending text into buf.
ssize_t SendPending(Client* c, char* buf, size_t max) {
  size_t n = c->pending_length - c->pending_offset;
  if (n > max) n = max;
  memcpy(buf, c->pending + c->pending_offset, n);
  c->pending_offset += n;
  return (ssize_t)n;
}

bool HasNews(const LiveServer* s, const Client* c, long long now) {
  return s->state_length > 0 && s->state_sequence != c->sent_sequence && now - c->sent_ms >= kEventEveryMs;
}

bool StreamDue(const LiveServer* s, const Client* c, long long now) {
  return !c->greeted || HasNews(s, c, now) || now - c->written_ms >= kKeepAliveMs;
}

// The next text for a stream client: the greeting with the reconnection
// delay, the newest snapshot as one event, or a comment that keeps the
// connection alive.
void PrepareStream(LiveServer* s, Client* c, long long now) {
  int n = 0;
  size_t size = sizeof c->pending;
  if (!c->greeted) {
    n = snprintf(c->pending, size, "retry: 1000\n\n");
    c->greeted = true;
  }
  if (HasNews(s, c, now)) {
    n += snprintf(c->pending + n, size - (size_t)n, "data: %.*s\n\n", (int)s->state_length, s->state_json);
    c->sent_sequence = s->state_sequence;
    c->sent_ms = now;
  } else if (n == 0) {
    n = snprintf(c->pending, size, ":\n\n");
  }
  c->pending_length = (size_t)n < size ? (size_t)n : size - 1;
  c->pending_offset = 0;
  c->written_ms = now;
}

// libmicrohttpd asks for more of the stream when it has room for it; with
// nothing due the client is suspended until the loop resumes it.
ssize_t ReadStream(void* cls, uint64_t, char* buf, size_t max) {
  Client* c = static_cast<Client*>(cls);
  LiveServer* s = c->server;
  if (c->pending_offset < c->pending_length) return SendPending(c, buf, max);
  if (s->stopping.load(std::memory_order_relaxed)) return MHD_CONTENT_READER_END_OF_STREAM;
  long long now = LiveClockMs();
  TakeSnapshot(s);
  if (StreamDue(s, c, now)) {
    PrepareStream(s, c, now);
    return SendPending(c, buf, max);
  }
  MHD_suspend_connection(c->connection);
  c->suspended = true;
  return 0;
}

MHD_Result ServeStream(Client* c) {
  MHD_Response* r;
  if (c->head) {
    r = MHD_create_response_from_buffer(0, nullptr, MHD_RESPMEM_PERSISTENT);
  } else {
    r = MHD_create_response_from_callback(MHD_SIZE_UNKNOWN, sizeof c->pending, ReadStream, c, nullptr);
  }
  if (r == nullptr) return MHD_NO;
  AddCommonHeaders(r, kEventType, kDataPolicy);
  return QueueOnce(c->connection, MHD_HTTP_OK, r);
}

// ---- the report ----

// The newest report when it is final or fresh; else the session is asked
// for one, and the request waits (suspended) until it comes or for
// kReportWaitMs; then it gets the newest there is.
MHD_Result ServeReport(LiveServer* s, Client* c) {
  LiveBoard* board = s->board;
  board->reports.Take();
  const LiveReport& report = board->reports.Front();
  long long now = LiveClockMs();
  bool fresh = report.sequence > 0 && (report.final || now - report.built_ms < LIVE_REPORT_EVERY_MS);
  if (!fresh && !c->waited) {
    board->report_wanted.store(true, std::memory_order_relaxed);
    c->waited = true;
    c->wait_after = report.sequence;
    c->wait_until = now + kReportWaitMs;
    MHD_suspend_connection(c->connection);
    c->suspended = true;
    return MHD_YES;
  }
  if (report.sequence == 0) return Queue(c->connection, MHD_HTTP_SERVICE_UNAVAILABLE, s->busy);
  int kind = c->path == P_ReportJson ? LR_Json : LR_Html;
  if (report.length[kind] == 0) {
    MHD_Response* r = FixedResponse("the report did not fit\n", false);
    return QueueOnce(c->connection, MHD_HTTP_INTERNAL_SERVER_ERROR, r);
  }
  MHD_Response* r = MHD_create_response_from_buffer(report.length[kind], report.text[kind], MHD_RESPMEM_MUST_COPY);
  if (r == nullptr) return MHD_NO;
  AddCommonHeaders(r, kind == LR_Json ? kJsonType : kHtmlType, kind == LR_Json ? kDataPolicy : kReportPolicy);
  return QueueOnce(c->connection, MHD_HTTP_OK, r);
}

// ---- requests ----

Path FindPath(const char* url) {
  for (const Route& r : kRoutes)
    if (strcmp(url, r.path) == 0) return r.what;
  return P_None;
}

MHD_Result Refuse(MHD_Connection* connection, void** con_cls, unsigned status, MHD_Response* response) {
  *con_cls = &kAnswered;
  return Queue(connection, status, response);
}

MHD_Result Answer(void* cls, MHD_Connection* connection, const char* url, const char* method, const char*,
                  const char*, size_t* upload_size, void** con_cls) {
  LiveServer* s = static_cast<LiveServer*>(cls);
  if (*con_cls == &kAnswered) {
    *upload_size = 0;
    return MHD_YES;
  }
  Client* c = static_cast<Client*>(*con_cls);
  if (c == nullptr) {
    bool head = strcmp(method, MHD_HTTP_METHOD_HEAD) == 0;
    if (!head && strcmp(method, MHD_HTTP_METHOD_GET) != 0)
      return Refuse(connection, con_cls, MHD_HTTP_METHOD_NOT_ALLOWED, s->not_allowed);
    Path path = FindPath(url);
    if (path == P_None) return Refuse(connection, con_cls, MHD_HTTP_NOT_FOUND, s->not_found);
    if (!HostAllowed(s, connection)) return Refuse(connection, con_cls, MHD_HTTP_FORBIDDEN, s->wrong_host);
    c = Admit(s, connection, path, head);
    if (c == nullptr) return Refuse(connection, con_cls, MHD_HTTP_SERVICE_UNAVAILABLE, s->busy);
    *con_cls = c;
    // Answered at the next call, once the whole request is in: a response
    // queued before it would close the connection.
    return MHD_YES;
  }
  c->suspended = false;
  // A body sent with a GET is read and dropped.
  if (*upload_size != 0) {
    *upload_size = 0;
    return MHD_YES;
  }
  switch (c->path) {
    case P_Page: return ServePage(connection);
    case P_State: return ServeState(s, connection);
    case P_Events: return ServeStream(c);
    case P_ReportJson:
    case P_ReportHtml: return ServeReport(s, c);
    case P_None: break;
  }
  return MHD_NO;
}

void Completed(void*, MHD_Connection*, void** con_cls, MHD_RequestTerminationCode) {
  if (*con_cls != nullptr && *con_cls != &kAnswered) {
    Client* c = static_cast<Client*>(*con_cls);
    c->used = false;
    c->connection = nullptr;
  }
  *con_cls = nullptr;
}

// The paths are plain words: nothing is unescaped, so "%2e%2e" or "%00"
// never turns into a path or cuts one short.
size_t KeepEscapes(void*, MHD_Connection*, char* text) { return strlen(text); }

void Connected(void*, MHD_Connection* connection, void**, MHD_ConnectionNotificationCode code) {
  if (code != MHD_CONNECTION_NOTIFY_STARTED) return;
  const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
  if (info == nullptr) return;
  int size = kSendBuffer;
  setsockopt(info->connect_fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
}

// ---- the thread ----

// Resumes the suspended clients that have something due (all of them when
// the server stops): kTickMs while some stay suspended, 0 when one was
// resumed (libmicrohttpd takes it up at its next run), else -1.
int ResumeDue(LiveServer* s, bool all) {
  TakeSnapshot(s);
  LiveBoard* board = s->board;
  board->reports.Take();
  unsigned long long report = board->reports.Front().sequence;
  long long now = LiveClockMs();
  int wait = -1;
  for (Client& c : s->clients) {
    if (!c.used || !c.suspended) continue;
    bool due = c.path == P_Events ? StreamDue(s, &c, now) : report > c.wait_after || now >= c.wait_until;
    if (due || all) {
      c.suspended = false;
      MHD_resume_connection(c.connection);
      wait = 0;
    } else if (wait < 0) {
      wait = kTickMs;
    }
  }
  return wait;
}

void* RunServer(void* arg) {
  LiveServer* s = static_cast<LiveServer*>(arg);
  // Coaching matters more than the page: when both want the processor,
  // the session's thread has it (Linux gives each thread its own nice).
  setpriority(PRIO_PROCESS, (id_t)syscall(SYS_gettid), kNice);
  const MHD_DaemonInfo* info = MHD_get_daemon_info(s->daemon, MHD_DAEMON_INFO_EPOLL_FD);
  int epoll_fd = info != nullptr ? info->epoll_fd : -1;
  int wait = -1;
  while (!s->stopping.load(std::memory_order_relaxed)) {
    int timeout = wait >= 0 ? wait : 1000;
    MHD_UNSIGNED_LONG_LONG due;
    if (MHD_get_timeout(s->daemon, &due) == MHD_YES && due < (MHD_UNSIGNED_LONG_LONG)timeout) timeout = (int)due;
    pollfd fds[2] = {{epoll_fd, POLLIN, 0}, {s->wake_fd, POLLIN, 0}};
    poll(fds, 2, timeout);
    if (fds[1].revents & POLLIN) {
      uint64_t count;
      ssize_t got = read(s->wake_fd, &count, sizeof count);
      (void)got;
    }
    MHD_run(s->daemon);
    wait = ResumeDue(s, false);
  }
  // Every client resumed, so that each stream ends and nothing stays
  // suspended when the daemon stops.
  ResumeDue(s, true);
  MHD_run(s->daemon);
  MHD_stop_daemon(s->daemon);
  s->daemon = nullptr;
  return nullptr;
}

bool IsLoopback(const sockaddr* address) {
  if (address->sa_family == AF_INET)
    return (ntohl(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr) >> 24) == 127;
  if (address->sa_family == AF_INET6)
    return IN6_IS_ADDR_LOOPBACK(&reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr);
  return false;
}

// A listening TCP socket at host and port; -1 with the reason in why.
int Listen(const char* host, int port, LiveServer* s, char* why, size_t size) {
  addrinfo hints;
  memset(&hints, 0, sizeof hints);
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  char service[8];
  snprintf(service, sizeof service, "%d", port);
  addrinfo* found = nullptr;
  int error = getaddrinfo(host, service, &hints, &found);
  if (error != 0) {
    snprintf(why, size, "%s", gai_strerror(error));
    return -1;
  }
  int fd = -1, reason = 0;
  for (addrinfo* a = found; a != nullptr && fd < 0; a = a->ai_next) {
    fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
    if (fd < 0) {
      reason = errno;
      continue;
    }
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (bind(fd, a->ai_addr, a->ai_addrlen) != 0 || listen(fd, 32) != 0) {
      reason = errno;
      close(fd);
      fd = -1;
      continue;
    }
    s->loopback = IsLoopback(a->ai_addr);
    char name[INET6_ADDRSTRLEN] = "";
    const void* where = a->ai_family == AF_INET
                            ? (const void*)&reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr
                            : (const void*)&reinterpret_cast<const sockaddr_in6*>(a->ai_addr)->sin6_addr;
    inet_ntop(a->ai_family, where, name, sizeof name);
    snprintf(s->listen_name, sizeof s->listen_name, "%s", name);
  }
  freeaddrinfo(found);
  if (fd < 0) snprintf(why, size, "%s", strerror(reason));
  return fd;
}

void FreeResponses(LiveServer* s) {
  for (MHD_Response* r : {s->not_found, s->not_allowed, s->busy, s->wrong_host})
    if (r != nullptr) MHD_destroy_response(r);
}

}  // namespace

LiveServer* StartLiveServer(const char* host, int port, LiveBoard* board, FILE* out) {
  LiveServer* s = new (std::nothrow) LiveServer();
  if (s == nullptr) return nullptr;
  s->board = board;
  s->port = port;
  s->wake_fd = -1;
  char why[200] = "", line[400];
  int fd = Listen(host, port, s, why, sizeof why);
  if (fd >= 0) {
    s->not_found = FixedResponse("not found\n", false);
    s->not_allowed = FixedResponse("only GET and HEAD\n", true);
    if (s->not_allowed != nullptr) MHD_add_response_header(s->not_allowed, MHD_HTTP_HEADER_ALLOW, "GET, HEAD");
    s->busy = FixedResponse("busy: try again later\n", true);
    if (s->busy != nullptr) MHD_add_response_header(s->busy, MHD_HTTP_HEADER_RETRY_AFTER, "2");
    s->wrong_host = FixedResponse("this server does not answer for that host\n", true);
    s->wake_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (s->wake_fd >= 0)
      s->daemon = MHD_start_daemon(
          MHD_USE_EPOLL | MHD_ALLOW_SUSPEND_RESUME, 0, nullptr, nullptr, Answer, s, MHD_OPTION_LISTEN_SOCKET, fd,
          MHD_OPTION_CONNECTION_LIMIT, kConnectionLimit, MHD_OPTION_CONNECTION_TIMEOUT, kConnectionTimeoutS,
          MHD_OPTION_CONNECTION_MEMORY_LIMIT, kConnectionMemory, MHD_OPTION_NOTIFY_COMPLETED, Completed, s,
          MHD_OPTION_NOTIFY_CONNECTION, Connected, s, MHD_OPTION_UNESCAPE_CALLBACK, KeepEscapes, s,
          // Strict HTTP: an HTTP/1.1 request without Host, a blank in the
          // path, are refused (400).
          MHD_OPTION_STRICT_FOR_CLIENT, 1, MHD_OPTION_END);
    if (s->daemon == nullptr) {
      snprintf(why, sizeof why, "the HTTP server did not start");
      close(fd);
    }
  }
  if (s->daemon != nullptr) {
    // The thread begins with every signal blocked, and keeps them so.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    int started = pthread_create(&s->thread, nullptr, RunServer, s);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (started != 0) {
      snprintf(why, sizeof why, "no thread for it: %s", strerror(started));
      MHD_stop_daemon(s->daemon);
      s->daemon = nullptr;
    }
  }
  if (s->daemon == nullptr) {
    snprintf(line, sizeof line, "The live page cannot be served at %.80s port %d: %s; the coach goes on without it",
             host, port, why);
    my_error(line);
    FreeResponses(s);
    if (s->wake_fd >= 0) close(s->wake_fd);
    delete s;
    return nullptr;
  }
  bool bracket = strchr(s->listen_name, ':') != nullptr;
  fprintf(out, "Live page: http://%s%s%s:%d/\n", bracket ? "[" : "", s->listen_name, bracket ? "]" : "", port);
  fflush(out);
  return s;
}

void StopLiveServer(LiveServer* s) {
  if (s == nullptr) return;
  s->stopping.store(true, std::memory_order_relaxed);
  uint64_t one = 1;
  ssize_t put = write(s->wake_fd, &one, sizeof one);
  (void)put;
  pthread_join(s->thread, nullptr);
  FreeResponses(s);
  close(s->wake_fd);
  delete s;
}
