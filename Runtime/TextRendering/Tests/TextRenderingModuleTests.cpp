// The module: its interface slot, FreeType's memory under "Font", the text mesh cache's hooks.
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/GfxDevice/GfxDeviceEvents.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/TextRendering/FreeTypeLibrary.h"
#include "Runtime/TextRendering/TextMeshCache.h"
#include "Runtime/TextRendering/TextRenderingModule.h"
#include "Runtime/TextRendering/Tests/TextRenderingTestSupport.h"
#include "Runtime/Utilities/EngineCallbacks.h"
#include "TestSupport/LogCapture.h"

using namespace TextRendering;
using namespace TextTest;

namespace
{
// Counts destructor runs in a global, since the layouts themselves are gone when a test checks
// them.
int s_Destroyed = 0;

// A cache entry with a chosen frame stamp. It keeps the base Discard, which deletes under
// kMemFont, so the tests must allocate it with SK_NEW and that same label.
class CountedLayout : public CachedTextMesh
{
public:
    explicit CountedLayout(int32_t frame) { lastUsedFrame = frame; }
    ~CountedLayout() override { ++s_Destroyed; }
};

class TextRenderingModuleTest : public TextRenderingTest
{
protected:
    void SetUp() override
    {
        TextRenderingTest::SetUp();
        s_Destroyed = 0;
    }
};

// Bytes now held under kMemFont. Tests compare two readings, because the running module already
// holds some.
int64_t FontBytes()
{
    return GetMemoryManager().GetLabelStatistics(kMemFont).bytes;
}

// An allocator that fails every request, to drive the out-of-memory path of InitFreeTypeLibrary.
void* NoMemory(size_t)
{
    return nullptr;
}

// Does nothing; each registration differs only by the user pointer passed with it.
void Filler(void*) {}
} // namespace

TEST_F(TextRenderingModuleTest, TheModuleIsPublishedWhileTheEngineRuns)
{
    ITextRendering* module = GetITextRendering();
    ASSERT_NE(module, nullptr);
    Font* font = MakeDynamicFont(kDejaVuSans, 16);
    EXPECT_TRUE(module->IsFont(*font));
    EXPECT_FALSE(module->IsFont(*font->GetTexture()));
    EXPECT_EQ(module->GetFontNameCount(*font), 1);
    EXPECT_STREQ(module->GetFontName(*font, 0), "DejaVu Sans");
    const char16_t text[] = u"Hi";
    module->RequestCharacters(*font, text, 2, 0, 1.0f, 0);
    EXPECT_TRUE(module->HasCharacterInTexture(*font, u'H', 0, 0, 1.0f));
    EXPECT_GT(module->GetCharacterAdvance(*font, u'H', 0, 0, 1.0f), 0.0f);
    // An x of 1000 lies far right of both characters, so the answer is the index past the last
    // one, 2.
    EXPECT_EQ(module->GetCharacterIndexAtPosition(*font, text, 2, 1000.0f, 0, 0), 2);
    EXPECT_NE(GetPlayerLoopCallbacks().slots[kPlayerLoopTextUpdateHook], nullptr);

    // The stop must clear the interface, the hook and the library. The engine is started again
    // below because TearDown stops it once more; font is not used after this point.
    StopTestEngine();
    EXPECT_EQ(GetITextRendering(), nullptr);
    EXPECT_EQ(GetPlayerLoopCallbacks().slots[kPlayerLoopTextUpdateHook], nullptr);
    EXPECT_EQ(GetFreeTypeLibrary(), nullptr);
    ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
    EXPECT_NE(GetITextRendering(), nullptr);
}

TEST_F(TextRenderingModuleTest, FreeTypeMemoryIsAccountedUnderFont)
{
    ASSERT_NE(GetFreeTypeLibrary(), nullptr);
    // The baseline includes what the module holds, so a second library must raise the figure and
    // its release must bring back exactly this value.
    const int64_t running = FontBytes();
    EXPECT_GT(running, 0) << "the library and its manager";
    FT_Library library = nullptr;
    ASSERT_EQ(InitFreeTypeLibrary(&library, GetFontMemoryRecord()), 0);
    EXPECT_GT(FontBytes(), running);
    DoneFreeTypeLibrary(library);
    EXPECT_EQ(FontBytes(), running);

    LogCapture log;
    // The variable still holds the pointer released above, so the null check below shows that a
    // failed start overwrites it.
    EXPECT_EQ(InitFreeTypeLibrary(&library, GetFontMemoryRecord(), &NoMemory), kFreeTypeOutOfMemory);
    EXPECT_EQ(library, nullptr);
    EXPECT_TRUE(log.Contains("FT_Init_FreeType: cannot allocate memory manager"));
    EXPECT_EQ(DoneFreeTypeLibrary(nullptr), 0);
}

