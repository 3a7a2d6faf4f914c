#pragma once
// The tests' dynamic fonts: a font over a system TrueType file, its glyphs rasterised on demand into
// its own alpha texture. Main thread only.
#include <cstdint>
#include <fstream>
#include <iterator>
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/TextRendering/Font.h"

namespace TestFonts
{
constexpr const char* kLiberationSansFile =
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
constexpr const char* kDejaVuSansFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A dynamic font of the size over the font file, naming its family; the font object takes the
// object name when one is given.
inline TextRendering::Font* MakeDynamicFont(const char* fontFile, const char* family, int32_t size,
                                            const char* objectName = nullptr)
{
    auto* font = static_cast<TextRendering::Font*>(
        Object::Produce(TextRendering::Font::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    font->Reset();
    if (objectName != nullptr)
        font->SetName(objectName);
    font->m_FontSize = size;
    TextRendering::FontImpl& impl = font->GetImpl();
    impl.m_ConvertCase = TextRendering::kDynamicFontConvertCase;
    std::ifstream file(fontFile, std::ios::binary);
    impl.m_FontData.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    impl.m_FontNames = {family};
    auto* texture = static_cast<Texture2D*>(
        Object::Produce(Texture2D::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    texture->Reset();
    font->m_Texture = PPtr<Texture>(texture);
    font->AwakeFromLoad(kAwakeFromLoadDefault);
    return font;
}
} // namespace TestFonts
