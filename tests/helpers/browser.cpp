/*
 * Drives headless Chromium over the DevTools protocol on two pipes, each message being JSON text
 * ended by a NUL byte. The constructor forks the browser under timeout, puts the pipes on
 * descriptors 3 and 4, then asks Target.getTargets until a page exists and attaches a flattened
 * session to it; ready() depends on that session id. Call numbers each command, sends it and reads
 * through Receive's buffer until the answer with the same id arrives. Evaluate, Navigate and
 * Screenshot run their commands in that session and take one field from the answer. The destructor
 * closes the browser, kills its process group and removes the profile.
 */
#include "helpers/browser.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include <simdjson.h>

#include "helpers/process.h"

namespace {

const char kChromium[] = "/usr/bin/chromium";

// The string at a JSON pointer such as "/result/sessionId"; "" when the message does not parse,
// the pointer is absent or the value is no string, so callers treat "" as failure.
std::string Field(const std::string& message, const char* pointer) {
  simdjson::dom::parser parser;
  simdjson::dom::element root;
  if (parser.parse(message).get(root) != simdjson::SUCCESS) return "";
  std::string_view text;
  if (root.at_pointer(pointer).get(text) != simdjson::SUCCESS) return "";
  return std::string(text);
}

// -1 when there is no numeric "id", as with events, so an event never matches a command's id,
// which starts at 1.
long long Id(const std::string& message) {
  simdjson::dom::parser parser;
  simdjson::dom::element root;
  int64_t id;
  if (parser.parse(message).get(root) != simdjson::SUCCESS || root["id"].get(id) != simdjson::SUCCESS) return -1;
  return id;
}

// Characters outside the alphabet, the '=' padding and line breaks included, are skipped. "TWE=":
// T gives 6 bits; W makes 12, whose top 8 are 77 ('M'), leaving 4; E makes 10, giving 97 ('a').
std::string Base64Decode(const std::string& text) {
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  std::string out;
  // At most 14 bits are ever pending: 8 taken out before 6 more come in.
  unsigned bits = 0;
  int have = 0;
  for (char c : text) {
    int v = value(c);
    if (v < 0) continue;
    bits = ((bits << 6) | (unsigned)v) & 0xffffu;
    have += 6;
    if (have >= 8) {
      have -= 8;
      out.push_back((char)((bits >> have) & 0xff));
    }
  }
  return out;
}

}  // namespace

