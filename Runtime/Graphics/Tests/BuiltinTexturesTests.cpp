// The built-in textures: their pixels (attenuation, halo, dither masks, specular lookup, random
// rotations), the formats chosen by device support, the defaults per dimension and the device's
// built-in texture bindings.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "TestSupport/RecordingGfxDevice.h"
#include "TestSupport/TestRuntime.h"

namespace
{
// Keeps the bytes of 3D uploads.
class VolumeDevice : public RecordingGfxDevice
{
public:
    VolumeDevice() : RecordingGfxDevice(kGfxRendererOpenGLES3x) {}
    void UploadTexture3D(int32_t textureID, const uint8_t* data, uint32_t dataSize, int32_t width,
                         int32_t height, int32_t depth, int32_t format, int32_t mipCount,
                         uint32_t uploadFlags) override
    {
        // The base class still records the call, so searches of the recorded calls keep working
        // beside the stored bytes.
        RecordingGfxDevice::UploadTexture3D(textureID, data, dataSize, width, height, depth, format, mipCount,
                                            uploadFlags);
        // Copies the bytes, so a test can compare them long after the upload call has returned.
        volumes.emplace_back(textureID, std::vector<uint8_t>(data, data + dataSize));
    }
    // Texture ID and bytes of each 3D upload, in call order. Several volumes may be uploaded, so a
    // reader has to search by ID.
    std::vector<std::pair<int32_t, std::vector<uint8_t>>> volumes;
};

// What the pretended device can do. The first flag steers the choice between format 9 and an 8-bit
// format, the second switches 3D textures, 2D arrays and cube arrays together.
struct Support
{
    bool sixteenBit;
    bool volumes;
};

class BuiltinTexturesTest : public testing::Test
{
protected:
    // The capabilities are reset before they are filled in, so nothing left by an earlier test
    // leaks into this one. The recording device is installed before any test calls Start, because
    // creating the textures already uploads to it.
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
        ResetGraphicsCaps();
        GetGraphicsCaps().maxTextureSize = 4096;
        GetGraphicsCaps().npotSupport = 2;
        // Allocated by hand because its lifetime has to begin after the engine start and end after
        // the engine stop, which a plain member could not do.
        m_Global = new ScopedEngineService<GfxDevice*>(&EngineServices::gfxDevice, &m_Device);
        SetRealGfxDevice(&m_Device);
        // Records 20 and 21 are left as they are.
        m_Device.GetBuiltinParamValues().textures[20].values[0] = 777;
    }
    void TearDown() override
    {
        // The textures go first, while the engine and the recording device are still there to
        // delete them. Some tests have already cleaned up themselves, so a second call has to be
        // harmless.
        CleanupBuiltinTextures();
        StopTestEngine();
        // The device is a member of the fixture and dies with it, so the global pointer to it is
        // dropped here.
        SetRealGfxDevice(nullptr);
        delete m_Global;
        ResetGraphicsCaps();
    }
    // The capabilities must be set before InitializeBuiltinTextures, which picks formats and
    // decides which textures exist from them. The ASSERT inside leaves this helper only; the
    // calling test goes on.
    void Start(Support support)
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.supportsTextureFormat[9] = support.sixteenBit;
        caps.has3DTextures = support.volumes;
        caps.has2DArrayTextures = support.volumes;
        caps.hasCubeArrayTextures = support.volumes;
        // Six slices are exactly one cube of six faces, the smallest limit that still allows a
        // cube array.
        caps.maxTextureArraySlices = 6;
        InitializeBuiltinTextures();
        ASSERT_TRUE(AreBuiltinTexturesInitialized());
    }
    // Gives null both for a missing texture and for one without CPU data, so a caller can test a
    // single pointer.
    static const uint8_t* Pixels(const Texture2D* texture)
    {
        return texture != nullptr && texture->GetTextureData() != nullptr
                   ? texture->GetTextureData()->GetData().data()
                   : nullptr;
    }
    // Refers to the device's live record, so a later call also shows what the clean-up did. The
    // tests read values[0] as the texture ID and values[1] as the dimension.
    const BuiltinTextureRecord& Bound(int index) { return m_Device.GetBuiltinParamValues().textures[index]; }

    VolumeDevice m_Device;
    ScopedEngineService<GfxDevice*>* m_Global = nullptr;
};
} // namespace

