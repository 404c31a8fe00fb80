// A plain HTTP client on loopback for the live page's tests: raw requests
// over a real socket, so that a test can also send what no browser would.
#ifndef TESTS_HELPERS_HTTP_CLIENT_H
#define TESTS_HELPERS_HTTP_CLIENT_H

#include <string>

// A TCP port of 127.0.0.1 that nothing listened at a moment ago.
int FreeTcpPort();

// A connected socket to 127.0.0.1:port, or -1.
int ConnectTcp(int port);

// Sends request as it is and reads until the server closes the
// connection, a whole response has come (its headers and Content-Length
// bytes of body), or timeout_ms has passed.
std::string HttpExchange(int port, const std::string& request, int timeout_ms = 5000);

// A GET (or another method) of path with a Host header that names the
// server; the connection is closed after the response.
std::string HttpRequest(int port, const std::string& method, const std::string& path, int timeout_ms = 5000);

// The status code of a response ("HTTP/1.1 404 ..."), -1 when none.
int HttpStatus(const std::string& response);
// The value of a header of a response, "" when it has none.
std::string HttpHeader(const std::string& response, const std::string& name);
// The body of a response (after the blank line).
std::string HttpBody(const std::string& response);

#endif
