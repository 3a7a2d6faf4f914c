/*
 * Creates, fills, configures, copies and deletes GL textures through the entry points and format
 * tables of a GLDispatchGLES. Most functions look up the format row or target, bind the texture
 * with ScopedTextureBindGLES for the length of the call, and issue the GL calls, while
 * SetTextureOnUnitGLES leaves its binding in place for drawing. Storage and uploads both branch on
 * the row's kGLFormatImmutable flag and must agree: such rows need AllocateTextureStorageGLES
 * first and then take sub-image uploads, while other rows can have levels defined by the upload
 * itself. The texture table and the unit record hold the state that lasts between calls.
 */
#include "Runtime/GfxDevice/opengles/TextureGLES.h"
#include <algorithm>
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
constexpr GLenum kGLTextureLodBias = 0x8501;
constexpr GLenum kGLVirtualPageSizeX = 0x9195;
constexpr GLenum kGLVirtualPageSizeY = 0x9196;
constexpr GLenum kGLTextureSparse = 0x91A6;
constexpr GLenum kGLNumSparseLevels = 0x91AA;

// Inclusive bounds of row numbers in the dispatch's format table. The size and level arithmetic
// below picks its formula by them, so moving rows in the table means changing these too.
constexpr int kFirstPVRTCRow = 45;
constexpr int kLastPVRTCRow = 52;
constexpr int kFirstASTCRow = 67;
constexpr int kLastASTCRow = 78;

// Meant for rows already known to lie in the PVRTC range; the remaining rows of that range are
// treated as 4 bits per pixel.
bool IsPVRTC2BitRow(int row)
{
    return row == 45 || row == 46 || row == 49 || row == 50;
}

// Binds a texture on the active unit for the length of a scope and puts the unit's previous
// binding back afterwards.
class ScopedTextureBindGLES
{
public:
    ScopedTextureBindGLES(GLDispatchGLES& dispatch, GLuint name, int32_t dimension) : m_Dispatch(dispatch)
    {
        // A negative active unit means that none is recorded, and unit 0 is used then. The old
        // name and dimension must be read before BindTexture overwrites the dispatch's record of
        // them.
        m_Unit = dispatch.ActiveUnit() < 0 ? 0 : dispatch.ActiveUnit();
        m_PreviousName = dispatch.BoundTexture(m_Unit);
        m_PreviousDimension = dispatch.BoundTextureDimension(m_Unit);
        dispatch.BindTexture(m_Unit, name, dimension);
    }
    ~ScopedTextureBindGLES()
    {
        // The record may hold kGLInvalidName or a dimension outside the table. Those become
        // texture 0 and 2D, so that the restoring bind gets a real name and target.
        const GLuint name = m_PreviousName == kGLInvalidName ? 0 : m_PreviousName;
        const int32_t dimension = m_PreviousDimension >= 2 && m_PreviousDimension < kGLTextureDimensionCount
                                      ? m_PreviousDimension
                                      : 2;
        m_Dispatch.BindTexture(m_Unit, name, dimension);
    }
    // A copy would restore the binding a second time, possibly after other code had bound
    // something else.
    ScopedTextureBindGLES(const ScopedTextureBindGLES&) = delete;
    ScopedTextureBindGLES& operator=(const ScopedTextureBindGLES&) = delete;

private:
    GLDispatchGLES& m_Dispatch;
    int m_Unit = 0;
    GLuint m_PreviousName = 0;
    int32_t m_PreviousDimension = 2;
};

