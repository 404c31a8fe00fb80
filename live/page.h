// The live page: one HTML file with its script and style inline
// (live/page.html, built into the program). Each "{{nonce}}" in it is
// replaced by the nonce of the response's Content-Security-Policy.
#ifndef LIVE_PAGE_H
#define LIVE_PAGE_H

#include <cstddef>

extern const char kLivePage[];
extern const size_t kLivePageLength;

#endif
