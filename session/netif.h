// The UDP link to the soccer simulation server.
#ifndef SESSION_NETIF_H
#define SESSION_NETIF_H

#include <netinet/in.h>

// Commands are formatted in sendbuf (none comes near its size).
#define BUFSIZE 2048
// The server sends datagrams of up to 8192 bytes (its parameters at the
// start of a session are about 4 KB).
#define RECV_BUFSIZE 8192
// At most this much of a datagram is received, so that the newline and the
// terminating zero that the session appends always fit in recvbuf.
#define MAX_RECEIVE (RECV_BUFSIZE - 2)

struct Socket {
  int socket_fd;
  struct sockaddr_in server_address;
};

extern Socket sock;
extern char sendbuf[BUFSIZE];
extern char recvbuf[RECV_BUFSIZE];

// The first IPv4 address of the host name, or the text itself when it is
// a dotted address that the name look-up does not know; FALSE when neither.
bool resolve_host(const char* host, in_addr* address);
Socket init_connection(const char* host, int port);
int send_message(const char* text, Socket* socket);
int receive_message(char* buffer, Socket* socket);
int close_connection(Socket* socket);

#endif