// Bytes of a compressed level of a row (the size the compressed image calls are told).
GLsizei CompressedLevelSize(const GLFormatRowGLES& row, int formatRow, int32_t width, int32_t height)
{
    // Sizes below 1 count as 1, and the products are formed in 64 bits so that large textures
    // don't overflow before the clamp at the end.
    const int64_t w = std::max(width, 1), h = std::max(height, 1);
    int64_t bytes;
    // PVRTC data never gets smaller than a minimum area, 16 x 8 at 2 bits and 8 x 8 at 4 bits. A 4
    // x 4 level therefore takes 32 bytes in both: 16 * 8 / 4 and 8 * 8 / 2.
    if (formatRow >= kFirstPVRTCRow && formatRow <= kLastPVRTCRow)
        bytes = IsPVRTC2BitRow(formatRow) ? std::max<int64_t>(w, 16) * std::max<int64_t>(h, 8) / 4
                                          : std::max<int64_t>(w, 8) * std::max<int64_t>(h, 8) / 2;
    else if (formatRow >= kFirstASTCRow && formatRow <= kLastASTCRow)
    {
        // Twelve ASTC rows cover six square block sizes, two rows for each. Row 71 gives index (71
        // - 67) / 2 = 2 and edge 6, so a 100 x 50 level has 17 * 9 blocks of 16 bytes, 2448 in
        // all.
        static const int kEdges[6] = {4, 5, 6, 8, 10, 12};
        const int edge = kEdges[(formatRow - kFirstASTCRow) / 2];
        bytes = ((w + edge - 1) / edge) * ((h + edge - 1) / edge) * 16;
    }
    else
        bytes = ((w + 3) / 4) * ((h + 3) / 4) * row.blockBytes;
    // GLsizei is 32 bits wide; a larger size is held at INT32_MAX instead of wrapping to a
    // negative number.
    return GLsizei(std::min<int64_t>(bytes, INT32_MAX));
}

GLint UploadInternalFormat(const GLDispatchGLES& dispatch, const GLFormatRowGLES& row)
{
    // OpenGL ES 2.0 wants the internal format of glTexImage2D to equal the unsized format, while
    // later levels take the sized one.
    return GLint(dispatch.Level() == kGLLevelES20 ? row.format : row.internalFormat);
}

// Picks out the dimensions that go through the 3D entry points. Plain cube maps are not among
// them, as they are uploaded face by face through the 2D ones.
bool IsVolumeOrArray(int32_t dimension)
{
    return dimension == kTexDim3D || dimension == kTexDim2DArray || dimension == kTexDimCubeArray;
}
} // namespace

// ---- Table

TextureRecordGLES* TextureTableGLES::Find(int32_t textureID)
{
    // A lookup that never inserts: an unknown id gives null and leaves the table as it was.
    auto found = m_Records.find(textureID);
    return found != m_Records.end() ? &found->second : nullptr;
}

TextureRecordGLES& TextureTableGLES::FindOrInsert(int32_t textureID)
{
    // The map's index operator adds a default record for a new id. Growth of an unordered_map
    // doesn't move its elements, so the reference stays good until the record is erased or the
    // table cleared.
    return m_Records[textureID];
}

void TextureTableGLES::Erase(int32_t textureID)
{
    // Drops the record only. The GL texture is not deleted here, so its name has to be dealt with
    // first or it is lost.
    m_Records.erase(textureID);
}

TextureTableGLES& GetTextureTableGLES()
{
    // Allocated once and never deleted, so the table can still be used while static objects are
    // being destroyed at exit.
    static TextureTableGLES* table = new TextureTableGLES();
    return *table;
}

TextureRecordGLES& GetOrCreateTextureRecord(GLDispatchGLES& dispatch, int32_t dimension, int32_t textureID)
{
    TextureRecordGLES& record = GetTextureTableGLES().FindOrInsert(textureID);
    // DeleteTextureGLES leaves kGLInvalidName behind, so both values mean that a name is needed. A
    // record that already has one keeps its dimension, even if the argument differs.
    if (record.name == 0 || record.name == kGLInvalidName)
    {
        dispatch.gl.glGenTextures(1, &record.name);
        record.dimension = dimension;
    }
    return record;
}

// ---- Units and samplers

void TextureUnitsGLES::Reset()
{
    // The built-in sampler objects survive a reset; only the note of which unit uses them is
    // cleared.
    for (int32_t& index : samplerIndex)
        index = kNoBuiltinSamplerGLES;
    // With no unit counted as used, SetTextureOnUnitGLES can't skip its next bind on the strength
    // of an older cached binding.
    unitsUsed = 0;
}

void TextureUnitsGLES::Destroy(GLDispatchGLES& dispatch)
{
    for (GLuint& sampler : builtinSamplers)
    {
        if (sampler != 0 && dispatch.gl.glDeleteSamplers != nullptr)
            dispatch.gl.glDeleteSamplers(1, &sampler);
        // Zero makes BuiltinSampler create the object again if it is wanted later.
        sampler = 0;
    }
    Reset();
}

