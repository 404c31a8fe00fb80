#include "utils/png.h"

#include <zlib.h>

#include <cstring>

namespace {

void Put32(std::vector<unsigned char>* out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out->push_back((unsigned char)(v >> shift));
}

// A chunk: its length, type and data, and the CRC of type and data.
void Chunk(std::vector<unsigned char>* out, const char* type, const unsigned char* data, size_t length) {
  Put32(out, (uint32_t)length);
  size_t start = out->size();
  out->insert(out->end(), type, type + 4);
  if (length > 0) out->insert(out->end(), data, data + length);
  uLong crc = crc32(0L, Z_NULL, 0);
  crc = crc32(crc, out->data() + start, (uInt)(out->size() - start));
  Put32(out, (uint32_t)crc);
}

}  // namespace

bool EncodePng(const XpmPixel* pixels, int width, int height, std::vector<unsigned char>* out) {
  out->clear();
  if (width <= 0 || height <= 0) return false;
  // Each row: filter type 0 (none), then R G B A of each pixel.
  const size_t row = 1 + 4 * (size_t)width;
  std::vector<unsigned char> raw(row * (size_t)height);
  for (int y = 0; y < height; y++) {
    unsigned char* r = &raw[(size_t)y * row];
    r[0] = 0;
    for (int x = 0; x < width; x++) {
      XpmPixel p = pixels[(size_t)y * (size_t)width + (size_t)x];
      unsigned char* q = r + 1 + 4 * (size_t)x;
      q[0] = (unsigned char)(p >> 16);
      q[1] = (unsigned char)(p >> 8);
      q[2] = (unsigned char)p;
      q[3] = (unsigned char)(p >> 24);
    }
  }
  uLongf packed_size = compressBound((uLong)raw.size());
  std::vector<unsigned char> packed(packed_size);
  if (compress2(packed.data(), &packed_size, raw.data(), (uLong)raw.size(), 9) != Z_OK) return false;

  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  out->insert(out->end(), kSignature, kSignature + 8);
  unsigned char header[13];
  for (int i = 0; i < 4; i++) {
    header[i] = (unsigned char)((unsigned)width >> (24 - 8 * i));
    header[4 + i] = (unsigned char)((unsigned)height >> (24 - 8 * i));
  }
  header[8] = 8;   // bits per channel
  header[9] = 6;   // RGBA
  header[10] = 0;  // deflate
  header[11] = 0;  // adaptive filters (each row's own)
  header[12] = 0;  // not interlaced
  Chunk(out, "IHDR", header, sizeof header);
  Chunk(out, "IDAT", packed.data(), packed_size);
  Chunk(out, "IEND", nullptr, 0);
  return true;
}