std::string JsonQuote(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if ((unsigned char)c < 0x20) {
      char escaped[8];
      snprintf(escaped, sizeof escaped, "\\u%04x", (unsigned char)c);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

HeadlessBrowser::HeadlessBrowser(const std::string& url, const std::string& log_path, int width, int height) {
  profile_ = log_path + ".profile";
  int to[2], from[2];
  // A failed pipe leaves pid_ at -1: ready() is false and the destructor waits for nothing.
  if (pipe2(to, O_CLOEXEC) != 0) return;
  if (pipe2(from, O_CLOEXEC) != 0) {
    close(to[0]);
    close(to[1]);
    return;
  }
  // timeout sends TERM after 180 seconds and KILL 5 seconds later, so the browser ends even if it
  // is never closed.
  std::vector<std::string> args = {"/usr/bin/timeout", "-k", "5", "180", kChromium, "--headless", "--no-sandbox",
                                   "--disable-gpu", "--disable-dev-shm-usage", "--no-first-run",
                                   "--disable-background-networking", "--disable-extensions", "--hide-scrollbars",
                                   "--force-device-scale-factor=1",
                                   "--window-size=" + std::to_string(width) + "," + std::to_string(height),
                                   "--enable-logging=stderr", "--v=0", "--user-data-dir=" + profile_,
                                   "--remote-debugging-pipe", url};
  pid_ = fork();
  if (pid_ == 0) {
    // Its own process group, so that every process of the browser can be
    // ended at once; the protocol on descriptors 3 (in) and 4 (out).
    setpgid(0, 0);
    int log = open(log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(log, 1);
    dup2(log, 2);
    // Out of the way of 3 and 4 first, then there (dup2 leaves them open
    // across exec).
    int in = fcntl(to[0], F_DUPFD_CLOEXEC, 10), out = fcntl(from[1], F_DUPFD_CLOEXEC, 10);
    dup2(in, 3);
    dup2(out, 4);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    // _exit keeps a failed exec from running the parent's exit handlers in the child.
    execv(argv[0], argv.data());
    _exit(127);
  }
  // With the child's ends closed here, read returns 0 once the browser closes its end.
  close(to[0]);
  close(from[1]);
  to_browser_ = to[1];
  from_browser_ = from[0];
  if (pid_ < 0) return;
  // Writing to a browser that has exited then fails in Send instead of ending the test process;
  // this holds for the whole process.
  signal(SIGPIPE, SIG_IGN);
  // The page's target, and a session attached to it.
  for (int attempt = 0; attempt < 100 && session_.empty(); attempt++) {
    std::string targets = Call("Target.getTargets", "{}", false);
    // An empty answer means a timeout or a closed pipe, so waiting longer is pointless and ready()
    // stays false.
    if (targets.empty()) break;
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    simdjson::dom::array infos;
    if (parser.parse(targets).get(root) != simdjson::SUCCESS ||
        root.at_pointer("/result/targetInfos").get(infos) != simdjson::SUCCESS)
      break;
    std::string target;
    // When there are several pages, the last one listed is the one used.
    for (simdjson::dom::element info : infos) {
      std::string_view type, id;
      if (info["type"].get(type) == simdjson::SUCCESS && type == "page" &&
          info["targetId"].get(id) == simdjson::SUCCESS)
        target = std::string(id);
    }
    // Up to 100 tries 100 ms apart while the page target has not yet appeared.
    if (target.empty()) {
      usleep(100000);
      continue;
    }
    // flatten lets later commands reach the page through sessionId on this same pipe, as Call does
    // with in_page.
    std::string attached =
        Call("Target.attachToTarget", "{\"targetId\":" + JsonQuote(target) + ",\"flatten\":true}", false);
    session_ = Field(attached, "/result/sessionId");
  }
}

HeadlessBrowser::~HeadlessBrowser() {
  if (pid_ > 0) {
    // Sent without waiting for an answer; the loop below polls every 20 ms for up to 10 seconds.
    Send("{\"id\":" + std::to_string(next_id_++) + ",\"method\":\"Browser.close\"}");
    long long until = MonotonicMs() + 10000;
    int status;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (MonotonicMs() > until) {
        // The negative pid names the process group set up in the child, reaching Chromium's own
        // processes as well as timeout.
        kill(-pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        break;
      }
      usleep(20000);
    }
    // Whatever of the browser outlived it.
    kill(-pid_, SIGKILL);
  }
  if (to_browser_ >= 0) close(to_browser_);
  if (from_browser_ >= 0) close(from_browser_);
  std::error_code ignored;
  // The error_code form keeps a failed removal from throwing out of the destructor.
  if (!profile_.empty()) std::filesystem::remove_all(profile_, ignored);
}

bool HeadlessBrowser::Send(const std::string& message) {
  if (to_browser_ < 0) return false;
  std::string whole = message;
  whole.push_back('\0');
  size_t done = 0;
  while (done < whole.size()) {
    // Partial writes are resumed; an error, such as a closed pipe, ends with false.
    ssize_t n = write(to_browser_, whole.data() + done, whole.size() - done);
    if (n <= 0) return false;
    done += (size_t)n;
  }
  return true;
}

std::string HeadlessBrowser::Receive(int timeout_ms) {
  long long until = MonotonicMs() + timeout_ms;
  for (;;) {
    // Any further messages from one read stay in buffered_ for later calls.
    size_t end = buffered_.find('\0');
    if (end != std::string::npos) {
      std::string message = buffered_.substr(0, end);
      buffered_.erase(0, end + 1);
      return message;
    }
    long long left = until - MonotonicMs();
    if (left <= 0 || from_browser_ < 0) return "";
    pollfd p = {from_browser_, POLLIN, 0};
    // A poll timeout or interruption only returns to the deadline check.
    if (poll(&p, 1, (int)left) <= 0) continue;
    char chunk[65536];
    ssize_t n = read(from_browser_, chunk, sizeof chunk);
    if (n <= 0) return "";
    buffered_.append(chunk, (size_t)n);
  }
}

std::string HeadlessBrowser::Call(const std::string& method, const std::string& params, bool in_page,
                                  int timeout_ms) {
  int id = next_id_++;
  std::string message = "{\"id\":" + std::to_string(id) + ",";
  if (in_page) message += "\"sessionId\":" + JsonQuote(session_) + ",";
  message += "\"method\":" + JsonQuote(method) + ",\"params\":" + params + "}";
  if (!Send(message)) return "";
  long long until = MonotonicMs() + timeout_ms;
  for (;;) {
    long long left = until - MonotonicMs();
    if (left <= 0) return "";
    std::string answer = Receive((int)left);
    if (answer.empty()) return "";
    // Events and answers to other ids are read and dropped.
    if (Id(answer) == id) return answer;
  }
}

std::string HeadlessBrowser::Evaluate(const std::string& expression) {
  if (!ready()) return "";
  std::string answer =
      Call("Runtime.evaluate", "{\"expression\":" + JsonQuote(expression) + ",\"returnByValue\":true}", true);
  return Field(answer, "/result/result/value");
}

bool HeadlessBrowser::Navigate(const std::string& url) {
  if (!ready()) return false;
  std::string answer = Call("Page.navigate", "{\"url\":" + JsonQuote(url) + "}", true);
  // The page took the URL when its answer names a frame.
  return !Field(answer, "/result/frameId").empty();
}

bool HeadlessBrowser::Screenshot(const std::string& png_path) {
  if (!ready()) return false;
  std::string answer = Call("Page.captureScreenshot", "{\"format\":\"png\"}", true);
  std::string png = Base64Decode(Field(answer, "/result/data"));
  if (png.empty()) return false;
  FILE* out = fopen(png_path.c_str(), "wb");
  if (out == nullptr) return false;
  bool written = fwrite(png.data(), 1, png.size(), out) == png.size();
  // fclose is checked because buffered data is written there.
  return fclose(out) == 0 && written;
}

// A final line without a newline is included.
std::vector<std::string> ConsoleLines(const std::string& log) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < log.size()) {
    size_t end = log.find('\n', start);
    if (end == std::string::npos) end = log.size();
    std::string line = log.substr(start, end - start);
    if (line.find(":CONSOLE") != std::string::npos || line.find("Content Security Policy") != std::string::npos ||
        line.find("Refused to") != std::string::npos)
      lines.push_back(line);
    start = end + 1;
  }
  return lines;
}