namespace
{
GLuint BuiltinSampler(GLDispatchGLES& dispatch, TextureUnitsGLES& units, int index)
{
    // Held by reference, so the name that glGenSamplers writes goes straight into the unit record
    // and later calls return early. The caller has already tested that sampler entry points exist.
    GLuint& sampler = units.builtinSamplers[index];
    if (sampler != 0)
        return sampler;
    const GLEntryPointsGLES& gl = dispatch.gl;
    gl.glGenSamplers(1, &sampler);
    // The index is read as two bits: the upper one selects repeat, the lower one linear filtering.
    // Index 2 gives repeat with nearest, index 1 clamp with linear.
    const GLint wrap = GLint(index >= 2 ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    const GLint filter = GLint((index & 1) != 0 ? GL_LINEAR : GL_NEAREST);
    gl.glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, wrap);
    gl.glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, wrap);
    gl.glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, wrap);
    gl.glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, filter);
    // A bound sampler overrides the texture's own parameters, and this filter has no mipmap part,
    // so draws through a built-in sampler read the base level only.
    gl.glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, filter);
    return sampler;
}
} // namespace

void SetTextureOnUnitGLES(GLDispatchGLES& dispatch, TextureUnitsGLES& units, GLuint name, int32_t dimension,
                          int unit, int32_t samplerIndex)
{
    // Must come before the unit is used to index samplerIndex.
    if (unit < 0 || unit >= kGLMaxTextureUnits)
        return;
    // Done before both early-out tests, so the unit is active on return even when nothing needs
    // binding.
    dispatch.ActiveTextureUnit(unit);
    // Every index outside 0 to 3, negative ones included, becomes the single value 4, so that the
    // comparison below sees them all as the same state.
    const int32_t index = samplerIndex >= 0 && samplerIndex <= 3 ? samplerIndex : kNoBuiltinSamplerGLES;
    if (index != units.samplerIndex[unit] && dispatch.Caps().hasComputeShaders &&
        dispatch.gl.glGenSamplers != nullptr)
    {
        // Sampler 0 detaches any sampler object, which lets the texture's own filter and wrap
        // parameters apply again.
        dispatch.BindSampler(unit, index <= 3 ? BuiltinSampler(dispatch, units, index) : 0);
        units.samplerIndex[unit] = index;
    }
    // Name and dimension must both match. The unitsUsed test makes the first bind on a unit after
    // a reset go through whatever the dispatch has cached.
    if (unit < units.unitsUsed && dispatch.BoundTexture(unit) == name &&
        dispatch.BoundTextureDimension(unit) == dimension)
        return;
    // Holds one past the highest unit: binding on unit 5 raises it to 6, and lower units never
    // reduce it.
    if (unit >= units.unitsUsed)
        units.unitsUsed = unit + 1;
    dispatch.BindTexture(unit, name, dimension);
}

// ---- Storage

int32_t CountStorageLevelsGLES(const GLFormatRowGLES& row, int32_t formatRow, int32_t dimension, int32_t mips)
{
    // A single-level texture keeps its level however small it is, so the result is never below 1.
    if (mips < 2)
        return 1;
    // For 4 x 4 blocks a block-sized texture has 3 mips (4, 2, 1). A 256 x 256 texture with 9 mips
    // thus gets 9 - 3 + 1 = 7 levels, the last being 4 x 4. With edge 1 nothing is dropped. Only
    // the mip count is used, never the texture's size.
    int edge = (row.flags & kGLFormatBlock4x4) != 0 ? 4 : 1;
    if (formatRow >= kFirstPVRTCRow && formatRow <= kLastPVRTCRow)
        edge = IsPVRTC2BitRow(formatRow) || dimension != kTexDim2D ? 16 : 8;
    int blockMips = 1; // mip count of a texture one block in size: log2(edge) + 1
    for (int e = edge; e > 1; e >>= 1)
        ++blockMips;
    return mips < blockMips ? 1 : mips - blockMips + 1;
}

