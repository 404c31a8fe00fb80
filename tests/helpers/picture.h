// A test picture of the team graphic's size, and its XPM file.
#ifndef TESTS_HELPERS_PICTURE_H
#define TESTS_HELPERS_PICTURE_H

#include <string>
#include <vector>

#include "utils/xpm.h"

// 256 x 64 pixels whose 8 x 8 tiles use from 1 to 64 (the tile's number
// modulo 64, plus one) of 93 colours, None among them; drawn from the seed.
std::vector<XpmPixel> TestPicture(unsigned seed);

// Writes the picture as an XPM file at TestFilePath(name); returns the path.
std::string WriteTestPicture(const std::vector<XpmPixel>& pixels, const std::string& name);

#endif
