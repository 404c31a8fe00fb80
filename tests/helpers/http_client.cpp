/*
 * A minimal HTTP client over IPv4 loopback. Each exchange opens its own TCP connection, writes the
 * request bytes unchanged, and polls for input until Whole sees a complete response, the peer
 * closes, or the deadline passes. The parsing helpers work on the raw response, splitting headers
 * from body at the first blank line.
 */
#include "helpers/http_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

#include "helpers/process.h"

namespace {

sockaddr_in Loopback(int port) {
  sockaddr_in a = {};
  a.sin_family = AF_INET;
  a.sin_port = htons((uint16_t)port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

// Whether text holds a whole response: its headers and, when it says
// how long it is, its body.
bool Whole(const std::string& text) {
  size_t end = text.find("\r\n\r\n");
  if (end == std::string::npos) return false;
  std::string length = HttpHeader(text, "Content-Length");
  // A response without Content-Length is never whole here, so reading goes on until close or
  // timeout.
  if (length.empty()) return false;
  // E.g. a blank line found at offset 100 with Content-Length 5 needs 109 bytes.
  return text.size() >= end + 4 + (size_t)atol(length.c_str());
}

}  // namespace

int FreeTcpPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a = Loopback(0);
  socklen_t n = sizeof a;
  int port = -1;
  // Binding port 0 lets the system pick a free port. The socket is closed at once, so another
  // program may take the port before the test uses it.
  if (fd >= 0 && bind(fd, (sockaddr*)&a, sizeof a) == 0 && getsockname(fd, (sockaddr*)&a, &n) == 0)
    port = ntohs(a.sin_port);
  if (fd >= 0) close(fd);
  return port;
}

int ConnectTcp(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  sockaddr_in a = Loopback(port);
  if (connect(fd, (sockaddr*)&a, sizeof a) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

std::string HttpExchange(int port, const std::string& request, int timeout_ms) {
  int fd = ConnectTcp(port);
  if (fd < 0) return "";
  size_t sent = 0;
  while (sent < request.size()) {
    // MSG_NOSIGNAL stops a peer that closed early from raising SIGPIPE. A failed send ends
    // sending, but whatever answer came is still read.
    ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += (size_t)n;
  }
  std::string response;
  long long until = MonotonicMs() + timeout_ms;
  while (!Whole(response)) {
    long long left = until - MonotonicMs();
    if (left <= 0) break;
    pollfd p = {fd, POLLIN, 0};
    // A poll timeout or interruption loops back to recheck the deadline.
    if (poll(&p, 1, (int)left) <= 0) continue;
    char chunk[16384];
    ssize_t n = recv(fd, chunk, sizeof chunk, 0);
    // 0 means the server closed the connection.
    if (n <= 0) break;
    response.append(chunk, (size_t)n);
  }
  close(fd);
  return response;
}

std::string HttpRequest(int port, const std::string& method, const std::string& path, int timeout_ms) {
  return HttpExchange(port,
                      method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                          "\r\nConnection: close\r\n\r\n",
                      timeout_ms);
}

int HttpStatus(const std::string& response) {
  if (response.compare(0, 5, "HTTP/") != 0) return -1;
  size_t space = response.find(' ');
  // E.g. "HTTP/1.1 404 Not Found": atoi stops at the blank after 404.
  return space == std::string::npos ? -1 : atoi(response.c_str() + space + 1);
}

std::string HttpHeader(const std::string& response, const std::string& name) {
  size_t end = response.find("\r\n\r\n");
  size_t at = response.find("\r\n");
  // The status line is skipped; only lines before the blank line are searched.
  while (at != std::string::npos && at < end) {
    size_t next = response.find("\r\n", at + 2);
    std::string line = response.substr(at + 2, next - at - 2);
    // The name is matched case-insensitively and must be followed directly by a colon. So
    // "content-length: 12" matches "Content-Length" and, with its leading blanks skipped, gives
    // "12".
    if (line.size() > name.size() && line[name.size()] == ':' && strncasecmp(line.c_str(), name.c_str(), name.size()) == 0) {
      size_t value = line.find_first_not_of(' ', name.size() + 1);
      return value == std::string::npos ? "" : line.substr(value);
    }
    at = next;
  }
  return "";
}

std::string HttpBody(const std::string& response) {
  size_t end = response.find("\r\n\r\n");
  // No blank line and an empty body both give "".
  return end == std::string::npos ? "" : response.substr(end + 4);
}