int32_t AllocateTextureStorageGLES(GLDispatchGLES& dispatch, GLuint name, int32_t dimension,
                                   int32_t formatRow, int32_t mips, int32_t width, int32_t height,
                                   int32_t depth)
{
    const GLFormatRowGLES& row = dispatch.tables.Row(formatRow);
    const int32_t levels = CountStorageLevelsGLES(row, formatRow, dimension, mips);
    const GraphicsCaps& caps = dispatch.Caps();
    const GLEntryPointsGLES& gl = dispatch.gl;
    const GLenum target = dispatch.tables.TextureTarget(dimension);
    // The glTexParameteri and storage calls below act on whatever is bound to the target, so this
    // bind has to precede them. Its destructor restores the old binding on every return path.
    ScopedTextureBindGLES bind(dispatch, name, dimension);

    // GL refuses to specify immutable storage twice. The function leaves such a texture untouched
    // and returns the level count for the arguments given, without comparing them with the
    // existing storage.
    if (caps.gles.hasTextureStorage && gl.glGetTexParameteriv != nullptr)
    {
        GLint immutable = 0;
        gl.glGetTexParameteriv(target, GL_TEXTURE_IMMUTABLE_FORMAT, &immutable);
        if (immutable == 1)
            return levels;
    }
    // GL's initial minification filter uses mipmaps, which would leave a one-level texture
    // incomplete. SetTextureSamplerParamsGLES can replace both filters later.
    gl.glTexParameteri(target, GL_TEXTURE_MIN_FILTER,
                       GLint(mips <= 1 ? GL_NEAREST : GL_NEAREST_MIPMAP_NEAREST));
    gl.glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    if (caps.gles.hasTextureBaseLevel)
        gl.glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0);
    // The maximum is an index, so 7 levels give 6. It keeps the small levels that were left out
    // from making the texture incomplete.
    if (caps.hasMipMaxLevel)
        gl.glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, levels - 1);

    const bool volume = IsVolumeOrArray(dimension);
    // The image calls define one cube face at a time, while a single glTexStorage2D call covers
    // all six.
    const int faces = dimension == kTexDimCube ? 6 : 1;
    if ((row.flags & kGLFormatImmutable) != 0 && gl.glTexStorage2D != nullptr)
    {
        // glTexStorage rejects a level count of 0, hence the lower bound of 1. Where full chains
        // are supported, the levels below block size are allocated as well.
        const GLsizei storageLevels = caps.gles.hasTexStorageFullMips ? std::max(mips, 1) : levels;
        if (volume)
            gl.glTexStorage3D(target, storageLevels, row.internalFormat, width, height, depth);
        else
            gl.glTexStorage2D(target, storageLevels, row.internalFormat, width, height);
    }
    else if ((row.flags & kGLFormatCompressed) != 0)
    {
        // The size of one slice or face. GL checks the byte count against the dimensions, so the
        // volume branch multiplies it by the depth, in 64 bits and with the same clamp.
        const GLsizei size = CompressedLevelSize(row, formatRow, width, height);
        if (volume)
        {
            if (gl.glCompressedTexImage3D != nullptr)
                gl.glCompressedTexImage3D(target, 0, row.internalFormat, width, height, depth, 0,
                                          GLsizei(std::min<int64_t>(int64_t(size) * depth, INT32_MAX)),
                                          nullptr);
        }
        else
            for (int face = 0; face < faces; ++face)
                gl.glCompressedTexImage2D(faces == 6 ? GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face) : target,
                                          0, row.internalFormat, width, height, 0, size, nullptr);
    }
    else
    {
        // Only level 0 is specified by these calls, with null data, so its contents are undefined
        // until an upload.
        const GLint internal = UploadInternalFormat(dispatch, row);
        if (volume)
            gl.glTexImage3D(target, 0, internal, width, height, depth, 0, row.format, row.type, nullptr);
        else
            for (int face = 0; face < faces; ++face)
                gl.glTexImage2D(faces == 6 ? GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face) : target, 0,
                                internal, width, height, 0, row.format, row.type, nullptr);
        // Here mip generation serves to make the further levels exist; their contents are as
        // undefined as level 0. It stops at the maximum level where that was set above.
        if (mips > 1)
            gl.glGenerateMipmap(target);
    }
    return levels;
}

// ---- Uploads

