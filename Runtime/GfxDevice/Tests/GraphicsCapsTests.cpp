#include <gtest/gtest.h>
#include "Runtime/GfxDevice/GraphicsCaps.h"

TEST(GraphicsCaps, SoftwareDecompressionIsNeededForCompressedFormatsWithoutSupport)
{
    GraphicsCaps caps;
    for (bool& supported : caps.supportsTextureFormat)
        supported = false;
    // The compressed set: 10-12, 24-29, 30-36, 41-47, 48-59.
    for (int32_t format = 0; format < kTextureFormatCount; ++format)
    {
        const bool compressed = (format >= 10 && format <= 12) || (format >= 24 && format <= 36) ||
                                (format >= 41 && format <= 59);
        EXPECT_EQ(NeedsSoftwareDecompression(caps, format), compressed) << format;
    }
    caps.supportsTextureFormat[12] = true;
    caps.supportsTextureFormat[48] = true;
    EXPECT_FALSE(NeedsSoftwareDecompression(caps, 12));
    EXPECT_FALSE(NeedsSoftwareDecompression(caps, 48));
    EXPECT_TRUE(NeedsSoftwareDecompression(caps, 49));
    // Codes outside the table never need it.
    EXPECT_FALSE(NeedsSoftwareDecompression(caps, -1));
    EXPECT_FALSE(NeedsSoftwareDecompression(caps, 1000));
}
