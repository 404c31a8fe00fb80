// The UDP link to the soccer simulation server.
#ifndef SESSION_NETIF_H
#define SESSION_NETIF_H

#include <netinet/in.h>

#define BUFSIZE 2048
// At most this much of a datagram is received, so that the newline and the
// terminating zero that the session appends always fit in recvbuf.
#define MAX_RECEIVE (BUFSIZE - 2)

struct Socket {
  int socket_fd;
  struct sockaddr_in server_address;
};

extern Socket sock;
extern char sendbuf[BUFSIZE];
extern char recvbuf[BUFSIZE];

Socket init_connection(const char* host, int port);
int send_message(const char* text, Socket* socket);
int receive_message(char* buffer, Socket* socket);
int close_connection(Socket* socket);

#endif
