#pragma once
// TempBufferManager: the process-wide pool of temporary render textures (shadow maps, grab passes,
// image effects). GetTempBuffer hands out a free texture whose description matches the request
// (oldest first) or makes a new one; ReleaseTempBuffer takes it back; GarbageCollect, once per
// frame with the limit 15 and with 0 after scene loads, destroys free textures older than the
// limit. A texture is either in use (the in-use map) or free (the free list), never both.
//
// Requests with a width or height of 0 or less take the size of the camera that renders now
// (EngineServices::currentCameraPixelSize): a side of -n becomes the camera's side / n, any other
// the camera's side. Requests without such a camera, cube requests with such sizes, cube sizes
// that are not square powers of two and antiAliasing values other than 1, 2, 4 or 8 return null
// without a message.
//
// The pool lives from the graphics level's start to its stop (GetTempBufferManager); destroying
// the pool frees its containers, not the textures (ReleaseAll destroys those).
//
// Thread rules: main thread only, no locks.
#include <cstdint>
#include <cstddef>
#include <list>
#include <map>

class RenderTexture;

// Options of GetTempBuffer.
enum TempBufferOptions : uint32_t
{
    kTempBufferCube = 1u << 0,            // a cube map
    kTempBufferCreateLater = 1u << 1,     // surfaces made on first bind; contents discarded on reuse
    kTempBufferDepthCreateFlag = 1u << 2, // the texture's depthCreateFlag
};

// The text logged when a texture the pool did not hand out is released.
extern const char* const kReleaseNotTempBufferMessage; // "Attempting to release RenderTexture that were not
                                                       // gotten as a temp buffer"

class TempBufferManager
{
public:
    // The limit of the per-frame collection.
    static constexpr int32_t kMaxFreeAge = 15;

    // The fields that must match for reuse.
    struct Description
    {
        int32_t depthFormat = 0;
        int32_t format = 0;    // after the default formats are resolved
        int32_t dimension = 2; // 4 for cube maps
        bool sRGB = false;
        int32_t vrUsage = 0;
        int32_t antiAliasing = 1;
        bool depthCreateFlag = false;
        int32_t width = 0;
        int32_t height = 0;
        bool operator==(const Description& other) const = default;
    };

    TempBufferManager() = default;
    TempBufferManager(const TempBufferManager&) = delete;
    TempBufferManager& operator=(const TempBufferManager&) = delete;

    // readWrite 1 asks for linear access (no sRGB); see the header for the refusals.
    RenderTexture* GetTempBuffer(int32_t width, int32_t height, int32_t depthFormat, int32_t format,
                                 uint32_t options = 0, int32_t readWrite = 0, int32_t vrUsage = 0,
                                 int32_t antiAliasing = 1);
    // Null is ignored; a texture not handed out by the pool is logged and left alone.
    void ReleaseTempBuffer(RenderTexture* texture);
    // Advances the frame counter and destroys free textures released more than maxAge passes ago.
    void GarbageCollect(int32_t maxAge);
    // Destroys every texture of the pool, handed out or free.
    void ReleaseAll();

    size_t GetFreeCount() const { return m_Free.size(); }
    size_t GetInUseCount() const { return m_InUse.size(); }
    int32_t GetFrame() const { return m_Frame; }

private:
    struct FreeEntry
    {
        int32_t instanceID; // the texture, looked up on use: someone else may destroy it
        Description description;
        int32_t frame;
    };

    std::list<FreeEntry> m_Free;            // in release order, oldest first
    std::map<int32_t, Description> m_InUse; // instance id -> description
    int32_t m_NameCounter = 0;
    int32_t m_Frame = 0;
};

// The pool (null before the graphics level starts and after it stops).
TempBufferManager* GetTempBufferManager();
// Creates the pool and hooks its collections into the frame and scene-load steps; the reverse.
void CreateTempBufferManager();
void DestroyTempBufferManager();