// Runs the same four columns in both formats. The 8-bit samples are the 16-bit ones rescaled and
// rounded: 63973 / 65535 * 255 is 248.9, stored as 249, and 7 falls to 0.
TEST_F(BuiltinTexturesTest, AttenuationSamplesFollowTheCurveIn16And8Bits)
{
    struct Case
    {
        bool sixteenBit;
        int32_t format;
        uint32_t expected[4];
    };
    const int32_t xs[4] = {0, 1, 656, 1023};
    for (const Case& c :
         {Case{true, 9, {65535, 63973, 3845, 7}}, Case{false, kTexFormatAlpha8, {255, 249, 15, 0}}})
    {
        SCOPED_TRACE(c.sixteenBit ? "16-bit" : "8-bit");
        Start({c.sixteenBit, false});
        const Texture2D* attenuation = GetAttenuationTexture();
        ASSERT_NE(attenuation, nullptr);
        EXPECT_EQ(attenuation->GetTextureData()->GetFormat(), c.format);
        EXPECT_EQ(attenuation->GetSettings().wrapMode, kTexWrapClamp);
        const uint8_t* pixels = Pixels(attenuation);
        for (int i = 0; i < 4; ++i)
        {
            uint32_t sample = pixels[xs[i]];
            if (c.sixteenBit)
            {
                uint16_t word;
                // A 16-bit sample takes two bytes, hence the doubled offset. Copying avoids
                // reading a word through a byte pointer.
                std::memcpy(&word, pixels + 2 * xs[i], 2);
                sample = word;
            }
            EXPECT_EQ(sample, c.expected[i]) << "x " << xs[i];
        }
        // The specular lookup has to follow the same choice of format as the attenuation texture.
        const Texture2D* specular = FindBuiltinTexture2D("VexelNHxRoughness");
        ASSERT_NE(specular, nullptr);
        EXPECT_EQ(specular->GetTextureData()->GetFormat(), c.format);
        // Without this the next case would start with the textures of the first one still alive,
        // made in the other format.
        CleanupBuiltinTextures();
    }
}

TEST_F(BuiltinTexturesTest, TheHaloIsFullInTheCentreAndEmptyInTheCorners)
{
    Start({false, false});
    const uint8_t* halo = Pixels(GetHaloTexture());
    ASSERT_NE(halo, nullptr);
    // The width of 64 is even, so the centre lies between texels 31 and 32 and four texels share
    // the peak.
    for (int y : {31, 32})
        for (int x : {31, 32})
            EXPECT_EQ(halo[y * 64 + x], 255) << x << "," << y;
    for (int y : {0, 63})
        for (int x : {0, 63})
            EXPECT_EQ(halo[y * 64 + x], 0) << x << "," << y;
    // Column 48 is halfway from the centre to the right edge and must lie strictly between the two
    // extremes, which rules out a hard-edged disc.
    EXPECT_GT(halo[32 * 64 + 48], 0);
    EXPECT_LT(halo[32 * 64 + 48], 255);
}

