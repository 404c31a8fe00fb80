// A UDP socket on the loopback interface that plays the server's part in
// tests: the coach's link is connected to it with init_connection, and it
// reads the datagrams that the coach sends, byte for byte.
#ifndef TESTS_HELPERS_UDP_PEER_H
#define TESTS_HELPERS_UDP_PEER_H

#include <string>
#include <vector>

#include "session/netif.h"

class UdpPeer {
public:
  // Binds to the address (e.g. "127.0.0.1") on a port that the system picks.
  explicit UdpPeer(const char* address = "127.0.0.1");
  ~UdpPeer();
  UdpPeer(const UdpPeer&) = delete;
  UdpPeer& operator=(const UdpPeer&) = delete;

  int port() const { return port_; }

  // The next datagram, terminating zero included; the empty string when
  // none arrives within a few seconds.
  std::string Receive();

  // Every datagram that the link has sent so far, in order. A marker
  // datagram sent through the link after them tells where they end, so no
  // waiting time decides what counts as "nothing sent".
  std::vector<std::string> ReceiveAllSentBy(Socket* link);

  // Sends the bytes as one datagram to port on 127.0.0.1.
  void SendTo(int port, const std::string& bytes);

private:
  int fd_;
  int port_;
};

// The local port of the link's socket.
int LocalPort(const Socket& link);

// The text as it goes out in a datagram: the characters and a zero byte.
std::string Datagram(const std::string& text);

#endif
