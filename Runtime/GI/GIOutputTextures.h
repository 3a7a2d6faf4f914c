#pragma once
// The GI output textures: CreateGITexture makes the hidden RGBA32 textures of the solver's
// outputs and the GI debug views, and GIOutputTextures keeps one SystemTextureRecord per system
// atlas ("atlasHash" of the scene mapping), creating its textures for the first system of the
// atlas and handing each system the address of its rectangle.
//
//   GIOutputTextures textures;
//   gikit::IGpuTexture* out0 = textures.CreateSystemOutputTexture(0, id, system, mapping, directionality);
//   ...  after the systems are gone:
//   textures.SweepUnusedRecords();
//
// Texture kinds: 3 the RGBM irradiance ("Vexel GI SystemTex RGBM", usage mode 2, colour space 0),
// 4 the directionality ("Vexel GI SystemTex Directionality", usage 0, colour space 1), 2 a debug
// view like 3 but point-filtered, 0, 1, 5, 6 and 7 debug views (usage 0, colour space 1; 0, 1 and
// 7 point-filtered). All are hidden and never saved (hide flags 61).
//
// Thread rules: main thread; the records' counts and flags follow SystemTextureRecord.h.
#include <cstdint>
#include <map>
#include "Runtime/Utilities/Hash128.h"

class AtlasedSystem;
class EnlightenSceneMapping;
class Texture2D;
struct SystemTextureRecord;
namespace gikit
{
struct GeoRGBXTexture;
class IGpuTexture;
} // namespace gikit

constexpr uint32_t kGITextureHideFlags = 61;
constexpr int32_t kGITextureKindRGBM = 3;
constexpr int32_t kGITextureKindDirectionality = 4;

// Null when the texture cannot be initialised (logged by the texture).
Texture2D* CreateGITexture(int32_t width, int32_t height, int32_t kind, const char* name);

class GIOutputTextures
{
public:
    GIOutputTextures() = default;
    // Releases every record (ReleaseAll).
    ~GIOutputTextures();
    GIOutputTextures(const GIOutputTextures&) = delete;
    GIOutputTextures& operator=(const GIOutputTextures&) = delete;

    // The first byte of the system's rectangle in the slot texture of the output (slot 1 for
    // output 1, else 0), creating the atlas's record and textures as needed; for output 1 also the
    // directionality texture, with the system's image copied in at its atlas offset. Null, and the
    // system's record cleared, when the mapping has no entry for the system or its atlas.
    uint8_t* AcquireSystemOutputTexture(const Hash128& inputSystemId, AtlasedSystem& system, int32_t outputIndex,
                                        const EnlightenSceneMapping& mapping,
                                        const gikit::GeoRGBXTexture* directionality);
    // The output texture the solver writes for the system (its updater carries a null pixel
    // pointer without an atlas entry); null when kit memory ran out.
    gikit::IGpuTexture* CreateSystemOutputTexture(int32_t outputIndex, const Hash128& inputSystemId,
                                                  AtlasedSystem& system, const EnlightenSceneMapping& mapping,
                                                  const gikit::GeoRGBXTexture* directionality);

    // Uploads each slot texture whose changed flag is set and clears the flag (one upload per
    // atlas and slot however many of its systems changed) while holding the record's pixel lock,
    // so that the solver's writes and the upload's reads never overlap; the number of uploads.
    int32_t UploadChangedTextures();

    SystemTextureRecord* FindRecord(const Hash128& atlasHash) const;
    size_t RecordCount() const { return m_Records.size(); }
    // Releases and frees the records no system uses any more.
    void SweepUnusedRecords();
    // Releases and frees every record whose systems are gone; records still in use are kept
    // (logged by ReleaseTextureRecord).
    void ReleaseAll();
    // Calls f(atlasHash, record) for each record.
    template <class F> void ForEach(F f) const
    {
        for (const auto& entry : m_Records)
            f(entry.first, *entry.second);
    }

private:
    std::map<Hash128, SystemTextureRecord*> m_Records;
};
