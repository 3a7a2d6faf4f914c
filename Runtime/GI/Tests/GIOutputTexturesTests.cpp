// The GI output textures: one record per atlas shared by its systems with its reference count,
// the sweep, the refusal to release a record in use, the texture kinds, zero pixels before the
// first solve, the solver writing only inside its system's rectangle (and nowhere without an atlas
// entry), the changed flags, and the directionality image copied at the system's offset.
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "Platform/GIKit/GIKit.h"
#include "Platform/GIKit/GpuTexture.h"
#include "Platform/GIKit/KitAllocator.h"
#include "Platform/GIKit/SystemSolveData.h"
#include "Runtime/GI/AtlasedSystem.h"
#include "Runtime/GI/GIFixtureWriter.h"
#include "Runtime/GI/GIOutputTextures.h"
#include "Runtime/GI/SystemTextureRecord.h"
#include "Runtime/GI/Tests/GITestEngine.h"
#include "Runtime/GI/VexelGPUTexture.h"
#include "Runtime/Graphics/GLTextureSettings.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Objects/DestroyObject.h"
#include "TestSupport/LogCapture.h"

namespace
{
// Light in all three channels: several tests tell a written texel from an untouched one by a
// non-zero RGBM multiplier, which a black result would not give.
const float kUniformSky[3] = {1.0f, 1.0f, 1.0f};

// Shared steps of the tests. The order matters: the atlas and the system's place in it are added
// first, then the system is created and given its outputs, because CreateSystemOutputTexture looks
// the id up in m_Mapping. Each test destroys its systems before the final sweep, since a record
// still referenced is kept.
class GIOutputTexturesTest : public GITestEngine
{
protected:
    // w and h are the system's size in output texels. The 16 bytes of id become the system's guid,
    // so the same hash names it here and in the atlas mapping. The caller ends its life with
    // Destroy().
    AtlasedSystem* NewSystem(const Hash128& id, int32_t w, int32_t h)
    {
        AtlasedSystem* system = gikit::New<AtlasedSystem>("AtlasedSystem", 0);
        gikit::Guid guid;
        std::memcpy(guid.bytes, id.bytes, 16);
        system->SetData(guid, FixtureSolveData(w, h));
        return system;
    }
    // Both outputs of the system, given to its solution space.
    void GiveOutputs(AtlasedSystem& system, const Hash128& id, const gikit::GeoRGBXTexture* directionality = nullptr)
    {
        // Slot 0 and slot 1 are separate calls, and each takes its own reference on the atlas
        // record, so one system with both outputs counts as 2. Only the second call passes the
        // directionality image on.
        gikit::IGpuTexture* outputs[2] = {m_Textures.CreateSystemOutputTexture(0, id, system, m_Mapping, nullptr),
                                          m_Textures.CreateSystemOutputTexture(1, id, system, m_Mapping,
                                                                               directionality)};
        // A fatal assertion returns from this helper only, so the calling test would carry on
        // without a solution space.
        ASSERT_NE(outputs[0], nullptr);
        ASSERT_NE(outputs[1], nullptr);
        // From here the outputs go with the system: its Destroy() gives their record references
        // back.
        system.AllocateSolutionSpace(outputs);
    }
    // The image refers to the texture's own pixel memory, as the pointer comparison in the updater
    // test relies on, so it must not be used after the texture is destroyed.
    static ImageReference Pixels(Texture2D& texture)
    {
        ImageReference image;
        // A non-fatal check, because gtest's ASSERT macros can't be used in a function that
        // returns a value.
        EXPECT_TRUE(texture.ExtractImage(image, 0, 0));
        return image;
    }
    // Compares every byte of four-byte texels. Going through GetRowPtr for each row keeps it
    // independent of the row pitch.
    static bool AllZero(const ImageReference& image)
    {
        for (int32_t y = 0; y < image.GetHeight(); ++y)
            for (int32_t x = 0; x < image.GetWidth() * 4; ++x)
                if (image.GetRowPtr(y)[x] != 0)
                    return false;
        return true;
    }

