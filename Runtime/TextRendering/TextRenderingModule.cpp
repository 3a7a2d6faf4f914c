// TextRendering: fonts, the FreeType library and the text mesh cache's hooks. The object-model
// level registers TextRendering::Font (its class start-up starts FreeType with the engine
// allocator under label "Font"); the module's stage (RegisterTextRenderingModule's set-up) makes
// the module object and publishes it as ITextRendering, installs the text mesh cache trim as the
// player loop's text hook, flushes the cache after every scene load, and follows the render
// device: a new device rebuilds every font texture, a device that goes flushes the cache. Its stop
// takes all of it back and flushes the cache.
#include "Runtime/TextRendering/TextRenderingModule.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Engine/ModuleDescriptor.h"
#include "Runtime/GfxDevice/GfxDeviceEvents.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextMeshCache.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"
#include "Runtime/Utilities/EngineCallbacks.h"

// Adapts the engine-facing text interface to the font and text mesh code, and ties that code to
// the module's life. Calls arrive with fonts typed as plain Object, are cast to Font, and are
// forwarded to the font's implementation or to the free functions of the same name in this
// namespace. The state shared between calls, the mesh cache and the generator pool, lives behind
// those free functions. The tables at the end hand class registration, set-up and shut-down to the
// engine, and shut-down undoes what set-up installed.
SK_DECLARE_MODULE(Objects);
SK_DECLARE_MODULE(Serialize);
SK_DECLARE_MODULE(Graphics);
SK_DECLARE_MODULE(Input);
SK_DECLARE_MODULE(Cil);
SK_DECLARE_MODULE(GfxDevice);
SK_DECLARE_MODULE(Meshes);

