/*
 * Exercises the pool that lends out temporary render textures, on a recording device instead of a
 * real one. A request is either refused with null or served from the free list when a texture of
 * the same description is there, and otherwise by a new texture. Releasing moves a texture from
 * the in-use list to the free list, where GarbageCollect ages it and finally destroys it;
 * ReleaseAll empties both lists. Most tests use the fixture's own pool through Get, and the last
 * one uses the global pool with its engine hooks.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempBufferManager.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Player/PlayerLoop.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/RecordingGfxDevice.h"
#include "TestSupport/TestRuntime.h"

namespace
{
using CameraQuery = bool (*)(int32_t&, int32_t&);

bool Camera1024x768(int32_t& width, int32_t& height)
{
    width = 1024;
    height = 768;
    return true;
}

// Reports that there is no camera and leaves both sizes unwritten, so callers must go by the
// result.
bool NoCamera(int32_t&, int32_t&)
{
    return false;
}

int LinearColorSpace()
{
    return kLinearColorSpace;
}

// The order of set-up and tear-down matters here, since the textures need both the object system
// and the device until they are destroyed.
class TempBufferManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
        ResetGraphicsCaps();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.maxRenderTextureSize = 4096;
        for (int i = 0; i < kRenderTextureFormatCount; ++i)
        {
            caps.supportsRenderTextureFormat[i] = true;
            // 0x114 is 256 + 16 + 4, so bits 2, 4 and 8 are set. The tests below get a texture
            // with 4 samples and none with 3 or 16.
            caps.renderTextureSampleMasks[i] = 0x114;
            caps.renderTextureSampleMasksSRGB[i] = 0x114;
        }
        caps.hasMultiSample = true;
        caps.npotRenderTextureSupport = 2;
        caps.npotSupport = 2;
        caps.hasRenderToCubemap = true;
        m_Device = SK_NEW(RecordingGfxDevice, kMemGfxDevice)(kGfxRendererMetal);
        // The scoped services are held by pointer because they must last from SetUp to TearDown.
        // They put a replacement into the engine's service table for as long as they exist.
        m_Global = new ScopedEngineService<GfxDevice*>(&EngineServices::gfxDevice, m_Device);
        SetRealGfxDevice(m_Device);
        m_Camera =
            new ScopedEngineService<CameraQuery>(&EngineServices::currentCameraPixelSize, &Camera1024x768);
    }
    void TearDown() override
    {
        // Must come first: the pool is a member and is destroyed only after TearDown, when engine
        // and device are gone. The device stays installed until StopTestEngine has returned, and
        // is deleted last, once nothing refers to it.
        m_Pool.ReleaseAll();
        delete m_Camera;
        StopTestEngine();
        SetRealGfxDevice(nullptr);
        delete m_Global;
        SK_DELETE(m_Device, kMemGfxDevice);
        ResetGraphicsCaps();
    }
    RenderTexture* Get(int32_t width, int32_t height, uint32_t options = 0, int32_t vrUsage = 0,
                       int32_t antiAliasing = 1)
    {
        // The 0 after the options leaves sRGB to the active colour space; the colour space test
        // passes 1 there to get a texture without it.
        return m_Pool.GetTempBuffer(width, height, 1, kRTFormatRGBA8, options, 0, vrUsage, antiAliasing);
    }
    // Looks the object up by ID, because the pointer to a destroyed texture may not be used. Tests
    // therefore take the ID while the texture is still alive.
    static bool Alive(int32_t instanceID) { return Object::IDToPointer(instanceID) != nullptr; }

    TempBufferManager m_Pool;
    RecordingGfxDevice* m_Device = nullptr;
    ScopedEngineService<GfxDevice*>* m_Global = nullptr;
    ScopedEngineService<CameraQuery>* m_Camera = nullptr;
};
} // namespace

TEST_F(TempBufferManagerTest, SizesOfZeroOrLessComeFromTheCamera)
{
    struct Case
    {
        int32_t width, height;
        int32_t expectedWidth, expectedHeight;
    };
    // A negative side divides the camera's size by its magnitude, rounding down: -2 gives 1024 / 2
    // = 512 and 768 / 2 = 384, and -3 gives 1024 / 3 = 341. Zero takes the camera's size
    // unchanged.
    const Case cases[] = {
        {0, 0, 1024, 768},
        {-2, -2, 512, 384},
        {512, 0, 1024, 768}, // both sides from the camera, the 512 included
        {-3, 0, 341, 768},
        {INT32_MIN, -768, 1, 1}, // 1024 / 2^31 is 0, made at least 1 when the texture wakes
    };
    for (const Case& c : cases)
    {
        RenderTexture* rt = Get(c.width, c.height);
        ASSERT_NE(rt, nullptr) << c.width << "x" << c.height;
        EXPECT_EQ(rt->GetWidth(), c.expectedWidth);
        EXPECT_EQ(rt->GetHeight(), c.expectedHeight);
        m_Pool.ReleaseTempBuffer(rt);
    }

    // Replaces the fixture's camera for the rest of the test. A query that fails and a query that
    // is null, as set up below, have the same effect: sizes that depend on the camera are refused.
    ScopedEngineService<CameraQuery> none(&EngineServices::currentCameraPixelSize, &NoCamera);
    EXPECT_EQ(Get(0, 0), nullptr);
    EXPECT_EQ(Get(-2, -2), nullptr);
    ScopedEngineService<CameraQuery> absent(&EngineServices::currentCameraPixelSize, nullptr);
    EXPECT_EQ(Get(0, 0), nullptr);
    // Positive sizes never needed the camera, so this request still succeeds.
    EXPECT_NE(Get(64, 64), nullptr);
}

TEST_F(TempBufferManagerTest, InvalidRequestsAreRefusedWithoutAMessage)
{
    LogCapture log;
    // The last argument is the sample count: 3, 16 and 0 are all refused.
    EXPECT_EQ(Get(64, 64, 0, 0, 3), nullptr);
    EXPECT_EQ(Get(64, 64, 0, 0, 16), nullptr);
    EXPECT_EQ(Get(64, 64, 0, 0, 0), nullptr);
    // A cube has to be square, which 256x128 is not. 100x100 is square but not a power of two, and
    // 0x0 stands for the camera's 1024x768, which is not square either.
    EXPECT_EQ(Get(256, 128, kTempBufferCube), nullptr);
    EXPECT_EQ(Get(100, 100, kTempBufferCube), nullptr);
    EXPECT_EQ(Get(0, 0, kTempBufferCube), nullptr);
    EXPECT_TRUE(log.Messages().empty());
    // A refused request leaves no entry behind in the pool.
    EXPECT_EQ(m_Pool.GetInUseCount(), 0u);

    RenderTexture* cube = Get(128, 128, kTempBufferCube);
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->GetDimension(), 4);
    RenderTexture* samples = Get(64, 64, 0, 0, 4);
    ASSERT_NE(samples, nullptr);
    EXPECT_EQ(samples->GetAntiAliasing(), 4);
}

TEST_F(TempBufferManagerTest, ReleasingTwiceLogsTheSecondTime)
{
    RenderTexture* rt = Get(64, 64);
    ASSERT_NE(rt, nullptr);
    LogCapture log;
    m_Pool.ReleaseTempBuffer(rt);
    EXPECT_TRUE(log.Messages().empty());
    // The texture is on the free list by now and no longer counts as handed out, so this call only
    // logs, naming the texture by its ID.
    m_Pool.ReleaseTempBuffer(rt);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].message, kReleaseNotTempBufferMessage);
    EXPECT_EQ(log.Messages()[0].instanceID, rt->GetInstanceID());
    EXPECT_EQ(m_Pool.GetFreeCount(), 1u); // the second release changed nothing
    // Null is ignored without a message.
    m_Pool.ReleaseTempBuffer(nullptr);
    EXPECT_EQ(log.Messages().size(), 1u);
}

TEST_F(TempBufferManagerTest, ReuseGoesByDescription)
{
    RenderTexture* first = Get(64, 32);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::string(first->GetName()), "TempBuffer 1 64x32");
    EXPECT_EQ(first->GetHideFlags(), 61u);
    EXPECT_TRUE(first->IsCreated());
    // Changes a setting that is not part of the description. The next borrower must not inherit
    // it, so the pool has to restore clamping when it hands the texture out again.
    first->SetWrapMode(kTexWrapRepeat);
    m_Pool.ReleaseTempBuffer(first);

    RenderTexture* again = Get(64, 32);
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->GetSettings().wrapMode, kTexWrapClamp);
    EXPECT_EQ(again->GetSettings().aniso, 0);
    m_Pool.ReleaseTempBuffer(again);

    RenderTexture* otherVR = Get(64, 32, 0, 1);
    ASSERT_NE(otherVR, nullptr);
    EXPECT_NE(otherVR, first);
    // The number counts textures created, not requests: the reuse in between did not advance it,
    // so the third request gets number 2.
    EXPECT_EQ(std::string(otherVR->GetName()), "TempBuffer 2 64x32");
    m_Pool.ReleaseTempBuffer(otherVR);

    // The create-later option is not part of the description: it shares the pooled texture.
    RenderTexture* later = Get(64, 32, kTempBufferCreateLater);
    EXPECT_EQ(later, first);
    // The free texture is otherVR; the one in use is the reused first.
    EXPECT_EQ(m_Pool.GetFreeCount(), 1u);
    EXPECT_EQ(m_Pool.GetInUseCount(), 1u);
}

TEST_F(TempBufferManagerTest, TheOldestMatchingFreeTextureIsTakenAndDeadOnesAreSkipped)
{
    RenderTexture* a = Get(32, 32);
    RenderTexture* b = Get(32, 32);
    ASSERT_NE(a, b);
    const int32_t aID = a->GetInstanceID();
    // b is released before a, although a was handed out first. The next request gets b, so age is
    // measured from the release.
    m_Pool.ReleaseTempBuffer(b);
    m_Pool.ReleaseTempBuffer(a);
    EXPECT_EQ(Get(32, 32), b);
    // Now a is the older free entry, so the next search meets it before b.
    m_Pool.ReleaseTempBuffer(b);

    // Destroyed by someone else while free: skipped, and its entry goes when it ages out.
    Object::DeleteObjectInternal(a);
    EXPECT_FALSE(Alive(aID));
    EXPECT_EQ(Get(32, 32), b);
    // The one entry left is that of the destroyed a; b is in use again. Skipping a dead texture
    // does not remove its entry, and the collection below does.
    EXPECT_EQ(m_Pool.GetFreeCount(), 1u);
    m_Pool.GarbageCollect(0);
    EXPECT_EQ(m_Pool.GetFreeCount(), 0u);
}

TEST_F(TempBufferManagerTest, CreateLaterTexturesWaitForTheirSurfacesAndSRGBFollowsTheColourSpace)
{
    RenderTexture* later = Get(16, 16, kTempBufferCreateLater);
    ASSERT_NE(later, nullptr);
    EXPECT_FALSE(later->IsCreated());
    m_Pool.ReleaseTempBuffer(later);

    // From here on requests that leave sRGB open ask for it, so the texture released above, made
    // without sRGB, no longer matches.
    ScopedEngineService<int (*)()> linear(&EngineServices::activeColorSpace, &LinearColorSpace);
    RenderTexture* srgb = Get(16, 16);
    ASSERT_NE(srgb, nullptr);
    EXPECT_NE(srgb, later); // sRGB is part of the description
    EXPECT_TRUE(srgb->GetSRGBReadWrite());
    RenderTexture* linearAccess = m_Pool.GetTempBuffer(16, 16, 1, kRTFormatRGBA8, 0, 1);
    ASSERT_NE(linearAccess, nullptr);
    EXPECT_FALSE(linearAccess->GetSRGBReadWrite());
    // Asking for no sRGB gives the same description as the first request, so the pooled texture
    // comes back even in linear space.
    EXPECT_EQ(linearAccess, later);
    // The default HDR format never gets sRGB; code 9 resolves to the device's HDR default.
    RenderTexture* hdr = m_Pool.GetTempBuffer(16, 16, 1, kRTFormatDefaultHDR);
    ASSERT_NE(hdr, nullptr);
    EXPECT_EQ(hdr->GetColorFormat(), m_Device->GetDefaultHDRRenderTextureFormat());
    EXPECT_FALSE(hdr->GetSRGBReadWrite());
}

TEST_F(TempBufferManagerTest, FreeTexturesAgeOutAfterFifteenPasses)
{
    RenderTexture* rt = Get(64, 64);
    const int32_t id = rt->GetInstanceID();
    m_Pool.ReleaseTempBuffer(rt);
    // The texture survives 15 passes, and the 16th, after the loop, destroys it.
    for (int pass = 1; pass <= 15; ++pass)
    {
        m_Pool.GarbageCollect(TempBufferManager::kMaxFreeAge);
        ASSERT_TRUE(Alive(id)) << "pass " << pass;
    }
    m_Pool.GarbageCollect(TempBufferManager::kMaxFreeAge);
    EXPECT_FALSE(Alive(id));
    EXPECT_EQ(m_Pool.GetFreeCount(), 0u);

    // Limit 0 destroys every texture released before the call; handed-out ones stay.
    RenderTexture* kept = Get(64, 64);
    // kept is still in use, so this is a second texture and not the same one again.
    RenderTexture* freed = Get(64, 64);
    const int32_t keptID = kept->GetInstanceID(), freedID = freed->GetInstanceID();
    m_Pool.ReleaseTempBuffer(freed);
    m_Pool.GarbageCollect(0);
    EXPECT_FALSE(Alive(freedID));
    EXPECT_TRUE(Alive(keptID));
}

TEST_F(TempBufferManagerTest, ReleaseAllDestroysHandedOutAndFreeTextures)
{
    RenderTexture* a = Get(8, 8);
    RenderTexture* b = Get(8, 8);
    // The IDs are read before ReleaseAll, which leaves both pointers dangling.
    const int32_t aID = a->GetInstanceID(), bID = b->GetInstanceID();
    m_Pool.ReleaseTempBuffer(b);
    m_Pool.ReleaseAll();
    EXPECT_FALSE(Alive(aID));
    EXPECT_FALSE(Alive(bID));
    EXPECT_EQ(m_Pool.GetFreeCount() + m_Pool.GetInUseCount(), 0u);
}

TEST_F(TempBufferManagerTest, ThePoolCollectsEachFrameAndAfterSceneLoads)
{
    // Creates the global pool, separate from m_Pool, and installs the hook that releases unused
    // textures.
    CreateTempBufferManager();
    TempBufferManager* pool = GetTempBufferManager();
    ASSERT_NE(pool, nullptr);
    RenderTexture* rt = pool->GetTempBuffer(8, 8, 0, kRTFormatRGBA8);
    const int32_t id = rt->GetInstanceID();
    pool->ReleaseTempBuffer(rt);
    // The per-frame clean-up also runs a pass of the pool, which moves its frame count from 0 to
    // 1.
    ReleaseUnusedFrameResources();
    EXPECT_EQ(pool->GetFrame(), 1);
    ASSERT_NE(GetEngineServices().releaseUnusedTemporaryRenderTextures, nullptr);
    // The service hook destroys the free texture at once instead of waiting for it to age.
    GetEngineServices().releaseUnusedTemporaryRenderTextures();
    EXPECT_FALSE(Alive(id));
    RenderTexture* held = pool->GetTempBuffer(8, 8, 0, kRTFormatRGBA8);
    const int32_t heldID = held->GetInstanceID();
    // Destroys even the texture still handed out, and clears both the global pointer and the hook,
    // so that nothing can call into a pool that is gone.
    DestroyTempBufferManager();
    EXPECT_EQ(GetTempBufferManager(), nullptr);
    EXPECT_FALSE(Alive(heldID));
    EXPECT_EQ(GetEngineServices().releaseUnusedTemporaryRenderTextures, nullptr);
}