void UploadTextureLevelGLES(GLDispatchGLES& dispatch, GLuint name, int32_t dimension, int32_t face,
                            int32_t formatRow, int32_t level, int32_t width, int32_t height, int32_t depth,
                            uint32_t dataSize, const void* data)
{
    const GLFormatRowGLES& row = dispatch.tables.Row(formatRow);
    const GLEntryPointsGLES& gl = dispatch.gl;
    const GLenum target = dispatch.tables.TextureTarget(dimension);
    // Cube faces have consecutive targets in the order +X, -X, +Y, -Y, +Z, -Z, so face 2 selects
    // +Y.
    const GLenum imageTarget =
        dimension == kTexDimCube ? GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face) : target;
    const bool compressed = (row.flags & kGLFormatCompressed) != 0;
    const bool volume = IsVolumeOrArray(dimension);
    // Arrays take the face or slice as z offset; 3D textures take all their slices at 0.
    const int32_t z = dimension == kTexDim3D ? 0 : face;
    // An array upload writes exactly one slice. In a cube array the slices count faces, so face 2
    // of the second cube is z = 8.
    const int32_t slices = dimension == kTexDim3D ? depth : 1;
    ScopedTextureBindGLES bind(dispatch, name, dimension);
    // Storage made with glTexStorage can't be respecified by the glTexImage calls; only its
    // contents may be replaced, and it must have been allocated beforehand.
    if ((row.flags & kGLFormatImmutable) != 0)
    {
        // The storage exists already, so there is nothing to do without data. For other rows null
        // is passed on, and glTexImage then reserves the level without filling it.
        if (data == nullptr)
            return;
        if (volume)
        {
            if (compressed)
                gl.glCompressedTexSubImage3D(target, level, 0, 0, z, width, height, slices,
                                             row.internalFormat, GLsizei(dataSize), data);
            else
                gl.glTexSubImage3D(target, level, 0, 0, z, width, height, slices, row.format, row.type, data);
        }
        else if (compressed)
            gl.glCompressedTexSubImage2D(imageTarget, level, 0, 0, width, height, row.internalFormat,
                                         GLsizei(dataSize), data);
        else
            gl.glTexSubImage2D(imageTarget, level, 0, 0, width, height, row.format, row.type, data);
        return;
    }
    const GLint internal = UploadInternalFormat(dispatch, row);
    if (volume)
    {
        // A 3D level is defined whole by one call. The array branches patch a single slice at z
        // instead, so their level must already have storage.
        if (compressed && dimension == kTexDim3D)
        {
            if (gl.glCompressedTexImage3D != nullptr)
                gl.glCompressedTexImage3D(target, level, row.internalFormat, width, height, depth, 0,
                                          GLsizei(dataSize), data);
        }
        else if (compressed)
            gl.glCompressedTexSubImage3D(target, level, 0, 0, z, width, height, slices, row.internalFormat,
                                         GLsizei(dataSize), data);
        else if (dimension == kTexDim3D)
            gl.glTexImage3D(target, level, internal, width, height, depth, 0, row.format, row.type, data);
        else
            gl.glTexSubImage3D(target, level, 0, 0, z, width, height, 1, row.format, row.type, data);
    }
    else if (compressed)
        gl.glCompressedTexImage2D(imageTarget, level, row.internalFormat, width, height, 0, GLsizei(dataSize),
                                  data);
    else
        gl.glTexImage2D(imageTarget, level, internal, width, height, 0, row.format, row.type, data);
}

void UploadTextureRectGLES(GLDispatchGLES& dispatch, GLuint name, int32_t dimension, int32_t formatRow,
                           int32_t level, int32_t x, int32_t y, int32_t width, int32_t height,
                           uint32_t dataSize, const void* data)
{
    const GLFormatRowGLES& row = dispatch.tables.Row(formatRow);
    const GLEntryPointsGLES& gl = dispatch.gl;
    const GLenum target = dispatch.tables.TextureTarget(dimension);
    ScopedTextureBindGLES bind(dispatch, name, dimension);
    // Every branch is a sub-image call, so the level must exist already. For block-compressed
    // formats GL also wants x and y on block boundaries, and sizes in whole blocks unless the
    // rectangle reaches the level's edge.
    if ((row.flags & kGLFormatCompressed) != 0)
        gl.glCompressedTexSubImage2D(target, level, x, y, width, height, row.internalFormat,
                                     GLsizei(dataSize), data);
    else if (dimension == kTexDim3D)
        gl.glTexSubImage3D(target, level, x, y, 0, width, height, 1, row.format, row.type, data);
    else
        gl.glTexSubImage2D(target, level, x, y, width, height, row.format, row.type, data);
}