TEST_F(TextRenderingModuleTest, ASceneLoadEmptiesTheTextCache)
{
    AddToTextMeshCache(SK_NEW(CountedLayout, kMemFont)(0));
    AddToTextMeshCache(SK_NEW(CountedLayout, kMemFont)(0));
    ASSERT_EQ(GetTextMeshCacheSize(), 2u);
    // A scene load flushes whatever the entries' age, so both go without any frame having to pass.
    EngineCallbacks::Get().scenePostLoad.Invoke();
    EXPECT_EQ(GetTextMeshCacheSize(), 0u);
    EXPECT_EQ(s_Destroyed, 2);
}

TEST_F(TextRenderingModuleTest, TheFrameHookTrimsLayoutsUnusedForMoreThanFiveFrames)
{
    const int32_t frame = GetTextMeshFrameCount();
    // The trim drops an entry when frame minus stamp exceeds 5: ages 0 and 5 stay, 6 and 20 go,
    // leaving two in the cache and two destroyed.
    for (int32_t age : {0, 5, 6, 20})
        AddToTextMeshCache(SK_NEW(CountedLayout, kMemFont)(frame - age));
    ReleaseUnusedFrameResources();
    EXPECT_EQ(GetTextMeshCacheSize(), 2u);
    EXPECT_EQ(s_Destroyed, 2);
    // The two survivors go with the shutdown, which brings the count from 2 to 4.
    StopTestEngine();
    EXPECT_EQ(GetTextMeshCacheSize(), 0u) << "the shutdown flushes";
    EXPECT_EQ(s_Destroyed, 4);
    ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
}

TEST_F(TextRenderingModuleTest, AFullSceneLoadListLeavesTheModuleRunning)
{
    // The module goes down first, so that the setup below has to register again while the list is
    // full.
    ShutdownTextRenderingModule();
    // Sized once and never grown, so each element's address stays valid as the key of its
    // registration.
    std::vector<int> fillers(CallbackArrayBase::kMaxCallback);
    for (int& filler : fillers)
    {
        // Takes the message of the registration that finally fails, so the capture further down
        // sees only what the module's setup logs.
        LogCapture quiet;
        if (!EngineCallbacks::Get().scenePostLoad.Register(&Filler, &filler))
            break;
    }
    {
        LogCapture log;
        EXPECT_TRUE(SetupTextRenderingModule());
        EXPECT_TRUE(log.Contains("Callback registration failed. Increase kMaxCallback."));
        EXPECT_NE(GetITextRendering(), nullptr);
    }
    // Gives the slots back to later users of the shared list. The loop also covers fillers that
    // never got in, as the fill stops at the first refusal.
    for (int& filler : fillers)
        EngineCallbacks::Get().scenePostLoad.Unregister(&Filler, &filler);
}

TEST_F(TextRenderingModuleTest, RebuildingAllFontTexturesResetsEveryFont)
{
    // Two fonts, so the test fails if the rebuild stops after the first one it finds.
    Font* a = MakeDynamicFont(kDejaVuSans, 16);
    Font* b = MakeDynamicFont(kDejaVuSans, 20);
    const char16_t text[] = u"xyz";
    ASSERT_TRUE(a->GetImpl().RequestCharacters(text, 3, 0, 1.0f, 0));
    ASSERT_TRUE(b->GetImpl().RequestCharacters(text, 3, 0, 1.0f, 0));
    AddToTextMeshCache(SK_NEW(CountedLayout, kMemFont)(0));
    RebuildAllFontTextures();
    EXPECT_TRUE(a->GetImpl().m_CharacterRects.empty());
    EXPECT_TRUE(b->GetImpl().m_CharacterRects.empty());
    EXPECT_EQ(GetTextMeshCacheSize(), 0u);
}

TEST_F(TextRenderingModuleTest, RenderDeviceEventsRebuildFontTexturesAndFlushTheCache)
{
    Font* font = MakeDynamicFont(kDejaVuSans, 16);
    const char16_t text[] = u"xyz";
    ASSERT_TRUE(font->GetImpl().RequestCharacters(text, 3, 0, 1.0f, 0));
    AddToTextMeshCache(SK_NEW(CountedLayout, kMemFont)(0));
    // The two events differ: the shutdown drops layouts but leaves the three character rects, one
    // each for x, y and z; only the initialize event clears those.
    NotifyGfxDeviceEvent(nullptr, kGfxRendererOpenGLES3x, kGfxDeviceEventShutdown);
    EXPECT_EQ(GetTextMeshCacheSize(), 0u);
    EXPECT_EQ(font->GetImpl().m_CharacterRects.size(), 3u) << "a device that goes keeps the glyphs";
    NotifyGfxDeviceEvent(nullptr, kGfxRendererOpenGLES3x, kGfxDeviceEventInitialize);
    EXPECT_TRUE(font->GetImpl().m_CharacterRects.empty()) << "a new device gets every font texture anew";
}