    GIOutputTextures m_Textures;
    LogCapture m_Log;
};

TEST_F(GIOutputTexturesTest, SystemsOfOneAtlasShareOneRecordUntilBothAreGone)
{
    const Hash128 atlasHash = TestHash(0xa0, 1), first = TestHash(1, 2), second = TestHash(2, 2);
    const int32_t atlas = AddAtlas(8, atlasHash);
    AddSystem(first, atlas, 0, 0);
    // Two 4 x 4 systems side by side in an atlas 8 wide: columns 0 to 3 and 4 to 7, with no
    // overlap.
    AddSystem(second, atlas, 4, 0);
    AtlasedSystem* a = NewSystem(first, 4, 4);
    AtlasedSystem* b = NewSystem(second, 4, 4);
    GiveOutputs(*a, first);
    GiveOutputs(*b, second);

    ASSERT_EQ(m_Textures.RecordCount(), 1u);
    SystemTextureRecord* record = m_Textures.FindRecord(atlasHash);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(a->GetTextureRecord(), record);
    EXPECT_EQ(b->GetTextureRecord(), record);
    // Two systems with two outputs each make 4 references, although there is only one record.
    EXPECT_EQ(record->systemReferences.load(), 4);
    Texture2D* rgbm0 = record->GetTexture(0);
    Texture2D* rgbm1 = record->GetTexture(1);
    ASSERT_NE(rgbm0, nullptr);
    ASSERT_NE(rgbm1, nullptr);
    EXPECT_NE(rgbm0, rgbm1);
    EXPECT_STREQ(rgbm0->GetName(), "Vexel GI SystemTex RGBM");
    EXPECT_EQ(rgbm0->GetWidth(), 8);
    EXPECT_EQ(rgbm0->GetHideFlags(), kGITextureHideFlags);
    EXPECT_TRUE(record->changed[0].load());
    EXPECT_TRUE(AllZero(Pixels(*rgbm0)));
    EXPECT_TRUE(AllZero(Pixels(*rgbm1)));

    // The sweep keeps a record in use.
    m_Textures.SweepUnusedRecords();
    EXPECT_EQ(m_Textures.RecordCount(), 1u);
    // The ids are taken while the textures are alive. After the sweep the pointers dangle, but an
    // id can still be looked up, and a null result proves that the object is gone.
    const int32_t ids[2] = {rgbm0->GetInstanceID(), rgbm1->GetInstanceID()};
    a->Destroy();
    EXPECT_EQ(record->systemReferences.load(), 2);
    b->Destroy();
    // Reaching zero does not remove the record by itself; it stays readable until the sweep on the
    // next line.
    EXPECT_EQ(record->systemReferences.load(), 0);
    m_Textures.SweepUnusedRecords();
    EXPECT_EQ(m_Textures.RecordCount(), 0u);
    EXPECT_EQ(Object::IDToPointer(ids[0]), nullptr);
    EXPECT_EQ(Object::IDToPointer(ids[1]), nullptr);
    // The sweep must skip a record in use quietly, unlike a direct release, which logs an error.
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}

TEST_F(GIOutputTexturesTest, ARecordInUseIsNotReleased)
{
    const Hash128 atlasHash = TestHash(0xa1, 1), id = TestHash(3, 2);
    AddSystem(id, AddAtlas(4, atlasHash), 0, 0);
    AtlasedSystem* system = NewSystem(id, 4, 4);
    GiveOutputs(*system, id);
    SystemTextureRecord* record = m_Textures.FindRecord(atlasHash);
    ASSERT_NE(record, nullptr);
    Texture2D* texture = record->GetTexture(0);
    // The system still holds its two references, so the call must fail and leave the texture in
    // its slot.
    EXPECT_FALSE(ReleaseTextureRecord(*record));
    EXPECT_TRUE(m_Log.Contains("Attempting to release atlas texture that is in use. Cannot release texture."));
    EXPECT_EQ(record->GetTexture(0), texture);
    system->Destroy();
    // A successful release empties the texture slots but leaves the record itself in m_Textures,
    // which is why it can still be read below and is swept afterwards.
    EXPECT_TRUE(ReleaseTextureRecord(*record));
    EXPECT_EQ(record->GetTexture(0), nullptr);
    m_Textures.SweepUnusedRecords();
}

TEST_F(GIOutputTexturesTest, KindsSetUsageColourSpaceAndFilter)
{
    struct Case
    {
        int32_t kind, usage, colourSpace;
        // True where nearest filtering is expected.
        bool point;
    };
    const Case cases[] = {{0, 0, 1, true},  {1, 0, 1, true},  {2, 2, 0, true},  {3, 2, 0, false},
                          {4, 0, 1, false}, {5, 0, 1, false}, {6, 0, 1, false}, {7, 0, 1, true}};
    for (const Case& c : cases)
    {
        Texture2D* texture = CreateGITexture(4, 2, c.kind, "kind");
        ASSERT_NE(texture, nullptr) << c.kind;
        EXPECT_EQ(texture->GetStoredFormat(), kTexFormatRGBA32) << c.kind;
        EXPECT_EQ(texture->GetUsageMode(), c.usage) << c.kind;
        EXPECT_EQ(texture->GetStoredColorSpace(), c.colourSpace) << c.kind;
        // Comparing two booleans checks both directions: a false entry fails if the filter is
        // nearest.
        EXPECT_EQ(texture->GetSettings().filterMode == kTexFilterNearest, c.point) << c.kind;
        EXPECT_EQ(texture->GetHideFlags(), kGITextureHideFlags);
        EXPECT_TRUE(AllZero(Pixels(*texture))) << c.kind;
        // These textures belong to no record, so no sweep would destroy them.
        DestroyObjectImmediate(texture);
    }
}

TEST_F(GIOutputTexturesTest, SolverWritesOnlyTheSystemsRectangleAndMarksTheRecord)
{
    const Hash128 atlasHash = TestHash(0xa2, 1), id = TestHash(4, 2);
    // With its size of 3 x 2, the system covers columns 4 to 6 and rows 2 to 3 of the 8 x 8 atlas,
    // leaving untouched texels on every side.
    AddSystem(id, AddAtlas(8, atlasHash), 4, 2);
    AtlasedSystem* system = NewSystem(id, 3, 2);
    GiveOutputs(*system, id);
    SystemTextureRecord* record = m_Textures.FindRecord(atlasHash);
    ASSERT_NE(record, nullptr);
    // Creating the textures already set flags, so they are cleared here; a flag found set later
    // must come from the solve and OnOutputWritten.
    for (std::atomic<bool>& flag : record->changed)
        flag.store(false);
    // Six texels of four floats each, 24 values; SetAlbedoBuffer is given the texel count, 6.
    const std::vector<float> albedo(3 * 2 * 4, 0.5f);
    ASSERT_TRUE(system->SetAlbedoBuffer(albedo.data(), 6));
    system->Solve({}, kUniformSky, gikit::SolveSettings{});
    system->OnOutputWritten();
    EXPECT_TRUE(record->changed[0].load());
    EXPECT_TRUE(record->changed[1].load());
    EXPECT_FALSE(record->changed[2].load());

    const ImageReference image = Pixels(*record->GetTexture(0));
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x)
        {
            const uint8_t* texel = image.GetRowPtr(y) + x * 4;
            const bool inside = x >= 4 && x < 7 && y >= 2 && y < 4;
            float decoded[3];
            gikit::DecodeRGBM(texel, decoded);
            // A zero multiplier byte outside the rectangle shows that the solver did not write
            // there.
            if (!inside)
            {
                EXPECT_EQ(texel[3], 0) << x << "," << y;
                continue;
            }
            // Texels take clusters 0, 1, 2 in turn, counted from the system's own corner. Atlas
            // texel (5, 3) is local (1, 1), index 1 * 3 + 1 = 4, so cluster 1.
            const int32_t cluster = ((y - 2) * 3 + (x - 4)) % 3;
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(decoded[c], system->ClusterIndirect(uint32_t(cluster))[c], 1.0f / 255.0f)
                    << x << "," << y;
        }
    system->Destroy();
    m_Textures.SweepUnusedRecords();
}

