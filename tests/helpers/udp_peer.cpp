/*
 * A UDP socket bound to a system-chosen port on the given address, which receives and collects the
 * datagrams a coach link sends. The port is read back with getsockname after binding.
 * ReceiveAllSentBy sends a marker through the link and collects datagrams until that marker comes
 * back. Datagram gives the byte form (text plus a zero byte) that received datagrams are compared
 * against.
 */
#include "helpers/udp_peer.h"

#include <arpa/inet.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

static const char* const END_MARKER = "(udp peer end marker)";

UdpPeer::UdpPeer(const char* address) {
  fd_ = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in local = {};
  local.sin_family = AF_INET;
  local.sin_port = 0;
  if (fd_ < 0 || inet_aton(address, &local.sin_addr) == 0 ||
      bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) < 0) {
    // An unparsable address, a failed socket or a failed bind all end construction with this
    // exception.
    throw std::runtime_error("test peer socket could not be opened");
  }
  socklen_t length = sizeof local;
  getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &length);
  port_ = ntohs(local.sin_port);
}

UdpPeer::~UdpPeer() {
  close(fd_);
}

std::string UdpPeer::Receive() {
  pollfd waiting = {fd_, POLLIN, 0};
  // 5000 ms without a datagram gives the empty string.
  if (poll(&waiting, 1, 5000) != 1) return "";
  // 65536 bytes are more than the largest UDP payload, so no datagram is cut.
  char buffer[65536];
  ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
  return n < 0 ? "" : std::string(buffer, (size_t)n);
}

std::vector<std::string> UdpPeer::ReceiveAllSentBy(Socket* link) {
  send_message(END_MARKER, link);
  std::vector<std::string> datagrams;
  for (;;) {
    std::string datagram = Receive();
    // Collection also stops when Receive times out, so a marker that never arrives ends it after
    // about 5 seconds.
    if (datagram.empty() || datagram == Datagram(END_MARKER)) return datagrams;
    datagrams.push_back(datagram);
  }
}

void UdpPeer::SendTo(int port, const std::string& bytes) {
  sockaddr_in to = {};
  to.sin_family = AF_INET;
  to.sin_port = htons((uint16_t)port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
}

int LocalPort(const Socket& link) {
  sockaddr_in local = {};
  socklen_t length = sizeof local;
  getsockname(link.socket_fd, reinterpret_cast<sockaddr*>(&local), &length);
  return ntohs(local.sin_port);
}

std::string Datagram(const std::string& text) {
  // Datagram("ab") is the three bytes 'a', 'b', '\0'.
  return std::string(text.c_str(), text.size() + 1);
}