namespace TextRendering
{
namespace
{
// The cast is unchecked: the object must already be known to be a Font, for instance through
// IsFont. Any other type is undefined behaviour.
Font& FontOf(Object& font)
{
    return static_cast<Font&>(font);
}

void ClearTextCacheAfterSceneLoad()
{
    FlushTextMeshCache();
}

// Acts on the initialize event alone; the other two arguments are ignored. FollowDeviceFlush
// filters for a different event, so the order in which the two are registered does not matter.
void FollowDeviceRebuild(void*, int, int eventType)
{
    if (eventType == kGfxDeviceEventInitialize)
        RebuildAllFontTextures();
}

void FollowDeviceFlush(void*, int, int eventType)
{
    if (eventType == kGfxDeviceEventShutdown)
        FlushTextMeshCache();
}
} // namespace

TextMeshGenerator* TextRenderingModule::GetTextMeshGenerator(const char16_t* text, int32_t length,
                                                             Object* font, const TextMeshSettings& settings)
{
    // Null passes this test on purpose, because further down it selects the built-in font. An
    // object of another type ends here, before the cast below could misread it.
    if (font != nullptr && !font->Is<Font>())
        return nullptr;
    // The qualifier is needed: unqualified, the name would find this member, which also accepts a
    // Font*, and the call would recurse without end.
    return TextRendering::GetTextMeshGenerator(text, length, static_cast<Font*>(font), settings);
}

Vector2f TextRenderingModule::GetTextCursorPosition(const TextMeshGenerator& generator, const Rectf& rect,
                                                    int32_t index)
{
    return TextRendering::GetTextCursorPosition(generator, rect, index);
}

int32_t TextRenderingModule::GetTextCursorIndex(const TextMeshGenerator& generator, const Rectf& rect,
                                                const Vector2f& point)
{
    return TextRendering::GetTextCursorIndex(generator, rect, point);
}

bool TextRenderingModule::IsFont(const Object& object) const
{
    return object.Is<Font>();
}

Object* TextRenderingModule::GetDefaultMaterial(Object& font)
{
    Material* material = FontOf(font).m_DefaultMaterial;
    // Converting to Object* needs Material's full definition, hence the Material.h include.
    return material;
}

int32_t TextRenderingModule::GetFontNameCount(Object& font)
{
    return int32_t(FontOf(font).GetFontNames().size());
}

const char* TextRenderingModule::GetFontName(Object& font, int32_t index)
{
    const std::vector<std::string>& names = FontOf(font).GetFontNames();
    // With two names, index 1 yields the second, while 2 and -1 yield "", so the result is never
    // null. A name's pointer refers to the string's own storage and is good only while that string
    // lives unchanged.
    return index >= 0 && size_t(index) < names.size() ? names[size_t(index)].c_str() : "";
}

void TextRenderingModule::RequestCharacters(Object& font, const char16_t* characters, int32_t count,
                                            int32_t size, float scale, int32_t style)
{
    FontOf(font).GetImpl().RequestCharacters(characters, count, size, scale, uint32_t(style));
}

bool TextRenderingModule::HasCharacterInTexture(Object& font, char16_t character, int32_t size, int32_t style,
                                                float scale)
{
    // The implementation takes style before scale here, but scale before style in
    // RequestCharacters; both are numbers, so a swap would compile silently.
    return FontOf(font).GetImpl().HasCharacter(character, size, uint32_t(style), scale);
}

void TextRenderingModule::GetCharacterRenderInfo(Object& font, char16_t character, int32_t size,
                                                 int32_t style, float scale, Rectf& vert, Rectf& uv,
                                                 bool& flipped)
{
    // Results come back only through the three references; no status is returned and no defaults
    // are set here.
    FontOf(font).GetImpl().GetCharacterInfo(character, size, uint32_t(style), scale, vert, uv, flipped);
}

float TextRenderingModule::GetCharacterAdvance(Object& font, char16_t character, int32_t size, int32_t style,
                                               float scale)
{
    return FontOf(font).GetImpl().GetCharacterAdvance(character, size, uint32_t(style), scale);
}

void TextRenderingModule::FlushTextMeshCache()
{
    TextRendering::FlushTextMeshCache();
}

int32_t TextRenderingModule::GetCharacterIndexAtPosition(Object& font, const char16_t* text, int32_t count,
                                                         float x, int32_t size, int32_t style)
{
    return FontOf(font).GetImpl().GetCharacterIndexAtPosition(text, count, x, size, uint32_t(style));
}

bool SetupTextRenderingModule()
{
    SetITextRendering(SK_NEW(TextRenderingModule, kMemFont)());
    // The slot holds a single hook, so this replaces whatever was there.
    GetPlayerLoopCallbacks().slots[kPlayerLoopTextUpdateHook] = &TrimTextMeshCache;
    // A full callback array logs its refusal; the module runs without that hook.
    EngineCallbacks::Get().scenePostLoad.Register(&ClearTextCacheAfterSceneLoad);
    GetGfxDeviceEventCallbacks(kGfxDeviceEventListEngine).Register(&FollowDeviceRebuild);
    GetGfxDeviceEventCallbacks(kGfxDeviceEventListEngine).Register(&FollowDeviceFlush);
    return true;
}

void ShutdownTextRenderingModule()
{
    GetGfxDeviceEventCallbacks(kGfxDeviceEventListEngine).Unregister(&FollowDeviceFlush);
    GetGfxDeviceEventCallbacks(kGfxDeviceEventListEngine).Unregister(&FollowDeviceRebuild);
    EngineCallbacks::Get().scenePostLoad.Unregister(&ClearTextCacheAfterSceneLoad);
    // Cleared only if it still holds this module's hook, so one installed later by other code
    // survives.
    if (GetPlayerLoopCallbacks().slots[kPlayerLoopTextUpdateHook] == &TrimTextMeshCache)
        GetPlayerLoopCallbacks().slots[kPlayerLoopTextUpdateHook] = nullptr;
    if (ITextRendering* module = GetITextRendering())
    {
        // Unpublished before deletion, so the getter cannot hand out a destroyed object.
        SetITextRendering(nullptr);
        SK_DELETE(static_cast<TextRenderingModule*>(module), kMemFont);
    }
    // The flush must precede the pool release: discarded small generators go to the free list, and
    // in the opposite order they would be left there.
    TextRendering::FlushTextMeshCache();
    TextRendering::ReleaseTextMeshGeneratorPool();
}
} // namespace TextRendering

namespace
{
void RegisterTextRenderingClasses()
{
    TextRendering::RegisterClass_Font();
}

// Each entry pairs with a declaration at the top of the file; a new dependency needs both.
const ModuleDescriptor* const kNeeds[] = {&kObjectsModule, &kSerializeModule, &kGraphicsModule, &kInputModule,
                                          &kCilModule,     &kGfxDeviceModule, &kMeshesModule};
const ModuleStage kStages[] = {{kEngineLevelObjectModel, &TextRendering::SetupTextRenderingModule,
                                &TextRendering::ShutdownTextRenderingModule}};
// Uses the same level as the stage above, whose set-up fills this slot.
const ServiceSlot kProvides[] = {SK_SERVICE_SLOT(textRendering, kEngineLevelObjectModel)};
} // namespace

SK_DEFINE_MODULE(TextRendering, kNeeds, &RegisterTextRenderingClasses, kStages, kProvides);
