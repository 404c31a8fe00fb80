// The UDP link, against real sockets on the loopback interface.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <poll.h>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "helpers/udp_peer.h"
#include "session/netif.h"

// Passing nullptr as the new set makes sigprocmask only read the current mask into mask, so the
// check changes nothing; the result is true only when SIGIO is in that mask.
static bool SigioBlocked() {
  sigset_t mask;
  sigprocmask(SIG_BLOCK, nullptr, &mask);
  return sigismember(&mask, SIGIO) == 1;
}

// Waits (a few seconds at most) until a datagram is waiting for the link.
static void WaitForDatagram(const Socket& link) {
  // The poll result is not checked: after 5000 ms with nothing waiting the test goes on, and the
  // receive that follows reports what it finds.
  pollfd waiting = {link.socket_fd, POLLIN, 0};
  poll(&waiting, 1, 5000);
}

static std::string AddressOf(const Socket& link) {
  char text[INET_ADDRSTRLEN];
  inet_ntop(AF_INET, &link.server_address.sin_addr, text, sizeof text);
  return text;
}

TEST(InitConnection, DottedAddressConnectsAndBlocksSigio) {
  // This must hold first, so that the last check shows it was init_connection that blocked SIGIO.
  // No peer listens on 6002; opening the link sends nothing.
  ASSERT_FALSE(SigioBlocked());
  Socket link = init_connection("127.0.0.1", 6002);
  ASSERT_GE(link.socket_fd, 0);
  EXPECT_EQ(AF_INET, link.server_address.sin_family);
  EXPECT_EQ("127.0.0.1", AddressOf(link));
  EXPECT_EQ(6002, ntohs(link.server_address.sin_port));
  // Peers in later tests send to LocalPort(sock), so the link must already have a local port
  // before it has sent anything.
  EXPECT_NE(0, LocalPort(link));
  EXPECT_TRUE(SigioBlocked());
}

TEST(InitConnection, HostNameIsLookedUp) {
  Socket link = init_connection("localhost", 6002);
  ASSERT_GE(link.socket_fd, 0);
  EXPECT_EQ("127.0.0.1", AddressOf(link));
}

TEST(InitConnection, UnresolvableHostFailsAndLeavesTheMask) {
  // Names that the resolver refuses without asking a name server.
  const std::string names[] = {"", std::string(64, 'x') + ".example"};
  // Each failure at the lookup gives socket_fd -1 and leaves SIGIO unblocked, unlike the failure
  // after the lookup in the next test.
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(-1, init_connection(name.c_str(), 6002).socket_fd);
    EXPECT_FALSE(SigioBlocked());
  }
}

TEST(InitConnection, FailureAfterTheLookUpStillBlocksSigio) {
  // No descriptor left for the socket while the link is opened.
  int lowest_free = dup(0);
  close(lowest_free);
  rlimit saved;
  getrlimit(RLIMIT_NOFILE, &saved);
  rlimit limit = {(rlim_t)lowest_free, saved.rlim_max};
  ASSERT_EQ(0, setrlimit(RLIMIT_NOFILE, &limit));
  int fd = init_connection("127.0.0.1", 6002).socket_fd;
  // The limit is restored before the expectations, so that a failed check cannot leave the rest of
  // the run short of descriptors.
  setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_EQ(-1, fd);
  EXPECT_TRUE(SigioBlocked());
}

TEST(SendMessage, SendsTheTextAndItsTerminatingZero) {
  UdpPeer server;
  sock = init_connection("127.0.0.1", server.port());
  EXPECT_EQ(0, send_message("(look)", &sock));
  std::string datagram = server.Receive();
  // The text is sent with its terminating zero: "(look)" has 6 characters, so the datagram carries
  // 7 bytes.
  ASSERT_EQ(7u, datagram.size());
  EXPECT_EQ(std::string("(look)\0", 7), datagram);
}

TEST(SendMessage, NullTextSendsNothing) {
  UdpPeer server;
  sock = init_connection("127.0.0.1", server.port());
  // A null text gives 0, the same as a success, but nothing reaches the peer.
  EXPECT_EQ(0, send_message(nullptr, &sock));
  EXPECT_TRUE(server.ReceiveAllSentBy(&sock).empty());
}

TEST(SendMessage, FailedSendGivesMinusOne) {
  Socket closed = init_connection("127.0.0.1", 6002);
  // After close_connection the descriptor no longer works, so the send fails and send_message
  // gives -1.
  close_connection(&closed);
  EXPECT_EQ(-1, send_message("(look)", &closed));
}