// The mask is 16 patterns of 16 bytes. Patterns 0 to 7 set as many bytes as their number, while 8
// to 15 set one more, so no pattern has exactly 8. Pattern p is the inverse of pattern 15 - p:
// pattern 3 sets 3 bytes and pattern 12 sets the other 13.
TEST_F(BuiltinTexturesTest, DitherPatternsSetOneMoreByteEachAndTheUpperHalfInverts)
{
    Start({false, true});
    const uint8_t* mask = Pixels(FindBuiltinTexture2D("VexelDitherMask2D"));
    ASSERT_NE(mask, nullptr);
    auto setBytes = [&](int pattern)
    {
        int count = 0;
        for (int j = 0; j < 16; ++j)
            count += mask[pattern * 16 + j] == 255 ? 1 : 0;
        return count;
    };
    EXPECT_EQ(setBytes(0), 0);
    EXPECT_EQ(setBytes(7), 7);
    EXPECT_EQ(setBytes(8), 9);
    EXPECT_EQ(setBytes(15), 16);
    for (int j = 0; j < 16; ++j)
        EXPECT_EQ(mask[3 * 16 + j], 255 - mask[12 * 16 + j]) << j;
    // Any blending between texels would produce values other than 0 and 255 and spoil the
    // on-or-off mask.
    EXPECT_EQ(FindBuiltinTexture2D("VexelDitherMask2D")->GetSettings().filterMode, kTexFilterNearest);
    // The 3D mask holds the same 256 bytes.
    const int32_t volume = FindBuiltinTextureID("VexelDitherMask3D");
    ASSERT_NE(volume, 0);
    // A loop that matches no upload would pass without checking anything, so the match itself is
    // recorded and expected.
    bool found = false;
    for (const auto& upload : m_Device.volumes)
        if (upload.first == volume)
        {
            found = true;
            EXPECT_EQ(upload.second, std::vector<uint8_t>(mask, mask + 256));
        }
    EXPECT_TRUE(found);
    EXPECT_EQ(Bound(15).values[0], volume);
    EXPECT_EQ(Bound(15).values[1], 3);
}

// Record 15 needs a 3D texture and becomes empty without one, while record 16 still points at the
// 2D mask with dimension 2. The defaults for dimensions 3, 5 and 6 are 0 for the same reason.
TEST_F(BuiltinTexturesTest, WithoutVolumesTheLODDitherIsUnboundAndItsFlatFormStays)
{
    Start({false, false});
    EXPECT_EQ(Bound(15).values[0], 0) << "_DitherMaskLOD";
    EXPECT_EQ(Bound(15).values[2], 1) << "an empty record";
    EXPECT_EQ(GetDefaultTextureID(3), 0);
    EXPECT_EQ(GetDefaultTextureID(5), 0);
    EXPECT_EQ(GetDefaultTextureID(6), 0);
    EXPECT_EQ(FindBuiltinTextureID("VexelDitherMask3D"), 0);
    EXPECT_EQ(Bound(16).values[0], FindBuiltinTextureID("VexelDitherMask2D")) << "_DitherMaskLOD2D";
    EXPECT_EQ(Bound(16).values[1], 2);
    EXPECT_TRUE(m_Device.volumes.empty());
}