TEST_F(GIOutputTexturesTest, ChangedTexturesAreUploadedOncePerAtlasAndSlot)
{
    const Hash128 atlasHash = TestHash(0xa5, 1), first = TestHash(8, 2), second = TestHash(9, 2);
    const int32_t atlas = AddAtlas(4, atlasHash);
    AddSystem(first, atlas, 0, 0);
    AddSystem(second, atlas, 2, 0);
    AtlasedSystem* a = NewSystem(first, 2, 2);
    AtlasedSystem* b = NewSystem(second, 2, 2);
    GiveOutputs(*a, first);
    GiveOutputs(*b, second);
    // The new textures are marked: slots 0 and 1 (no directionality image was given).
    EXPECT_EQ(m_Textures.UploadChangedTextures(), 2);
    // The first upload cleared the flags, so nothing is left to send.
    EXPECT_EQ(m_Textures.UploadChangedTextures(), 0);

    // Both systems mark the same two flags of the shared record, so the next upload count is 2 and
    // not 4.
    for (AtlasedSystem* system : {a, b})
    {
        system->Solve({}, kUniformSky, gikit::SolveSettings{});
        system->OnOutputWritten();
    }
    SystemTextureRecord* record = m_Textures.FindRecord(atlasHash);
    const int32_t textureID = record->GetTexture(0)->GetTextureID();
    // Earlier uploads are dropped so that Last can only find one made after the solves.
    m_Device->uploads.clear();
    EXPECT_EQ(m_Textures.UploadChangedTextures(), 2);
    const UploadRecordingDevice::Upload* upload = m_Device->Last(textureID);
    ASSERT_NE(upload, nullptr);
    // The upload carries both systems' texels: the RGBM multiplier of each rectangle's first texel.
    EXPECT_NE(upload->bytes[3], 0);
    // The second system starts at column 2, so its first multiplier is byte 2 * 4 + 3 = 11 of row
    // 0.
    EXPECT_NE(upload->bytes[2 * 4 + 3], 0);
    EXPECT_FALSE(record->changed[0].load());
    a->Destroy();
    b->Destroy();
    m_Textures.SweepUnusedRecords();
}

