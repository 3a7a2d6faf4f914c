#pragma once
// Golden image comparisons of the rendering tests: a drawn RGBA32 frame against a PNG file, channel
// by channel within 1. With SKARROW_WRITE_GOLDEN_IMAGES set the frame is first written as the
// golden file (to make or renew it on purpose).
#include <cstdint>
#include <string>

class Image;
class ImageReference;

// Decodes the PNG (or JPEG) file into an RGBA32 image of its size; false when it cannot be read.
bool LoadImageFile(const std::string& path, Image& out);
// The number of channels of the frame that differ from the golden file's by more than 1; -1 (a
// test failure added) when the file is missing, unreadable or of another size. The first few
// differences are added as failures with their pixel.
int CompareWithGoldenImage(const ImageReference& frame, const std::string& goldenPath);
