// Headless Chromium driven over its DevTools protocol on a pipe (no
// network port of its own): a test opens a page and asks it questions while
// it runs, such as what a live page shows now.
#ifndef TESTS_HELPERS_BROWSER_H
#define TESTS_HELPERS_BROWSER_H

#include <string>
#include <vector>

#include <sys/types.h>

// The lines of a browser's log that are console messages: the page's own,
// and loads that its content security policy refused.
std::vector<std::string> ConsoleLines(const std::string& log);

class HeadlessBrowser {
public:
  // Starts Chromium (headless, without its sandbox, a profile of its own)
  // on url, with a window of width x height; its log goes to log_path.
  HeadlessBrowser(const std::string& url, const std::string& log_path, int width = 1280, int height = 900);
  // Closes the browser and every process of it.
  ~HeadlessBrowser();
  HeadlessBrowser(const HeadlessBrowser&) = delete;
  HeadlessBrowser& operator=(const HeadlessBrowser&) = delete;

  // Attached to the page; false when the browser did not start or answer.
  bool ready() const { return !session_.empty(); }
  // The value of a JavaScript expression in the page, which must give a
  // string (JSON.stringify for more); "" when it fails.
  std::string Evaluate(const std::string& expression);
  // Opens url in the page (as typing it would); false when the browser
  // did not take it.
  bool Navigate(const std::string& url);
  // A screenshot of the window as a PNG file; false when none was made.
  bool Screenshot(const std::string& png_path);

private:
  // Sends one command and waits (timeout_ms) for its answer's message.
  std::string Call(const std::string& method, const std::string& params, bool in_page, int timeout_ms = 20000);
  bool Send(const std::string& message);
  // The next message from the browser; "" on timeout or end.
  std::string Receive(int timeout_ms);

  pid_t pid_ = -1;
  int to_browser_ = -1, from_browser_ = -1;
  int next_id_ = 1;
  std::string session_;
  std::string buffered_;
  std::string profile_;
};

// A JSON string literal of text (for an expression or a parameter).
std::string JsonQuote(const std::string& text);

#endif