TEST_F(BuiltinTexturesTest, TheDevicesBuiltinTexturesAndTheDefaultsPointAtTheirTextures)
{
    Start({true, true});
    // Several records may share one texture, as 3 and 4 do. Records 15 and 16 are left to the two
    // dither tests, because 15 depends on volume support.
    const struct
    {
        int index;
        const char* name;
        int32_t dimension;
    } bindings[] = {
        {0, "VexelWhite", 2},         {1, "VexelBlack", 2},      {2, "VexelRed", 2},
        {3, "VexelGrey", 2},          {4, "VexelGrey", 2},       {5, "VexelGrayscaleRamp", 2},
        {6, "VexelGrayscaleRamp", 2}, {7, "VexelNormalMap", 2},  {8, "VexelBlackCube", 4},
        {9, "VexelBlack", 2},         {14, "VexelBlack", 2},     {17, "VexelRandomRotation", 2},
        {18, "VexelNHxRoughness", 2}, {19, "VexelBlackCube", 4},
    };
    for (const auto& b : bindings)
    {
        EXPECT_EQ(Bound(b.index).values[0], FindBuiltinTextureID(b.name)) << b.index;
        EXPECT_EQ(Bound(b.index).values[1], b.dimension) << b.index;
    }
    EXPECT_EQ(Bound(20).values[0], 777) << "left as it was";
    EXPECT_EQ(GetBlackTextureID(), GetBlackTexture()->GetTextureID());
    EXPECT_EQ(GetBlackCubeTextureID(), GetBlackCubeTexture()->GetTextureID());
    EXPECT_EQ(GetWhiteTexture()->GetHideFlags(), 125u);
    EXPECT_EQ(GetBlackCubeTexture()->GetHideFlags(), 61u);
    EXPECT_EQ(GetBlackCubeTexture()->GetSettings().wrapMode, kTexWrapClamp);
    // Indexed by dimension. Dimension 0 has no default, and dimension 1 borrows the 2D texture.
    const char* defaults[7] = {nullptr,
                               "VexelDefault2D",
                               "VexelDefault2D",
                               "VexelDefault3D",
                               "VexelDefaultCube",
                               "VexelDefault2DArray",
                               "VexelDefaultCubeArray"};
    for (int32_t dimension = 0; dimension < 7; ++dimension)
    {
        const int32_t id = defaults[dimension] != nullptr ? FindBuiltinTextureID(defaults[dimension]) : 0;
        EXPECT_EQ(GetDefaultTextureID(dimension), id) << dimension;
        EXPECT_EQ(GetDefaultTexEnv(dimension).values[0], id) << dimension;
        if (id != 0)
        {
            EXPECT_NE(id, 0);
            // The record reports the dimension asked for, not that of the texture: for dimension 1
            // it holds the 2D texture's ID but says 1.
            EXPECT_EQ(GetDefaultTexEnv(dimension).values[1], dimension);
        }
    }
    // A dimension past the end of the table gives 0 instead of reading beyond it.
    EXPECT_EQ(GetDefaultTextureID(9), 0);
    // The service is a function pointer that exists between initialisation and clean-up; the end
    // of this test expects it to be null again.
    ASSERT_NE(GetEngineServices().defaultTextureID, nullptr);
    EXPECT_EQ(GetEngineServices().defaultTextureID(4), FindBuiltinTextureID("VexelDefaultCube"));
    // Grey defaults, a red one with its mip chain.
    EXPECT_EQ(Pixels(FindBuiltinTexture2D("VexelDefault2D"))[0], 128);
    EXPECT_EQ(FindBuiltinTexture2D("VexelRed")->CountMipmaps(), 3);
    EXPECT_EQ(m_Device.Find("UploadTextureCubeArray").size(), 1u);
    for (const char* name : {"VexelDefault3D", "VexelDitherMask3D", "VexelDefault2DArray"})
    {
        const Texture* texture = Texture::FindTextureByID(FindBuiltinTextureID(name));
        ASSERT_NE(texture, nullptr) << name << " is an engine object";
        EXPECT_EQ(texture->GetHideFlags(), 61u) << name;
        EXPECT_STREQ(texture->GetName(), name);
    }

    // Taken before the clean-up, since the name can no longer be resolved to this ID afterwards.
    const int32_t white = FindBuiltinTextureID("VexelWhite");
    CleanupBuiltinTextures();
    EXPECT_EQ(Texture::FindTextureByID(white), nullptr) << "destroyed";
    EXPECT_EQ(Bound(0).values[0], 0);
    EXPECT_EQ(GetDefaultTextureID(2), 0);
    EXPECT_EQ(GetEngineServices().defaultTextureID, nullptr);
}

