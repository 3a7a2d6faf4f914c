#pragma once
// TextRenderingModule: the text rendering module's interface object (ITextRendering), one per
// process while the module is up (label "Font"), published in the text rendering slot.
// SetupTextRenderingModule and ShutdownTextRenderingModule are the module's stage (the set-up and
// shut-down that RegisterTextRenderingModule hooks into the engine's start-up).
#include "Runtime/Player/TextRenderingInterface.h"

namespace TextRendering
{
class TextRenderingModule : public ITextRendering
{
public:
    TextMeshGenerator* GetTextMeshGenerator(const char16_t* text, int32_t length, Object* font,
                                            const TextMeshSettings& settings) override;
    Vector2f GetTextCursorPosition(const TextMeshGenerator& generator, const Rectf& rect,
                                   int32_t index) override;
    int32_t GetTextCursorIndex(const TextMeshGenerator& generator, const Rectf& rect,
                               const Vector2f& point) override;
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
    void FlushTextMeshCache() override;
    int32_t GetCharacterIndexAtPosition(Object& font, const char16_t* text, int32_t count, float x,
                                        int32_t size, int32_t style) override;
};

bool SetupTextRenderingModule();
void ShutdownTextRenderingModule();
} // namespace TextRendering
