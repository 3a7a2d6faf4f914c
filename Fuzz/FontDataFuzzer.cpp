// Arbitrary bytes as a dynamic font's embedded font file (first byte: mode; bit 0 synthetic bold,
// bit 1 italic, bits 2-3 the rendering mode, bit 4 a size above the limit): the font wakes up
// (SetupFontFaces opens the face, or logs that it cannot), then asks for the characters of a text
// with markup runs, which rasterises them with FreeType and packs them into the font texture. The
// cached glyphs must lie inside the texture and be found again; the system's fonts are left out
// (the platform answers nothing), and the font registries start empty for every input.
#include <cstdint>
#include <cstring>
#include "Fuzz/ObjectTransferFuzzing.h"
#include "Runtime/Engine/Engine.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/FontFaces.h"
#include "Runtime/TextRendering/TextFormat.h"

namespace
{
using fuzzing::Check;
using namespace TextRendering;

SystemFontInfo NoSystemFonts(const char*, bool, bool)
{
    return SystemFontInfo();
}

template <class T> T* Make()
{
    T* object = static_cast<T*>(Object::Produce(T::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    object->Reset();
    return object;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    EngineStartOptions options;
    options.level = kEngineLevelObjectModel;
    Check(StartEngine(options));
    GetGraphicsCaps().maxTextureSize = 1024;
    SetOSFontInfoProvider(&NoSystemFonts);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    DeleteFontRegistries();
    CreateFontRegistries();
    const uint8_t mode = data[0];
    Font* font = Make<Font>();
    Texture2D* texture = Make<Texture2D>();
    font->m_FontSize = 14;
    font->m_Texture = PPtr<Texture>(texture);
    FontImpl& impl = font->GetImpl();
    impl.m_ConvertCase = kDynamicFontConvertCase;
    impl.m_FontRenderingMode = (mode >> 2) & 3;
    impl.m_FontData.assign(reinterpret_cast<const char*>(data + 1),
                           reinterpret_cast<const char*>(data + size));
    impl.m_FontNames = {"Fuzzed"};
    font->AwakeFromLoad(kAwakeFromLoadDefault);

    const char16_t text[] = u"Ag<b>W</b>\u00e9\u4e2d\n1";
    TextFormatRun runs[2];
    runs[0].startIndex = 2;
    runs[0].length = 3;
    runs[0].flags = kFormatBold;
    runs[1].startIndex = 6;
    runs[1].length = 4;
    runs[1].flags = kFormatClosingTag;
    const int32_t count = int32_t(sizeof(text) / sizeof(text[0])) - 1;
    const uint32_t style = mode & 3;
    const int32_t requestSize = (mode & 16) != 0 ? 900 : 0;
    if (impl.RequestCharacters(text, count, requestSize, 1.0f, style, runs, 2))
    {
        Check(impl.HasCharacter(u'A', requestSize, style, 1.0f));
        for (const CharacterInfo& info : impl.m_CharacterRects)
        {
            Check(info.uv.x >= 0.0f && info.uv.x + info.uv.width <= 1.0f);
            Check(info.uv.y <= 1.0f && info.uv.y + info.uv.height >= 0.0f);
            Check(info.size <= kMaximumFontSize);
        }
    }
    Object::DestroyAndFree(font);
    Object::DestroyAndFree(texture);
    return 0;
}
