/*
 * Holds the one UDP socket to the server with its send and receive buffers. init_connection
 * resolves the host, makes an asynchronous non-blocking socket on a kernel-chosen local port and
 * records the server's address. send_message sends text with its terminating zero. receive_message
 * takes datagrams only from the server's host and sends later ones to the port the last one came
 * from.
 */
#include "session/netif.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

Socket sock = {-1, {}};
char sendbuf[BUFSIZE];
char recvbuf[RECV_BUFSIZE];

bool resolve_host(const char* host, in_addr* address) {
  addrinfo hints = {};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* answer = nullptr;
  if (getaddrinfo(host, nullptr, &hints, &answer) == 0 && answer != nullptr) {
    *address = reinterpret_cast<sockaddr_in*>(answer->ai_addr)->sin_addr;
    freeaddrinfo(answer);
    return true;
  }
  if (answer != nullptr) freeaddrinfo(answer);
  return inet_aton(host, address) != 0;
}

Socket init_connection(const char* host, int port) {
  Socket result = {-1, {}};
  in_addr address;
  if (!resolve_host(host, &address)) return result;

  // SIGIO stays blocked until the session has installed its handler.
  sigset_t sigio;
  sigemptyset(&sigio);
  sigaddset(&sigio, SIGIO);
  sigprocmask(SIG_BLOCK, &sigio, nullptr);

  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) return result;
  if (fcntl(fd, F_SETOWN, getpid()) < 0) {
    close(fd);
    return result;
  }
  int flags = fcntl(fd, F_GETFL, 0);
  // When F_GETFL fails, the socket stays blocking and raises no SIGIO.
  if (flags >= 0) fcntl(fd, F_SETFL, flags | O_ASYNC | O_NONBLOCK);

  sockaddr_in local = {};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(INADDR_ANY);
  local.sin_port = htons(0);
  if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) < 0) {
    close(fd);
    return result;
  }

  result.socket_fd = fd;
  result.server_address.sin_family = AF_INET;
  result.server_address.sin_port = htons(static_cast<uint16_t>(port));
  result.server_address.sin_addr = address;
  return result;
}

int send_message(const char* text, Socket* socket) {
  if (text == nullptr) return 0;
  // The terminating zero goes out too; a send of fewer bytes counts as failed.
  size_t length = strlen(text) + 1;
  ssize_t sent = sendto(socket->socket_fd, text, length, 0,
                        reinterpret_cast<sockaddr*>(&socket->server_address),
                        sizeof socket->server_address);
  return sent == static_cast<ssize_t>(length) ? 0 : -1;
}

int receive_message(char* buffer, Socket* socket) {
  for (;;) {
    sockaddr_in from = {};
    socklen_t from_length = sizeof from;
    // The rest of a longer datagram is dropped by the socket.
    ssize_t n = recvfrom(socket->socket_fd, buffer, MAX_RECEIVE, 0,
                         reinterpret_cast<sockaddr*>(&from), &from_length);
    if (n < 0) {
      // When nothing waits, the buffer is left empty and 0 is returned.
      if (errno == EWOULDBLOCK || errno == EAGAIN) {
        buffer[0] = '\0';
        return 0;
      }
      return -1;
    }
    // Only the address is compared, so a datagram from any port of the server's host is taken.
    if (from.sin_addr.s_addr != socket->server_address.sin_addr.s_addr) continue;
    buffer[n] = '\0';
    // Later sends go to the port this datagram came from.
    socket->server_address.sin_port = from.sin_port;
    // An empty datagram yields 0, the same as when nothing waits.
    return n >= 1 ? 1 : 0;
  }
}

int close_connection(Socket* socket) {
  return close(socket->socket_fd);
}
