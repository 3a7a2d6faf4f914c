#pragma once
// Textures on the OpenGL ES device: one TextureRecordGLES per engine texture id in the
// process-wide TextureTableGLES, the per-unit binding record with the four built-in sampler
// objects, and the GL primitives the device and the upload code use (storage allocation, level and
// sub-rectangle uploads, sampler parameters, swizzles, deletion, copies, sparse storage).
//
// Every function that binds a texture for its own work (storage, uploads, mips, parameters) does
// so on the dispatch's active unit and puts that unit's previous binding back before it returns,
// so the binding record of the draw code stays true.
//
// Thread rules: the table, the unit record and every function here belong to the thread that owns
// the GL context (the device's thread); nothing is locked.
#include <cstdint>
#include <unordered_map>
#include "Runtime/GfxDevice/opengles/GLDispatchGLES.h"

// What the device knows of one texture.
struct TextureRecordGLES
{
    GLuint name = 0;                // GL texture name; 0 until one is made
    uint64_t randomWriteSerial = 0; // device serial of the last compute write into the texture
    int32_t dimension = 2;          // TextureDimension: 2 2D, 3 3D, 4 cube, 5 2D array, 6 cube array
    int32_t formatRow = 3;          // row of the GL format table
    int32_t width = 1;
    int32_t height = 1;
    int32_t depth = 1; // depth of 3D textures, layers of arrays, 6 for cube maps
    int32_t mipCount = 1;
    GLenum imageFormat = 0; // internal format when bound as an image
    bool external = false;  // registered from outside: the device never deletes it when it ends
    // The storage of a render surface: the surface's last record deletes the GL texture, never the
    // texture table's owner.
    bool surfaceStorage = false;
    // The GL texture has immutable storage (glTexStorage) of the record's size, levels and format
    // row, made for storageDimension: an upload that differs needs a new GL texture.
    bool immutableStorage = false;
    int32_t storageDimension = 0;
};

// Texture id -> record. Records stay at one address while they are in the table.
class TextureTableGLES
{
public:
    TextureRecordGLES* Find(int32_t textureID);
    // The record of the id, made with the defaults when there is none.
    TextureRecordGLES& FindOrInsert(int32_t textureID);
    void Erase(int32_t textureID);
    template <typename Function> void ForEach(Function function)
    {
        for (auto& entry : m_Records)
            function(entry.first, entry.second);
    }
    void Clear() { m_Records.clear(); }
    size_t Size() const { return m_Records.size(); }

private:
    std::unordered_map<int32_t, TextureRecordGLES> m_Records;
};

TextureTableGLES& GetTextureTableGLES();

// Finds the record or makes one; a record without a GL name gets one from glGenTextures and takes
// the dimension.
TextureRecordGLES& GetOrCreateTextureRecord(GLDispatchGLES& dispatch, int32_t dimension, int32_t textureID);

// The sampler index that binds no sampler object (sampler 0).
constexpr int kNoBuiltinSamplerGLES = 4;

// The device's record of texture units beyond what the dispatch caches: the sampler index bound on
// each unit, one past the highest unit touched, and the four built-in sampler objects (0 point and
// clamp, 1 bilinear and clamp, 2 point and repeat, 3 bilinear and repeat), made on first use.
struct TextureUnitsGLES
{
    int32_t samplerIndex[kGLMaxTextureUnits];
    int32_t unitsUsed = 0;
    GLuint builtinSamplers[4] = {};

    TextureUnitsGLES() { Reset(); }
    // After the GL state was reset: every unit holds texture 0 and no sampler object.
    void Reset();
    // Deletes the built-in sampler objects (the context is current).
    void Destroy(GLDispatchGLES& dispatch);
};

// Binds a texture on a unit for drawing: activates the unit, binds the built-in sampler object of
// the index (any index above 3: none) where compute is supported, and the texture with the target
// of its dimension unless the unit already holds it.
void SetTextureOnUnitGLES(GLDispatchGLES& dispatch, TextureUnitsGLES& units, GLuint name, int32_t dimension,
                          int unit, int32_t samplerIndex);

// The levels storage is allocated for: with two or more mips, mip levels smaller than one block of
// the row (4 x 4 for rows in 4 x 4 blocks, 16 x 16 for 2-bit PVRTC rows and non-2D PVRTC textures,
// 8 x 8 for the other PVRTC rows) are left out.
int32_t CountStorageLevelsGLES(const GLFormatRowGLES& row, int32_t formatRow, int32_t dimension,
                               int32_t mips);

