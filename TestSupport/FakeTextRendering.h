#pragma once
// FakeTextRendering: the text rendering module's fonts as the script bindings see them, for tests,
// until the text rendering module provides the real ones. Installed in the text rendering slot for
// the fake's lifetime; its fonts are the stand-in class FakeText::Font, which a test registers
// (RegisterFakeFontClass, before the engine starts) at the font's class id under the name "Font"
// so that its managed wrappers are VexelEngine.Font.
//
// Each font holds a scriptable answer table: its family names, its material, its own size and the
// glyphs its texture holds; requests are recorded ("<UTF-8 text> <size> <style> <scale>") and put
// nothing into the texture. Sizes follow the module's rule: 0 is the font's own size, above 500 is
// 500. Main thread only.
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Player/TextRenderingInterface.h"

namespace FakeText
{
struct Glyph
{
    Rectf vert;
    Rectf uv;
    bool flipped = false;
    float advance = 0.0f;
};

class Font : public NamedObject
{
    SK_DECLARE_OBJECT_CLASS(Font, NamedObject)
public:
    Font(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}

    std::vector<std::string> familyNames;
    Object* material = nullptr;
    int32_t fontSize = 16;
    // By (character, size, style) at scale 1.
    std::map<std::tuple<char16_t, int32_t, int32_t>, Glyph> glyphs;
    std::vector<std::string> requests;
};
} // namespace FakeText

void RegisterFakeFontClass();

class FakeTextRendering : public TextRendering::ITextRendering
{
public:
    FakeTextRendering();
    ~FakeTextRendering() override;
    FakeTextRendering(const FakeTextRendering&) = delete;
    FakeTextRendering& operator=(const FakeTextRendering&) = delete;

    bool IsFont(const Object& object) const override;
    Object* GetDefaultMaterial(Object& font) override;
    int32_t GetFontNameCount(Object& font) override;
    const char* GetFontName(Object& font, int32_t index) override;
    void RequestCharacters(Object& font, const char16_t* characters, int32_t count, int32_t size, float scale,
                           int32_t style) override;
    bool HasCharacterInTexture(Object& font, char16_t character, int32_t size, int32_t style,
                               float scale) override;
    void GetCharacterRenderInfo(Object& font, char16_t character, int32_t size, int32_t style, float scale,
                                Rectf& vert, Rectf& uv, bool& flipped) override;
    float GetCharacterAdvance(Object& font, char16_t character, int32_t size, int32_t style,
                              float scale) override;

private:
    static FakeText::Font& Of(Object& font) { return static_cast<FakeText::Font&>(font); }
    static const FakeText::Glyph* Find(Object& font, char16_t character, int32_t size, int32_t style);

    // The slot holds this fake for its lifetime.
    ScopedEngineService<TextRendering::ITextRendering*> m_Slot{&EngineServices::textRendering, this};
};