void GenerateTextureMipsGLES(GLDispatchGLES& dispatch, GLuint name, int32_t dimension)
{
    // Generation reads the base level and overwrites the levels after it, so level 0 has to be
    // uploaded first and hand-made mips would be lost.
    ScopedTextureBindGLES bind(dispatch, name, dimension);
    dispatch.gl.glGenerateMipmap(dispatch.tables.TextureTarget(dimension));
}

void SetTextureMaxLevelGLES(GLDispatchGLES& dispatch, GLuint name, int32_t dimension, int32_t maxLevel)
{
    ScopedTextureBindGLES bind(dispatch, name, dimension);
    // Takes the index of the last level, not a count: a chain of 7 levels needs 6.
    dispatch.gl.glTexParameteri(dispatch.tables.TextureTarget(dimension), GL_TEXTURE_MAX_LEVEL, maxLevel);
}

// ---- Parameters

void SetTextureSamplerParamsGLES(GLDispatchGLES& dispatch, GLuint name, int32_t dimension, int32_t filter,
                                 int32_t wrap, int32_t anisotropy, float mipBias, bool hasMips,
                                 int32_t compareMode, int32_t sRGBDecode)
{
    const GraphicsCaps& caps = dispatch.Caps();
    const GLEntryPointsGLES& gl = dispatch.gl;
    const GLenum target = dispatch.tables.TextureTarget(dimension);
    // Both values index enum tables, so they are brought into range first; filter 7 becomes 2, and
    // a negative wrap becomes 0.
    filter = std::clamp(filter, 0, 2);
    wrap = std::clamp(wrap, 0, 1);
    ScopedTextureBindGLES bind(dispatch, name, dimension);
    const GLint wrapMode = GLint(GLEnumTablesGLES::WrapMode(wrap));
    gl.glTexParameteri(target, GL_TEXTURE_WRAP_S, wrapMode);
    gl.glTexParameteri(target, GL_TEXTURE_WRAP_T, wrapMode);
    // The third coordinate is given a wrap mode for 3D textures only; for other dimensions the R
    // parameter keeps its value.
    if (dimension == kTexDim3D)
        gl.glTexParameteri(target, GL_TEXTURE_WRAP_R, wrapMode);
    gl.glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GLint(GLEnumTablesGLES::MagFilter(filter)));
    // A mipmap filter on a texture without its mip levels makes it incomplete, and sampling would
    // not return its image.
    gl.glTexParameteri(
        target, GL_TEXTURE_MIN_FILTER,
        GLint(hasMips ? GLEnumTablesGLES::MinFilterMips(filter) : GLEnumTablesGLES::MinFilterNoMips(filter)));
    // Zero or less leaves the current anisotropy alone. A request above the device limit is
    // lowered to it, so 16 on a device with 8 sets 8.
    if (anisotropy > 0 && caps.hasAnisoFilter)
        gl.glTexParameteri(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(caps.maxAnisotropy, anisotropy));
    if (caps.hasMipLevelBias)
        gl.glTexParameterf(target, kGLTextureLodBias, mipBias);
    // This group and the ones beside it are gated by capability, because GL raises an error for
    // parameter names it doesn't know.
    if (caps.hasShadowCompare)
    {
        if (compareMode == 0)
        {
            gl.glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            gl.glTexParameteri(target, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        }
        else if (compareMode == 1)
            gl.glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_NONE);
    }
    if (caps.gles.hasTextureSRGBDecode && (sRGBDecode == 0 || sRGBDecode == 1))
        gl.glTexParameteri(target, GL_TEXTURE_SRGB_DECODE_EXT,
                           sRGBDecode == 0 ? GL_DECODE_EXT : GL_SKIP_DECODE_EXT);
}

void SetTextureSwizzleGLES(GLDispatchGLES& dispatch, GLuint name, int32_t dimension, int32_t swizzle)
{
    // An index outside the table returns before the lookup, leaving the texture's current swizzle
    // in force.
    if (swizzle < 0 || swizzle >= kGLSwizzleCount)
        return;
    const GLenum* sources = GLEnumTablesGLES::Swizzle(swizzle);
    const GLenum target = dispatch.tables.TextureTarget(dimension);
    ScopedTextureBindGLES bind(dispatch, name, dimension);
    const GLenum channels[4] = {GL_TEXTURE_SWIZZLE_R, GL_TEXTURE_SWIZZLE_G, GL_TEXTURE_SWIZZLE_B,
                                GL_TEXTURE_SWIZZLE_A};
    // OpenGL ES has no parameter that sets all four channels together, so each gets its own call,
    // with the sources in R, G, B, A order.
    for (int i = 0; i < 4; ++i)
        dispatch.gl.glTexParameteri(target, channels[i], GLint(sources[i]));
}

