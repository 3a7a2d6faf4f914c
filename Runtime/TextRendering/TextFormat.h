#pragma once
// The rich-text markup records that fonts read when they are asked for the characters of a text:
// a TextFormatRun is one tag of the text ("<b>", "<size=20>", "</i>"), found by the text mesh
// generator; a TextFormat is one entry of the format stack that the tags open and close.
#include <cstdint>
#include "Runtime/Math/ColorRGBA32.h"

namespace TextRendering
{
enum TextFormatFlags : uint32_t
{
    kFormatBold = 1,
    kFormatItalic = 2,
    kFormatColor = 4,
    kFormatSize = 8,
    kFormatMaterial = 16,
    kFormatQuad = 32,
    kFormatClosingTag = 32768,
};

struct TextFormatRun
{
    int32_t startIndex = 0; // position of the tag's "<"
    int32_t length = 0;     // characters from "<" to ">", both included
    int32_t reserved = 0;
    ColorRGBA32 color{255, 255, 255, 255};
    int32_t size = 0;
    int32_t material = 0;
    float quadX = 0.0f, quadY = 0.0f, quadWidth = 1.0f, quadHeight = 1.0f;
    uint32_t flags = 0;
};

struct TextFormat
{
    uint32_t style = 0; // FontStyle bits
    ColorRGBA32 color{255, 255, 255, 255};
    int32_t size = 0;
    int32_t material = 0;
};
} // namespace TextRendering