// Allocates storage (immutable where the row asks for it, else level 0 and, for more than one mip,
// a generated chain) unless the texture already has immutable storage; the levels allocated.
int32_t AllocateTextureStorageGLES(GLDispatchGLES& dispatch, GLuint name, int32_t dimension,
                                   int32_t formatRow, int32_t mips, int32_t width, int32_t height,
                                   int32_t depth);

// Uploads one level of one face (cube maps), slice (arrays: the z offset) or the whole volume (3D:
// depth slices). Rows with immutable storage take only the sub-image calls.
void UploadTextureLevelGLES(GLDispatchGLES& dispatch, GLuint name, int32_t dimension, int32_t face,
                            int32_t formatRow, int32_t level, int32_t width, int32_t height, int32_t depth,
                            uint32_t dataSize, const void* data);

// Uploads a rectangle of one level of a 2D (or the first slice of a 3D) texture.
void UploadTextureRectGLES(GLDispatchGLES& dispatch, GLuint name, int32_t dimension, int32_t formatRow,
                           int32_t level, int32_t x, int32_t y, int32_t width, int32_t height,
                           uint32_t dataSize, const void* data);

void GenerateTextureMipsGLES(GLDispatchGLES& dispatch, GLuint name, int32_t dimension);
// GL_TEXTURE_MAX_LEVEL of a texture whose storage is made level by level.
void SetTextureMaxLevelGLES(GLDispatchGLES& dispatch, GLuint name, int32_t dimension, int32_t maxLevel);

// Filter 0 point, 1 bilinear, 2 trilinear; wrap 0 repeat, 1 clamp. Compare mode 0 compares with
// GL_LEQUAL, 1 turns comparison off, any other value leaves it; sRGB decode index 0 decodes, 1
// skips decoding, any other value leaves it.
void SetTextureSamplerParamsGLES(GLDispatchGLES& dispatch, GLuint name, int32_t dimension, int32_t filter,
                                 int32_t wrap, int32_t anisotropy, float mipBias, bool hasMips,
                                 int32_t compareMode, int32_t sRGBDecode);

// GL_TEXTURE_SWIZZLE_R/G/B/A from a row of the swizzle table.
void SetTextureSwizzleGLES(GLDispatchGLES& dispatch, GLuint name, int32_t dimension, int32_t swizzle);

// Unbinds the texture from every unit that holds it (leaving the active unit as it was), deletes
// it and sets the name to kGLInvalidName. Nothing for 0 or kGLInvalidName.
void DeleteTextureGLES(GLDispatchGLES& dispatch, GLuint& name);

// Whether a copy between the two records may go ahead; logs why not.
bool CheckTextureCopyGLES(const GLDispatchGLES& dispatch, const TextureRecordGLES* source,
                          const TextureRecordGLES* destination);

struct TextureCopyGLES
{
    GLuint sourceName = 0;
    int32_t sourceDimension = 2, sourceLevel = 0, sourceX = 0, sourceY = 0, sourceZ = 0;
    GLuint destinationName = 0;
    int32_t destinationDimension = 2, destinationLevel = 0, destinationX = 0, destinationY = 0,
            destinationZ = 0;
    int32_t layers = 1, mips = 1, width = 1, height = 1, depth = 1;
};
// glCopyImageSubData for every layer and mip; nothing without copy-image support.
void CopyTextureImagesGLES(GLDispatchGLES& dispatch, const TextureCopyGLES& copy);

// Sparse storage for a 2D texture: false (logged) when the size is not a multiple of the format's
// page size. On success the page size and the number of sparse levels are given back and the mip
// tail below them is committed.
bool CreateSparseTextureStorageGLES(GLDispatchGLES& dispatch, GLuint name, int32_t formatRow, int32_t levels,
                                    int32_t width, int32_t height, int32_t& pageWidth, int32_t& pageHeight,
                                    int32_t& sparseLevels);
void CommitTexturePageGLES(GLDispatchGLES& dispatch, GLuint name, int32_t dimension, int32_t level, int32_t x,
                           int32_t y, int32_t z, int32_t width, int32_t height, int32_t depth, bool commit);
