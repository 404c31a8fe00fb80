// The live page served in the benchmark's process, with clients reading its
// event stream from threads of their own, as browsers would.
#ifndef BENCH_LIVE_CLIENTS_H
#define BENCH_LIVE_CLIENTS_H

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "helpers/http_client.h"
#include "live/server.h"
#include "session/live_page.h"

// Owns a live board, the server that serves it and one reader thread per client. The constructor
// returns only once every reader has sent its request, or early with serving() false when the
// board or the server cannot be made. The destructor stops and joins the readers before it stops
// the server and deletes the board.
class LivePageWithClients {
public:
  // Serves a board that the session fills (live_board) and connects the
  // clients; each reads the stream over HTTP/1.0 and notes its longest
  // event.
  explicit LivePageWithClients(int clients) {
    board_ = NewLiveBoard();
    if (board_ == nullptr) return;
    port_ = FreeTcpPort();
    FILE* quiet = fopen("/dev/null", "w");
    server_ = StartLiveServer("127.0.0.1", port_, board_, quiet);
    fclose(quiet);
    if (server_ == nullptr) return;
    // The session's board is set only after the server has started, so an early return leaves it
    // as it was.
    live_board = board_;
    // connected_ counts readers whose request is sent, not those the server has accepted; the wait
    // below ends on that count.
    for (int i = 0; i < clients; i++) readers_.emplace_back([this] { Read(); });
    while (connected_ < clients) usleep(1000);
  }
  ~LivePageWithClients() {
    // The readers see stop_ within one 50 ms poll. The session's board is cleared before the board
    // is deleted, so the session stops filling it first.
    stop_ = true;
    for (std::thread& t : readers_) t.join();
    live_board = nullptr;
    StopLiveServer(server_);
    DeleteLiveBoard(board_);
  }
  bool serving() const { return server_ != nullptr; }
  size_t longest_event() const { return longest_; }
  long long events() const { return events_; }

private:
  void Read() {
    int fd = ConnectTcp(port_);
    std::string request = "GET /events HTTP/1.0\r\n\r\n";
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    connected_++;
    std::string text;
    while (!stop_) {
      pollfd p = {fd, POLLIN, 0};
      if (poll(&p, 1, 50) <= 0) continue;
      char chunk[16384];
      ssize_t n = recv(fd, chunk, sizeof chunk, 0);
      if (n <= 0) break;
      text.append(chunk, (size_t)n);
      // Events end at a blank line. Each complete event is erased from the buffer once it is
      // counted, and a partial one waits for the next recv.
      for (size_t end; (end = text.find("\n\n")) != std::string::npos; text.erase(0, end + 2)) {
        size_t start = text.find("data: ");
        // A block with no "data: " before its end is dropped without being counted.
        if (start == std::string::npos || start > end) continue;
        // The size runs from "data: " through both newlines: "data: ab\n\n" gives start 0, end 8,
        // size 10.
        size_t size = end + 2 - start;
        events_++;
        size_t seen = longest_.load();
        // Keeps the largest size across all threads: a failed exchange reloads seen, and the loop
        // ends once size is no longer larger.
        while (size > seen && !longest_.compare_exchange_weak(seen, size)) {
        }
      }
    }
    close(fd);
  }

  LiveBoard* board_ = nullptr;
  LiveServer* server_ = nullptr;
  int port_ = -1;
  std::vector<std::thread> readers_;
  std::atomic<int> connected_{0};
  std::atomic<bool> stop_{false};
  std::atomic<size_t> longest_{0};
  std::atomic<long long> events_{0};
};

#endif