// ---- Deletion

void DeleteTextureGLES(GLDispatchGLES& dispatch, GLuint& name)
{
    if (name == 0 || name == kGLInvalidName)
        return;
    // Read before the loop touches other units, so that the caller's active unit can be restored
    // afterwards.
    const int active = dispatch.ActiveUnit();
    // Bounded by both the device's unit count and the size of the per-unit records.
    const int units = std::min(dispatch.Caps().maxTexUnits, kGLMaxTextureUnits);
    for (int unit = 0; unit < units; ++unit)
        if (dispatch.BoundTexture(unit) == name)
        {
            // Unbinding has to go to the target the texture was bound to; a recorded dimension
            // outside the table falls back to 2D.
            const int32_t dimension = dispatch.BoundTextureDimension(unit);
            dispatch.BindTexture(unit, 0,
                                 dimension >= 2 && dimension < kGLTextureDimensionCount ? dimension : 2);
        }
    if (active >= 0)
        dispatch.ActiveTextureUnit(active);
    dispatch.gl.glDeleteTextures(1, &name);
    // Units beyond the ones searched may still name it in the cache; GL hands the name out again.
    dispatch.ForgetTexture(name);
    // Must follow the two calls that still need the old name. As the name is the caller's own
    // variable, a second delete does nothing and GetOrCreateTextureRecord will generate a new one.
    name = kGLInvalidName;
}

// ---- Copies

bool CheckTextureCopyGLES(const GLDispatchGLES& dispatch, const TextureRecordGLES* source,
                          const TextureRecordGLES* destination)
{
    // A missing record and a record without a GL name are handled alike, and the source is tested
    // first, so only one message is logged per call.
    if (source == nullptr || source->name == 0 || source->name == kGLInvalidName)
    {
        LogMessage(
            "Graphics.CopyTexture could not find source GL texture object. Maybe it is a RenderTexture "
            "that is not created yet?",
            0, __FILE__, __LINE__, kLogModeError);
        return false;
    }
    if (destination == nullptr || destination->name == 0 || destination->name == kGLInvalidName)
    {
        LogMessage("Graphics.CopyTexture could not find destination GL texture object. Maybe it is a "
                   "RenderTexture that is not created yet?",
                   0, __FILE__, __LINE__, kLogModeError);
        return false;
    }
    const GLFormatRowGLES& from = dispatch.tables.Row(source->formatRow);
    const GLFormatRowGLES& to = dispatch.tables.Row(destination->formatRow);
    // GL's image copy moves raw blocks, so block size decides and the internal formats may differ.
    // Levels and rectangles are not examined here.
    if (from.blockBytes != to.blockBytes)
    {
        FormatBuffer text("Graphics.CopyTexture can only copy between same texture format groups (OpenGL "
                          "internal formats: src=%i, blockSize=%i ; dst=%i, blockSize=%i)",
                          int(from.internalFormat), int(from.blockBytes), int(to.internalFormat),
                          int(to.blockBytes));
        LogMessage(text.Text(), 0, __FILE__, __LINE__, kLogModeError);
        return false;
    }
    return true;
}

void CopyTextureImagesGLES(GLDispatchGLES& dispatch, const TextureCopyGLES& copy)
{
    // Returns silently when unsupported, so a caller that needs the copy must test the capability
    // itself. No binding is needed, as the copy call takes texture names.
    if (!dispatch.Caps().gles.hasCopyImage || dispatch.gl.glCopyImageSubData == nullptr)
        return;
    const GLenum sourceTarget = dispatch.tables.TextureTarget(copy.sourceDimension);
    const GLenum destinationTarget = dispatch.tables.TextureTarget(copy.destinationDimension);
    // Width and height halve with each mip and stop at 1: 100 x 60 becomes 50 x 30 at the next
    // one, and a width of 4 is 1 from the second on. Between 3D textures one call moves all the
    // slices through the depth argument, so one layer is enough.
    for (int32_t layer = 0; layer < copy.layers; ++layer)
        for (int32_t mip = 0; mip < copy.mips; ++mip)
            dispatch.gl.glCopyImageSubData(
                copy.sourceName, sourceTarget, copy.sourceLevel + mip, copy.sourceX, copy.sourceY,
                copy.sourceDimension == kTexDim3D ? copy.sourceZ : copy.sourceZ + layer, copy.destinationName,
                destinationTarget, copy.destinationLevel + mip, copy.destinationX, copy.destinationY,
                copy.destinationZ + layer, std::max(copy.width >> mip, 1), std::max(copy.height >> mip, 1),
                copy.destinationDimension == kTexDim3D ? std::max(copy.depth >> mip, 1) : 1);
}

