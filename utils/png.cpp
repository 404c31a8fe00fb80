/*
 * Turns a picture into PNG bytes in memory. The pixels are unpacked from 0xAARRGGBB into an R G B
 * A byte buffer. libpng's simplified write API is then called twice on that buffer, first with no
 * output to learn the size, then to write. On any failure out is left empty and false is returned.
 */
#include "utils/png.h"

#include <png.h>

bool EncodePng(const XpmPixel* pixels, int width, int height, std::vector<unsigned char>* out) {
  out->clear();
  if (width <= 0 || height <= 0) return false;
  // libpng's simple form takes R G B A bytes; the pixels hold 0xAARRGGBB.
  std::vector<unsigned char> rgba(4 * (size_t)width * (size_t)height);
  for (size_t i = 0; i < (size_t)width * (size_t)height; i++) {
    XpmPixel p = pixels[i];
    rgba[4 * i] = (unsigned char)(p >> 16);
    rgba[4 * i + 1] = (unsigned char)(p >> 8);
    rgba[4 * i + 2] = (unsigned char)p;
    rgba[4 * i + 3] = (unsigned char)(p >> 24);
  }
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  image.width = (png_uint_32)width;
  image.height = (png_uint_32)height;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // The first call measures, the second writes.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr)) return false;
  out->resize(size);
  if (!png_image_write_to_memory(&image, out->data(), &size, 0, rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    out->clear();
    return false;
  }
  // The writing call sets size to the bytes it actually wrote, so out is trimmed to them.
  out->resize(size);
  return true;
}
