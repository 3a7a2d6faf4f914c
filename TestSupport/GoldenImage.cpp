/*
 * Brings both the golden file and the drawn frame to RGBA32 and counts the channel bytes that
 * differ. CompareWithGoldenImage optionally writes the file, loads it through LoadImageFile,
 * checks the size and only then walks the pixels, so both images have the same rows and columns by
 * that point.
 */
#include "TestSupport/GoldenImage.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>
#include "Runtime/Image/Image.h"
#include "Runtime/Image/ImageEncoder.h"
#include "Runtime/Image/ImageLoad.h"
#include "Runtime/Image/TextureFormat.h"

bool LoadImageFile(const std::string& path, Image& out)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    ImageLoadTargetImage loaded;
    // A file that cannot be opened gives no bytes, so missing and empty files both end here, with
    // out left untouched.
    if (bytes.empty() || !LoadImage(loaded, bytes.data(), bytes.size()))
        return false;
    const ImageReference& image = loaded.GetImage();
    out.Reallocate(image.GetWidth(), image.GetHeight(), kTexFormatRGBA32, true);
    ImageReference::BlitImage(image, out, kBlitCopy);
    return true;
}

int CompareWithGoldenImage(const ImageReference& frame, const std::string& goldenPath)
{
    if (std::getenv("SKARROW_WRITE_GOLDEN_IMAGES") != nullptr)
    {
        // The new file is then read back and compared like an existing one, so this run also
        // checks that the encoded frame decodes to the same pixels.
        dynamic_array<uint8_t> png;
        EXPECT_TRUE(EncodeImageToPNG(frame, png));
        std::ofstream(goldenPath, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }
    Image expected;
    if (!LoadImageFile(goldenPath, expected))
    {
        ADD_FAILURE() << goldenPath << " is missing or cannot be read";
        return -1;
    }
    if (expected.GetWidth() != frame.GetWidth() || expected.GetHeight() != frame.GetHeight())
    {
        ADD_FAILURE() << goldenPath << " is " << expected.GetWidth() << "x" << expected.GetHeight()
                      << ", the frame " << frame.GetWidth() << "x" << frame.GetHeight();
        return -1;
    }
    // The copy gives the frame four bytes per pixel whatever its own format, which the x * 4 + c
    // indexing below relies on.
    Image drawn(frame.GetWidth(), frame.GetHeight(), kTexFormatRGBA32);
    ImageReference::BlitImage(frame, drawn, kBlitCopy);
    int mismatches = 0;
    for (int32_t y = 0; y < drawn.GetHeight(); ++y)
        for (int32_t x = 0; x < drawn.GetWidth(); ++x)
            for (int c = 0; c < 4; ++c)
            {
                const int got = drawn.GetRowPtr(y)[x * 4 + c], want = expected.GetRowPtr(y)[x * 4 + c];
                // Against 100, a drawn 101 passes and 102 counts. The count goes up only for a
                // real difference, and from the ninth on differences are counted without a
                // message.
                if (std::abs(got - want) > 1 && ++mismatches <= 8)
                    ADD_FAILURE() << "pixel " << x << "," << y << " channel " << c << ": " << got
                                  << " drawn, " << want << " in " << goldenPath;
            }
    return mismatches;
}
