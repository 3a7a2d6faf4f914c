#include "TestSupport/FakeTextRendering.h"
#include <algorithm>
#include <sstream>
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Serialize/Serialize.h"

namespace FakeText
{
template <class TransferFunction> void Font::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
SK_IMPLEMENT_OBJECT_SERIALIZE(Font)
} // namespace FakeText

void RegisterFakeFontClass()
{
    RegisterObjectClass<FakeText::Font>(ClassID::TextRenderingFont);
}

FakeTextRendering::FakeTextRendering() {}

FakeTextRendering::~FakeTextRendering() {}

const FakeText::Glyph* FakeTextRendering::Find(Object& font, char16_t character, int32_t size, int32_t style)
{
    FakeText::Font& fake = Of(font);
    if (size == 0)
        size = fake.fontSize;
    size = std::min(size, 500);
    auto found = fake.glyphs.find({character, size, style});
    return found != fake.glyphs.end() ? &found->second : nullptr;
}

bool FakeTextRendering::IsFont(const Object& object) const
{
    return object.GetType() == FakeText::Font::GetTypeStatic();
}

Object* FakeTextRendering::GetDefaultMaterial(Object& font)
{
    return Of(font).material;
}

int32_t FakeTextRendering::GetFontNameCount(Object& font)
{
    return int32_t(Of(font).familyNames.size());
}

const char* FakeTextRendering::GetFontName(Object& font, int32_t index)
{
    return Of(font).familyNames[size_t(index)].c_str();
}

void FakeTextRendering::RequestCharacters(Object& font, const char16_t* characters, int32_t count,
                                          int32_t size, float scale, int32_t style)
{
    std::string text;
    for (int32_t i = 0; i < count; ++i)
    {
        // Each unit on its own (surrogate halves as U+FFFD): enough to tell requests apart.
        const char16_t unit = characters[i];
        if (unit < 0x80)
            text += char(unit);
        else
            text += "\\u" + std::to_string(uint32_t(unit));
    }
    std::ostringstream entry;
    entry << text << " " << size << " " << style << " " << scale;
    Of(font).requests.push_back(entry.str());
}

bool FakeTextRendering::HasCharacterInTexture(Object& font, char16_t character, int32_t size, int32_t style,
                                              float)
{
    return Find(font, character, size, style) != nullptr;
}

void FakeTextRendering::GetCharacterRenderInfo(Object& font, char16_t character, int32_t size, int32_t style,
                                               float, Rectf& vert, Rectf& uv, bool& flipped)
{
    const FakeText::Glyph* glyph = Find(font, character, size, style);
    vert = glyph != nullptr ? glyph->vert : Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    uv = glyph != nullptr ? glyph->uv : Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    flipped = glyph != nullptr && glyph->flipped;
}

float FakeTextRendering::GetCharacterAdvance(Object& font, char16_t character, int32_t size, int32_t style,
                                             float)
{
    const FakeText::Glyph* glyph = Find(font, character, size, style);
    return glyph != nullptr ? glyph->advance : 0.0f;
}