TEST_F(GIOutputTexturesTest, SystemWithoutAtlasEntryGetsNullPixelsAndIsNotWritten)
{
    const Hash128 id = TestHash(5, 2);
    AtlasedSystem* system = NewSystem(id, 2, 2);
    // The id was never added to an atlas. The call still returns an output object, but one with
    // null pixels, and it creates no record.
    gikit::IGpuTexture* output = m_Textures.CreateSystemOutputTexture(0, id, *system, m_Mapping, nullptr);
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(output->GetTextureUpdater()->GetPixelPointer(), nullptr);
    EXPECT_TRUE(output->GetTextureUpdater()->IsType(gikit::kTextureTypeRGBM));
    EXPECT_EQ(system->GetTextureRecord(), nullptr);
    EXPECT_EQ(m_Textures.RecordCount(), 0u);
    // The second output may be null as well; the solve and OnOutputWritten below have to run
    // through with neither pixels nor a record.
    gikit::IGpuTexture* outputs[2] = {output, nullptr};
    system->AllocateSolutionSpace(outputs);
    system->Solve({}, kUniformSky, gikit::SolveSettings{});
    system->OnOutputWritten();
    system->Destroy();
}

TEST_F(GIOutputTexturesTest, UpdaterCarriesTheAtlasPitchAndTheSystemsSize)
{
    const Hash128 atlasHash = TestHash(0xa3, 1), id = TestHash(6, 2);
    AddSystem(id, AddAtlas(16, atlasHash), 2, 1);
    AtlasedSystem* system = NewSystem(id, 5, 3);
    gikit::IGpuTexture* output = m_Textures.CreateSystemOutputTexture(1, id, *system, m_Mapping, nullptr);
    ASSERT_NE(output, nullptr);
    VexelGPUTextureUpdater* updater = static_cast<VexelGPUTextureUpdater*>(output->GetTextureUpdater());
    // The pitch is that of a whole atlas row, 64 bytes, although the system fills only 5 * 4 = 20
    // of them. Stepping by it moves down one row in the same column.
    EXPECT_EQ(updater->GetRowPitch(), 16 * 4);
    EXPECT_EQ(updater->GetWidth(), 5);
    EXPECT_EQ(updater->GetHeight(), 3);
    EXPECT_EQ(updater->GetFormat(), gikit::kTextureFormatRGBM8);
    EXPECT_EQ(updater->GetOutputIndex(), 1);
    EXPECT_FALSE(updater->IsType(4));
    SystemTextureRecord* record = m_Textures.FindRecord(atlasHash);
    ASSERT_NE(record, nullptr);
    const ImageReference image = Pixels(*record->GetTexture(1));
    // Offset (2, 1) means the second row, 8 bytes in.
    EXPECT_EQ(updater->GetPixelPointer(), image.GetRowPtr(1) + 2 * 4);
    // This output was never handed to a solution space, so the test releases it itself before
    // destroying the system.
    output->Release();
    system->Destroy();
    m_Textures.SweepUnusedRecords();
}