TEST(ReceiveMessage, NothingWaitingGivesZeroAndEmptyText) {
  Socket link = init_connection("127.0.0.1", 6002);
  char buffer[RECV_BUFSIZE];
  // The buffer is filled with 'x' first, so the zero at buffer[0] can only come from
  // receive_message.
  memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(0, receive_message(buffer, &link));
  EXPECT_EQ('\0', buffer[0]);
}

TEST(ReceiveMessage, OtherErrorsGiveMinusOneAndLeaveTheBuffer) {
  Socket closed = init_connection("127.0.0.1", 6002);
  close_connection(&closed);
  char buffer[RECV_BUFSIZE] = "kept";
  // A closed socket is told apart from an idle one: the result is -1 instead of 0, and the buffer
  // keeps its old text.
  EXPECT_EQ(-1, receive_message(buffer, &closed));
  EXPECT_STREQ("kept", buffer);
}

TEST(ReceiveMessage, ReplyFromANewPortMovesTheConversation) {
  UdpPeer init_port;
  UdpPeer client_port;
  sock = init_connection("127.0.0.1", init_port.port());
  EXPECT_EQ(0, send_message("(init Vantorella (version 4.06))", &sock));
  EXPECT_EQ(Datagram("(init Vantorella (version 4.06))"), init_port.Receive());

  // The reply comes from a second port. Once it is received, server_address takes that port, so
  // the next send goes to client_port and not to the port that took the init.
  client_port.SendTo(LocalPort(sock), Datagram("(init l ok)"));
  WaitForDatagram(sock);
  EXPECT_EQ(1, receive_message(recvbuf, &sock));
  EXPECT_STREQ("(init l ok)", recvbuf);
  EXPECT_EQ(client_port.port(), ntohs(sock.server_address.sin_port));

  EXPECT_EQ(0, send_message("(eye on)", &sock));
  EXPECT_EQ(Datagram("(eye on)"), client_port.Receive());
}

TEST(ReceiveMessage, EmptyDatagramMovesThePortAndGivesZero) {
  UdpPeer init_port;
  UdpPeer client_port;
  sock = init_connection("127.0.0.1", init_port.port());
  // A zero-length datagram still moves the conversation to its sender's port, although the result
  // is 0, the same as when nothing is waiting.
  client_port.SendTo(LocalPort(sock), "");
  WaitForDatagram(sock);
  EXPECT_EQ(0, receive_message(recvbuf, &sock));
  EXPECT_EQ(client_port.port(), ntohs(sock.server_address.sin_port));
}

TEST(ReceiveMessage, DatagramFromAnotherAddressIsSkipped) {
  UdpPeer server;
  UdpPeer stranger("127.0.0.2");
  sock = init_connection("127.0.0.1", server.port());

  stranger.SendTo(LocalPort(sock), Datagram("(stranger)"));
  WaitForDatagram(sock);
  EXPECT_EQ(0, receive_message(recvbuf, &sock));
  EXPECT_EQ(server.port(), ntohs(sock.server_address.sin_port));

  stranger.SendTo(LocalPort(sock), Datagram("(stranger)"));
  // Both datagrams wait in the queue. One call skips the stranger's and returns the server's
  // behind it.
  server.SendTo(LocalPort(sock), Datagram("(ok eye on)"));
  WaitForDatagram(sock);
  EXPECT_EQ(1, receive_message(recvbuf, &sock));
  EXPECT_STREQ("(ok eye on)", recvbuf);
  EXPECT_EQ(server.port(), ntohs(sock.server_address.sin_port));
}

// The session appends a newline and a zero to what was received.
TEST(ReceiveMessage, LongDatagramIsCutSoThatTheSessionsNewlineFits) {
  UdpPeer server;
  sock = init_connection("127.0.0.1", server.port());
  const struct {
    size_t sent;
    size_t kept;
  } cases[] = {{MAX_RECEIVE - 1, MAX_RECEIVE - 1}, {MAX_RECEIVE, MAX_RECEIVE}, {MAX_RECEIVE + 1, MAX_RECEIVE},
               {9000, MAX_RECEIVE}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sent);
    server.SendTo(LocalPort(sock), std::string(c.sent, 'a'));
    WaitForDatagram(sock);
    EXPECT_EQ(1, receive_message(recvbuf, &sock));
    EXPECT_EQ(c.kept, strlen(recvbuf));
    EXPECT_EQ(0, receive_message(recvbuf, &sock));  // the rest was dropped
  }
}

TEST(CloseConnection, ClosesTheSocket) {
  Socket link = init_connection("127.0.0.1", 6002);
  EXPECT_EQ(0, close_connection(&link));
  char buffer[RECV_BUFSIZE];
  // After closing, receive gives -1 rather than 0, which shows the descriptor is gone and not
  // merely idle.
  EXPECT_EQ(-1, receive_message(buffer, &link));
}
