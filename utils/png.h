// PNG pictures: a picture of 8-bit RGBA pixels as a PNG file's bytes.
#ifndef UTILS_PNG_H
#define UTILS_PNG_H

#include <cstdint>
#include <vector>

#include "utils/xpm.h"

// The pixels (width * height, row by row, as XpmPixel: 0xAARRGGBB) as a
// PNG file in out; FALSE when the compression fails.
bool EncodePng(const XpmPixel* pixels, int width, int height, std::vector<unsigned char>* out);

#endif