// ---- Sparse textures

bool CreateSparseTextureStorageGLES(GLDispatchGLES& dispatch, GLuint name, int32_t formatRow, int32_t levels,
                                    int32_t width, int32_t height, int32_t& pageWidth, int32_t& pageHeight,
                                    int32_t& sparseLevels)
{
    const GLEntryPointsGLES& gl = dispatch.gl;
    const GLFormatRowGLES& row = dispatch.tables.Row(formatRow);
    // This failure is not logged, unlike a bad size, and the three output arguments stay as they
    // were.
    if (gl.glGetInternalformativ == nullptr || gl.glTexPageCommitment == nullptr ||
        gl.glTexStorage2D == nullptr)
        return false;
    // Starting from 0 means that a query which writes nothing is caught by the page test below.
    GLint pageX = 0, pageY = 0;
    gl.glGetInternalformativ(GL_TEXTURE_2D, row.internalFormat, kGLVirtualPageSizeX, 1, &pageX);
    gl.glGetInternalformativ(GL_TEXTURE_2D, row.internalFormat, kGLVirtualPageSizeY, 1, &pageY);
    // A format without pages has no sparse storage (and a page size of 0 divides nothing).
    if (pageX <= 0 || pageY <= 0 || width % pageX != 0 || height % pageY != 0)
    {
        FormatBuffer text(
            "Sparse textures on OpenGL must be multiple of tile size. Tile size for this format is "
            "%ix%i; trying to create texture of size %ix%i",
            int(pageX), int(pageY), int(width), int(height));
        LogMessage(text.Text(), 0, __FILE__, __LINE__, kLogModeError);
        return false;
    }
    // Written only once the size has passed, so the caller's values survive a refusal.
    pageWidth = pageX;
    pageHeight = pageY;
    levels = std::max(levels, 1);
    ScopedTextureBindGLES bind(dispatch, name, kTexDim2D);
    // The sparse flag must be set before glTexStorage2D, because it can't be changed once the
    // storage is immutable.
    gl.glTexParameteri(GL_TEXTURE_2D, kGLTextureSparse, GL_TRUE);
    gl.glTexStorage2D(GL_TEXTURE_2D, levels, row.internalFormat, width, height);
    GLint count = 0;
    // Asked after allocation, since the number of levels that can be committed page by page
    // depends on the storage just made.
    gl.glGetTexParameteriv(GL_TEXTURE_2D, kGLNumSparseLevels, &count);
    sparseLevels = count;
    // Levels from count on form the mip tail, which is committed as a unit through its first
    // level. With width 2048 and count 5 that level is 64 wide. When count equals levels there is
    // no tail.
    if (count < levels)
        gl.glTexPageCommitment(GL_TEXTURE_2D, count, 0, 0, 0, std::max(width >> count, 1),
                               std::max(height >> count, 1), 1, GL_TRUE);
    return true;
}

void CommitTexturePageGLES(GLDispatchGLES& dispatch, GLuint name, int32_t dimension, int32_t level, int32_t x,
                           int32_t y, int32_t z, int32_t width, int32_t height, int32_t depth, bool commit)
{
    // Does nothing without the entry point. GL expects offsets and sizes in multiples of the page
    // size reported at creation, except where a region ends at the level's edge. Releasing pages
    // discards what they held.
    if (dispatch.gl.glTexPageCommitment == nullptr)
        return;
    ScopedTextureBindGLES bind(dispatch, name, dimension);
    dispatch.gl.glTexPageCommitment(dispatch.tables.TextureTarget(dimension), level, x, y, z, width, height,
                                    depth, commit ? GL_TRUE : GL_FALSE);
}