TEST_F(BuiltinTexturesTest, TexturesDeletedByTheWorldsTeardownAreGoneForTheAccessorsAndTheCleanup)
{
    Start({true, true});
    // Both IDs are kept as numbers because the objects they belong to are about to be destroyed,
    // one by hand and one by the clean-up.
    const int32_t white = FindBuiltinTextureID("VexelWhite");
    const int32_t black = GetBlackTextureID();
    // The world's teardown deletes every object, hidden ones included, before graphics stop.
    Object::DeleteObjectNoLock(GetWhiteTexture());
    Object::DeleteObjectNoLock(GetBlackCubeTexture());
    // The accessors have to notice that the object is gone; a remembered raw pointer would be
    // returned here dangling.
    EXPECT_EQ(GetWhiteTexture(), nullptr);
    EXPECT_EQ(GetBlackCubeTexture(), nullptr);
    EXPECT_EQ(FindBuiltinTexture2D("VexelWhite"), nullptr);
    EXPECT_NE(GetBlackTexture(), nullptr);
    CleanupBuiltinTextures();
    EXPECT_FALSE(AreBuiltinTexturesInitialized());
    EXPECT_EQ(Texture::FindTextureByID(white), nullptr);
    EXPECT_EQ(Texture::FindTextureByID(black), nullptr) << "destroyed by the clean-up";
    // White was deleted with its object and black by the clean-up. Exactly one recorded deletion
    // for each shows that the clean-up neither repeats the first nor forgets the second.
    for (const int32_t id : {white, black})
        EXPECT_EQ(std::count(m_Device.recorded.begin(), m_Device.recorded.end(),
                             "DeleteTexture(" + std::to_string(id) + ")"),
                  1)
            << "device texture " << id;
}

// Each texel holds a rotation as cosine, sine, negated sine and cosine, with -1 to 1 mapped onto 0
// to 255. Bytes 1 and 2 are therefore mirror images adding up to 255, give or take one for
// rounding.
TEST_F(BuiltinTexturesTest, RandomRotationsAreUnitVectorsAndTheRampCountsUp)
{
    Start({false, false});
    const uint8_t* rotations = Pixels(FindBuiltinTexture2D("VexelRandomRotation"));
    ASSERT_NE(rotations, nullptr);
    bool varied = false;
    for (int i = 0; i < 256; ++i)
    {
        const uint8_t* p = rotations + 4 * i;
        EXPECT_EQ(p[0], p[3]) << i;
        EXPECT_NEAR(int(p[1]) + int(p[2]), 255, 1) << i;
        const float c = p[0] / 127.5f - 1.0f, s = p[1] / 127.5f - 1.0f;
        // Rounding moves each component by up to about 0.004, which shifts the sum of squares by
        // about 0.011 at most, inside the tolerance.
        EXPECT_NEAR(c * c + s * s, 1.0f, 0.02f) << i;
        // Guards against a texture that repeats one valid rotation everywhere, which would pass
        // the checks above.
        varied = varied || p[0] != rotations[0];
    }
    EXPECT_TRUE(varied);
    // Reads the third byte of each texel in the second row, so a ramp written to the first row or
    // the first channel alone would fail.
    const uint8_t* ramp = Pixels(FindBuiltinTexture2D("VexelGrayscaleRamp"));
    for (int x : {0, 1, 128, 255})
        EXPECT_EQ(ramp[(256 + x) * 4 + 2], x) << "row 1, column " << x;
}

TEST_F(BuiltinTexturesTest, TheSpecularLookupFadesItsLastColumnNearZeroRoughness)
{
    // The last column at t = 0 and t at most 0.05 is scaled by t / 0.05.
    EXPECT_EQ(BuiltinSpecularLookup(255, 0, 256, 64), 0.0f);
    // Row 4 of 64 has t near 0.063, just past 0.05, so the last column is no longer faded there.
    EXPECT_GT(BuiltinSpecularLookup(255, 4, 256, 64), 0.0f);
    // A rough row rises with N.H.
    EXPECT_GT(BuiltinSpecularLookup(254, 60, 256, 64), BuiltinSpecularLookup(64, 60, 256, 64));
    // Steps of 9 and 17 land exactly on the last row, 63, and the last column, 255, so the edges
    // are among the 128 samples.
    for (int y = 0; y < 64; y += 9)
        for (int x = 0; x < 256; x += 17)
        {
            const float v = BuiltinSpecularLookup(x, y, 256, 64);
            EXPECT_GE(v, 0.0f);
            EXPECT_LE(v, 1.0f);
        }
    // Beyond a distance argument of 1 the light has to be gone completely, and at 0 it is at full
    // strength.
    EXPECT_EQ(BuiltinAttenuation(1.5f), 0.0f);
    EXPECT_FLOAT_EQ(BuiltinAttenuation(0.0f), 1.0f);
}