TEST_F(GIOutputTexturesTest, RectanglesReachingPastTheAtlasAreCutOrRefused)
{
    struct Case
    {
        int32_t offsetX, offsetY;
        bool pixels;
        // The size left after cutting; not checked where pixels is false.
        int32_t width, height;
    };
    // An atlas of 8 and a system of 4 x 4 output texels.
    const Case cases[] = {{6, 0, true, 2, 4}, {0, 5, true, 4, 3}, {7, 7, true, 1, 1},
                          {8, 0, false, 4, 4}, {-1, 0, false, 4, 4}, {0, -3, false, 4, 4}};
    uint8_t index = 0;
    for (const Case& c : cases)
    {
        // Each case gets its own atlas and system. The increment is complete before id is
        // initialised, so both hashes use the same index.
        const Hash128 atlasHash = TestHash(0xc0, ++index), id = TestHash(0x40, index);
        AddSystem(id, AddAtlas(8, atlasHash), c.offsetX, c.offsetY);
        AtlasedSystem* system = NewSystem(id, 4, 4);
        GiveOutputs(*system, id);
        gikit::IGpuTextureUpdater* updater = system->GetOutputTexture(0)->GetTextureUpdater();
        EXPECT_EQ(updater->GetPixelPointer() != nullptr, c.pixels) << c.offsetX << "," << c.offsetY;
        if (c.pixels)
        {
            EXPECT_EQ(updater->GetWidth(), c.width) << c.offsetX << "," << c.offsetY;
            EXPECT_EQ(updater->GetHeight(), c.height) << c.offsetX << "," << c.offsetY;
        }
        system->Solve({}, kUniformSky, gikit::SolveSettings{});
        // Only the part of the rectangle inside the atlas is written; nothing wraps into other rows.
        const ImageReference image = Pixels(*m_Textures.FindRecord(atlasHash)->GetTexture(0));
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 8; ++x)
            {
                // For a refused rectangle this is false everywhere, so the whole atlas must stay
                // zero.
                const bool inside = c.pixels && x >= c.offsetX && x < c.offsetX + c.width && y >= c.offsetY &&
                                    y < c.offsetY + c.height;
                EXPECT_EQ(image.GetRowPtr(y)[x * 4 + 3] != 0, inside) << c.offsetX << "," << c.offsetY << ": " << x
                                                                       << "," << y;
            }
        system->Destroy();
    }
    // The records of all six cases have piled up unreferenced and go in this one sweep.
    m_Textures.SweepUnusedRecords();
    EXPECT_EQ(m_Textures.RecordCount(), 0u);
}

TEST_F(GIOutputTexturesTest, DirectionalityIsCopiedAtTheSystemsOffset)
{
    const Hash128 atlasHash = TestHash(0xa4, 1), id = TestHash(7, 2);
    AddSystem(id, AddAtlas(4, atlasHash), 1, 2);
    AtlasedSystem* system = NewSystem(id, 2, 1);
    gikit::GeoRGBXTexture directionality;
    directionality.width = 2;
    directionality.height = 1;
    // Two texels of four bytes, all different and non-zero, so a shifted or partial copy shows.
    directionality.texels = {10, 20, 30, 40, 50, 60, 70, 80};
    GiveOutputs(*system, id, &directionality);
    SystemTextureRecord* record = m_Textures.FindRecord(atlasHash);
    ASSERT_NE(record, nullptr);
    Texture2D* texture = record->GetTexture(SystemTextureRecord::kDirectionalitySlot);
    ASSERT_NE(texture, nullptr);
    EXPECT_STREQ(texture->GetName(), "Vexel GI SystemTex Directionality");
    // The image is copied and the slot marked when the output is created; no solve runs in this
    // test.
    EXPECT_TRUE(record->changed[2].load());
    const ImageReference image = Pixels(*texture);
    // Offset (1, 2) puts the image at row 2, one texel or 4 bytes in.
    EXPECT_EQ(0, std::memcmp(image.GetRowPtr(2) + 4, directionality.texels.data(), 8));
    // The texel to the left and the one in the row before must stay zero.
    EXPECT_EQ(image.GetRowPtr(2)[0], 0);
    EXPECT_EQ(image.GetRowPtr(1)[4], 0);
    system->Destroy();
    m_Textures.SweepUnusedRecords();
}
} // namespace
