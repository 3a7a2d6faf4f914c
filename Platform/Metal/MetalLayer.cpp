#include "Platform/Metal/MetalLayer.h"
#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace mtl
{
// Maps the raw enumerator value to bytes per block and block size in texels. Uncompressed formats
// count as 1x1 blocks, so callers can use the same round-up arithmetic for both kinds.
PixelFormatInfo GetPixelFormatInfo(PixelFormat format)
{
    const uint32_t f = format;
    // ASTC: 16-byte blocks of the platform's block sizes, sRGB 186-200 and LDR 204-218.
    static const uint8_t kAstcBlocks[15][2] = {{4, 4},  {5, 4},  {5, 5},   {6, 5},   {6, 6},
                                               {0, 0},  {8, 5},  {8, 6},   {8, 8},   {10, 5},
                                               {10, 6}, {10, 8}, {10, 10}, {12, 10}, {12, 12}};
    if ((f >= 186 && f <= 200) || (f >= 204 && f <= 218))
    {
        // The sRGB and LDR ranges list the block sizes in the same order, so one table serves
        // both: 188 and 206 both give index 2, a 5x5 block.
        const uint8_t* block = kAstcBlocks[f >= 204 ? f - 204 : f - 186];
        // The table has a {0, 0} entry at index 5. Callers divide by the block size, so a zero
        // there is replaced by 4.
        return {16, block[0] != 0 ? block[0] : 4u, block[1] != 0 ? block[1] : 4u};
    }
    if (f == 160 || f == 161 || f == 164 || f == 165)
        return {8, 8, 4}; // PVRTC 2 bits per pixel
    if (f == 162 || f == 163 || f == 166 || f == 167)
        return {8, 4, 4}; // PVRTC 4 bits per pixel
    if (f == 170 || f == 172 || (f >= 180 && f <= 183))
        return {8, 4, 4}; // EAC R11, ETC2 RGB8 and RGB8A1
    if (f == 174 || f == 176 || f == 178 || f == 179)
        return {16, 4, 4}; // EAC RG11 and RGBA8
    if (f == 1 || (f >= 10 && f <= 14) || f == 253)
        return {1, 1, 1};
    if ((f >= 20 && f <= 25) || (f >= 30 && f <= 34) || (f >= 40 && f <= 43))
        return {2, 1, 1};
    if ((f >= 53 && f <= 55) || (f >= 60 && f <= 65) || (f >= 70 && f <= 75) || f == 80 || f == 81 ||
        (f >= 90 && f <= 93) || f == 252)
        return {4, 1, 1};
    if ((f >= 103 && f <= 105) || (f >= 110 && f <= 115) || f == 260)
        return {8, 1, 1};
    if (f >= 123 && f <= 125)
        return {16, 1, 1};
    // Values outside the ranges above are treated as 4-byte single texels, so the result never has
    // a zero size to divide by.
    return {4, 1, 1};
}

// ---- Texture

Texture::Texture(const TextureDescriptor& descriptor) : m_Desc(descriptor)
{
    // One byte vector per slice and level pair, all sized up front. Fill, the region copies and
    // the resolve rely on these sizes and never resize a vector. A multisampled level holds its
    // samples as whole images one after the other, so 4 samples take four times the bytes of one
    // image.
    m_Images.resize(static_cast<size_t>(sliceCount()) * m_Desc.mipmapLevelCount);
    for (uint32_t slice = 0; slice < sliceCount(); ++slice)
        for (uint32_t level = 0; level < m_Desc.mipmapLevelCount; ++level)
            Storage(slice, level)
                .assign(static_cast<size_t>(LevelRowBytes(level)) *
                            ((LevelHeight(level) + GetPixelFormatInfo(m_Desc.pixelFormat).blockHeight - 1) /
                             GetPixelFormatInfo(m_Desc.pixelFormat).blockHeight) *
                            LevelDepth(level) * std::max(1u, m_Desc.sampleCount),
                        0);
}

// Counts 2D images, not array elements: arrayLength counts whole cubes for cube types, so a cube
// array of 3 has 18 slices. An arrayLength of 0 counts as 1, and types other than cubes and 2D
// arrays have one slice.
uint32_t Texture::sliceCount() const
{
    const bool cube = m_Desc.textureType == TextureTypeCube || m_Desc.textureType == TextureTypeCubeArray;
    uint32_t perElement = cube ? 6 : 1;
    uint32_t elements =
        m_Desc.textureType == TextureType2DArray || cube ? std::max(1u, m_Desc.arrayLength) : 1;
    return perElement * elements;
}

uint32_t Texture::LevelWidth(uint32_t level) const
{
    // Halves per level and stops at 1: a width of 5 gives 5, 2, 1, 1. Without the floor, a narrow
    // texture would reach zero width while its height still has levels to go.
    return std::max(1u, m_Desc.width >> level);
}
uint32_t Texture::LevelHeight(uint32_t level) const
{
    return std::max(1u, m_Desc.height >> level);
}
uint32_t Texture::LevelDepth(uint32_t level) const
{
    // Only 3D textures lose depth with each level. Everything else reports 1, so loops and
    // divisions over depth work for all types.
    return m_Desc.textureType == TextureType3D ? std::max(1u, m_Desc.depth >> level) : 1;
}
// Bytes in one row of blocks, tightly packed. A width of 10 with 4x4 blocks of 8 bytes gives (10 +
// 3) / 4 = 3 blocks, so 24 bytes. The division has to come before the multiplication, or partial
// blocks would be counted in bytes.
uint32_t Texture::LevelRowBytes(uint32_t level) const
{
    PixelFormatInfo info = GetPixelFormatInfo(m_Desc.pixelFormat);
    return (LevelWidth(level) + info.blockWidth - 1) / info.blockWidth * info.blockBytes;
}

std::vector<uint8_t>& Texture::Storage(uint32_t slice, uint32_t level)
{
    // Levels of one slice lie next to each other: with 9 levels, slice 2 level 3 is entry 21. The
    // index is not checked here, so callers must validate slice and level first.
    return m_Images[static_cast<size_t>(slice) * m_Desc.mipmapLevelCount + level];
}
const std::vector<uint8_t>& Texture::Storage(uint32_t slice, uint32_t level) const
{
    return m_Images[static_cast<size_t>(slice) * m_Desc.mipmapLevelCount + level];
}

namespace
{
// Byte offset and length of a region's rows inside a level, or false when it falls outside.
bool RegionRows(const Texture& texture, const Region& region, uint32_t level, uint32_t& rowOffset,
                uint32_t& rowLength, uint32_t& rows, uint32_t& firstRow)
{
    // Has to come first, because the level is used as a shift count in the size queries below.
    if (level >= texture.mipmapLevelCount())
        return false;
    PixelFormatInfo info = GetPixelFormatInfo(texture.pixelFormat());
    // The sums are made in 64 bits, so an origin near the 32-bit limit cannot wrap round and pass
    // as a small value.
    uint64_t right = uint64_t(region.origin.x) + region.size.width;
    uint64_t bottom = uint64_t(region.origin.y) + region.size.height;
    if (right > texture.LevelWidth(level) || bottom > texture.LevelHeight(level) ||
        uint64_t(region.origin.z) + region.size.depth > texture.LevelDepth(level))
        return false;
    // Converts texels to blocks: the origin rounds down and the size rounds up. With 4x4 blocks of
    // 8 bytes, x = 8 and width 2 give offset 16 and length 8, which is the last, partly used block
    // of a 10-texel level.
    rowOffset = region.origin.x / info.blockWidth * info.blockBytes;
    rowLength = (region.size.width + info.blockWidth - 1) / info.blockWidth * info.blockBytes;
    rows = (region.size.height + info.blockHeight - 1) / info.blockHeight;
    firstRow = region.origin.y / info.blockHeight;
    return true;
}
} // namespace

// Copies caller memory into one level, block row by block row. bytesPerRow is the distance between
// block rows in the source and may exceed the copied length, but not fall below it. A refused call
// returns false before any byte is written.
bool Texture::replaceRegion(const Region& region, uint32_t level, uint32_t slice, const void* bytes,
                            uint32_t bytesPerRow, uint32_t bytesPerImage)
{
    uint32_t rowOffset, rowLength, rows, firstRow;
    if (bytes == nullptr || slice >= sliceCount() ||
        !RegionRows(*this, region, level, rowOffset, rowLength, rows, firstRow) || bytesPerRow < rowLength)
        return false;
    std::vector<uint8_t>& image = Storage(slice, level);
    // Recovers the number of block rows in one depth plane from the storage size, which gives the
    // step from one plane to the next.
    uint32_t levelRows = static_cast<uint32_t>(image.size() / LevelRowBytes(level) / LevelDepth(level));
    const uint8_t* source = static_cast<const uint8_t*>(bytes);
    // A bytesPerImage of 0 means that the planes follow each other without a gap: 4 rows of 64
    // bytes put the next plane 256 bytes on.
    uint32_t imageStride = bytesPerImage != 0 ? bytesPerImage : bytesPerRow * rows;
    for (uint32_t z = 0; z < region.size.depth; ++z)
        for (uint32_t row = 0; row < rows; ++row)
        {
            // Whole planes first, then rows within the plane, then bytes within the row. With 4
            // rows of 16 bytes per plane, plane 1 row 2 starts at (4 + 2) * 16 = 96, plus
            // rowOffset.
            size_t offset =
                (size_t(region.origin.z + z) * levelRows + firstRow + row) * LevelRowBytes(level) + rowOffset;
            std::memcpy(image.data() + offset, source + size_t(z) * imageStride + size_t(row) * bytesPerRow,
                        rowLength);
        }
    return true;
}

// The mirror of replaceRegion, with the same checks and the same storage offsets. The caller's
// buffer must hold bytesPerRow times the block rows times the depth of the region.
bool Texture::getBytes(void* bytes, uint32_t bytesPerRow, const Region& region, uint32_t level,
                       uint32_t slice) const
{
    uint32_t rowOffset, rowLength, rows, firstRow;
    if (bytes == nullptr || slice >= sliceCount() ||
        !RegionRows(*this, region, level, rowOffset, rowLength, rows, firstRow) || bytesPerRow < rowLength)
        return false;
    const std::vector<uint8_t>& image = Storage(slice, level);
    uint32_t levelRows = static_cast<uint32_t>(image.size() / LevelRowBytes(level) / LevelDepth(level));
    uint8_t* destination = static_cast<uint8_t*>(bytes);
    for (uint32_t z = 0; z < region.size.depth; ++z)
        for (uint32_t row = 0; row < rows; ++row)
        {
            size_t offset =
                (size_t(region.origin.z + z) * levelRows + firstRow + row) * LevelRowBytes(level) + rowOffset;
            // There is no separate image stride here: planes are written one after another, so
            // with 4 rows per plane, plane 1 row 0 lands at 4 * bytesPerRow.
            std::memcpy(destination + (size_t(z) * rows + row) * bytesPerRow, image.data() + offset,
                        rowLength);
        }
    return true;
}

// Repeats one encoded pixel over a level. A negative plane means the whole level, otherwise only
// that depth plane is written. An empty pixel means the format has no encoding, and nothing
// changes.
void Texture::Fill(uint32_t slice, uint32_t level, int32_t plane, const std::vector<uint8_t>& pixel)
{
    if (slice >= sliceCount() || level >= mipmapLevelCount() || pixel.empty())
        return;
    std::vector<uint8_t>& image = Storage(slice, level);
    size_t planeBytes = image.size() / LevelDepth(level);
    // A plane beyond the level is clamped to the last one. With 64 bytes per plane and a depth of
    // 4, plane 2 covers bytes 128 to 191.
    size_t begin = plane < 0 ? 0 : planeBytes * std::min<uint32_t>(uint32_t(plane), LevelDepth(level) - 1);
    size_t end = plane < 0 ? image.size() : begin + planeBytes;
    for (size_t i = begin; i + pixel.size() <= end; i += pixel.size())
        std::memcpy(image.data() + i, pixel.data(), pixel.size());
}

// ---- Library

Library::Library(std::string source) : m_Source(std::move(source))
{
    static const char* const kKinds[] = {"vertex", "fragment", "kernel"};
    std::istringstream words(m_Source);
    std::vector<std::string> tokens;
    std::string word;
    // Split on white space and punctuation that ends a name.
    for (char c : m_Source)
    {
        // Letters, digits and underscores build up a word, and any other character ends it. The
        // cast matters because std::isalnum is undefined for negative char values.
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_')
            word += c;
        else
        {
            if (!word.empty())
                tokens.push_back(word);
            word.clear();
            // Only the punctuation that the scan below looks at, or that separates declarations,
            // becomes a token. White space, commas, asterisks and the like just end a word.
            if (c == '(' || c == '<' || c == '>' || c == ';' || c == '{')
                tokens.push_back(std::string(1, c));
        }
    }
    if (!word.empty())
        tokens.push_back(word);
    // Written as i + 2 < size rather than size - 2, since the unsigned subtraction would wrap for
    // a source with fewer than two tokens.
    for (size_t i = 0; i + 2 < tokens.size(); ++i)
        for (int kind = 0; kind < 3; ++kind)
        {
            if (tokens[i] != kKinds[kind])
                continue;
            // kind, return type (possibly templated), name, "("
            size_t j = i + 1;
            // Skips the arguments of a templated return type: in "kernel vec<float, 4> run(" the
            // index moves from vec to the closing bracket, and the increment after the loop puts
            // it on run.
            if (j + 1 < tokens.size() && tokens[j + 1] == "<")
            {
                while (j < tokens.size() && tokens[j] != ">")
                    ++j;
            }
            ++j;
            // The opening parenthesis tells a function from other uses of the keyword. The first
            // declaration of a name wins and repeats are dropped. The stored type is 1 for vertex,
            // 2 for fragment and 3 for kernel, and the compute pipeline check depends on that 3.
            if (j + 1 < tokens.size() && tokens[j + 1] == "(" && !newFunctionWithName(tokens[j]))
                m_Functions.push_back(std::make_shared<Function>(tokens[j], kind + 1));
        }
}

// A linear search for the exact, case-sensitive name. An unknown name gives null, which the
// constructor also uses as its test for duplicates.
FunctionPtr Library::newFunctionWithName(const std::string& name) const
{
    for (const FunctionPtr& function : m_Functions)
        if (function->name() == name)
            return function;
    return nullptr;
}

std::vector<std::string> Library::functionNames() const
{
    std::vector<std::string> names;
    for (const FunctionPtr& function : m_Functions)
        names.push_back(function->name());
    return names;
}

// ---- Encoders

namespace
{
// The attribute lets the compiler check arguments against the format string. The declaration
// stands apart because GCC does not accept attributes in this position on a definition.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...)
{
    // vsnprintf cuts the text at 511 characters and always terminates it, so a long label shortens
    // a log line instead of overrunning the array.
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    return text;
}
std::string Name(const void* object)
{
    // Logs only whether an object is there. An address would differ between runs and make equal
    // command streams compare as different.
    return object != nullptr ? "obj" : "nil";
}

// Turns a clear colour into the bytes of one pixel in the memory order of the format. An empty
// result means there is no encoding for the format, and ApplyClear then leaves the texture alone.
std::vector<uint8_t> EncodeColor(PixelFormat format, const ClearColor& c)
{
    // Clamps first, then rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128, and 1.7 becomes 255.
    // Without the clamp, the conversion to a byte would be undefined for values out of range.
    auto unorm = [](double v) { return static_cast<uint8_t>(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5); };
    std::vector<uint8_t> pixel;
    switch (format)
    {
    case PixelFormatRGBA8Unorm:
    case PixelFormatRGBA8Unorm_sRGB:
        return {unorm(c.red), unorm(c.green), unorm(c.blue), unorm(c.alpha)};
    case PixelFormatBGRA8Unorm:
    case PixelFormatBGRA8Unorm_sRGB:
        // Blue comes first in memory for these formats, so the channels are swapped here and not
        // in Fill, which copies bytes blindly.
        return {unorm(c.blue), unorm(c.green), unorm(c.red), unorm(c.alpha)};
    case PixelFormatR8Unorm:
        return {unorm(c.red)};
    case PixelFormatA8Unorm:
        return {unorm(c.alpha)};
    case PixelFormatRGBA32Float:
    {
        float v[4] = {float(c.red), float(c.green), float(c.blue), float(c.alpha)};
        pixel.resize(16);
        std::memcpy(pixel.data(), v, 16);
        return pixel;
    }
    case PixelFormatR32Float:
    {
        float v = float(c.red);
        pixel.resize(4);
        std::memcpy(pixel.data(), &v, 4);
        return pixel;
    }
    default:
        return pixel; // left as it is
    }
}

void ApplyClear(const RenderPassAttachmentDescriptor& attachment, const std::vector<uint8_t>& pixel)
{
    if (attachment.loadAction != LoadActionClear || !attachment.texture || pixel.empty())
        return;
    Texture& texture = *attachment.texture;
    bool is3D = texture.textureType() == TextureType3D;
    // A 3D texture has a single slice and is addressed by depth plane. Other types are addressed
    // by slice, and -1 clears that slice's whole level.
    texture.Fill(is3D ? 0 : attachment.slice, attachment.level, is3D ? int32_t(attachment.depthPlane) : -1,
                 pixel);
}
} // namespace

void CommandEncoder::endEncoding()
{
    // Makes a second call harmless: the line is logged once however often the encoder is ended.
    if (m_Ended)
        return;
    Record("endEncoding");
    m_Ended = true;
}

void CommandEncoder::Record(const std::string& line)
{
    // Puts the encoder kind in front, giving lines such as "render.setCullMode 2". The line stays
    // in the command buffer until commit moves it to the queue's log.
    m_Owner->Record(std::string(m_Prefix) + "." + line);
}

// Builds one "begin" line that describes all attachments of the pass and carries out the clears on
// the way. Texture contents therefore change when the encoder is created, before any commit.
RenderCommandEncoder::RenderCommandEncoder(CommandBuffer* owner, const RenderPassDescriptor& pass)
    : CommandEncoder(owner, "render"), m_Pass(pass)
{
    static const char* const kLoad[] = {"DontCare", "Load", "Clear"};
    static const char* const kStore[] = {"DontCare", "Store", "Resolve"};
    std::string line = "begin";
    for (int i = 0; i < 8; ++i)
    {
        const RenderPassColorAttachmentDescriptor& c = pass.colorAttachments[i];
        if (!c.texture)
            continue;
        // Each attachment is formatted separately and appended, so the length limit of Format
        // applies per attachment and not to the whole line. The modulo keeps action values inside
        // the name tables.
        line += Format(" color%d(%s level %u slice %u plane %u %s %s%s)", i, c.texture->label.c_str(),
                       c.level, c.slice, c.depthPlane, kLoad[c.loadAction % 3], kStore[c.storeAction % 3],
                       c.resolveTexture ? " resolve" : "");
        ApplyClear(c, EncodeColor(c.texture->pixelFormat(), c.clearColor));
    }
    const RenderPassDepthAttachmentDescriptor& d = pass.depthAttachment;
    if (d.texture)
    {
        line += Format(" depth(%s level %u slice %u %s %s %.4g%s)", d.texture->label.c_str(), d.level,
                       d.slice, kLoad[d.loadAction % 3], kStore[d.storeAction % 3], d.clearDepth,
                       d.resolveTexture ? " resolve" : "");
        float depth = float(d.clearDepth);
        // Sized to a whole pixel of the format, with the depth value in front. In a format with
        // 8-byte pixels the other 4 bytes stay zero.
        std::vector<uint8_t> pixel(GetPixelFormatInfo(d.texture->pixelFormat()).blockBytes, 0);
        std::memcpy(pixel.data(), &depth, 4);
        // Only formats that begin with a 32-bit float can take this pixel. Other depth formats
        // appear in the line but keep their contents.
        if (d.texture->pixelFormat() == PixelFormatDepth32Float ||
            d.texture->pixelFormat() == PixelFormatDepth32Float_Stencil8)
            ApplyClear(d, pixel);
    }
    const RenderPassStencilAttachmentDescriptor& s = pass.stencilAttachment;
    if (s.texture)
    {
        line += Format(" stencil(%s %s %s %u)", s.texture->label.c_str(), kLoad[s.loadAction % 3],
                       kStore[s.storeAction % 3], s.clearStencil);
        if (s.texture->pixelFormat() == PixelFormatStencil8)
            ApplyClear(s, {uint8_t(s.clearStencil)});
    }
    Record(line);
}

// Resolves multisampled colour attachments, then lets the base class log the end. The resolve has
// to wait until here, when the pass is finished, and the guard keeps a second call from doing it
// again.
void RenderCommandEncoder::endEncoding()
{
    if (m_Ended)
        return;
    for (const RenderPassColorAttachmentDescriptor& c : m_Pass.colorAttachments)
    {
        if (!c.texture || !c.resolveTexture || c.storeAction != StoreActionMultisampleResolve)
            continue;
        const Texture& source = *c.texture;
        Texture& target = *c.resolveTexture;
        // The byte-wise average below assumes the same layout on both sides, so attachments that
        // differ in format, size or available levels are skipped.
        if (source.pixelFormat() != target.pixelFormat() || source.width() != target.width() ||
            source.height() != target.height() || c.level >= source.mipmapLevelCount() ||
            c.level >= target.mipmapLevelCount())
            continue;
        const std::vector<uint8_t>& samples = source.Storage(0, c.level);
        // A slice the target does not have falls back to slice 0, because Storage does not check
        // its index.
        std::vector<uint8_t>& resolved = target.Storage(c.slice < target.sliceCount() ? c.slice : 0, c.level);
        const uint32_t count = std::max(1u, source.sampleCount());
        const size_t imageBytes = resolved.size();
        // Makes sure every sample image is present before the loop indexes up to count *
        // imageBytes.
        if (samples.size() < imageBytes * count)
            continue;
        for (size_t i = 0; i < imageBytes; ++i)
        {
            uint32_t sum = 0;
            for (uint32_t s = 0; s < count; ++s)
                sum += samples[s * imageBytes + i];
            // Adding half the count rounds to nearest: samples 1, 2, 2, 2 sum to 7, and (7 + 2) /
            // 4 gives 2, where plain division would give 1.
            resolved[i] = uint8_t((sum + count / 2) / count);
        }
    }
    CommandEncoder::endEncoding();
}

void RenderCommandEncoder::setViewport(const Viewport& v)
{
    Record(Format("setViewport %g %g %g %g %g %g", v.originX, v.originY, v.width, v.height, v.znear, v.zfar));
}
void RenderCommandEncoder::setScissorRect(const ScissorRect& r)
{
    Record(Format("setScissorRect %u %u %u %u", r.x, r.y, r.width, r.height));
}
void RenderCommandEncoder::setRenderPipelineState(const RenderPipelineStatePtr& state)
{
    currentPipeline = state;
    Record("setRenderPipelineState " + (state ? state->descriptor.label : std::string("nil")));
}
void RenderCommandEncoder::setDepthStencilState(const DepthStencilStatePtr& state)
{
    // Stored before the null check, so that setting nil also clears the remembered state.
    currentDepthStencil = state;
    if (!state)
    {
        Record("setDepthStencilState nil");
        return;
    }
    const DepthStencilDescriptor& d = state->descriptor;
    Record(Format("setDepthStencilState compare %u write %d stencil %d pass %u/%u", d.depthCompareFunction,
                  d.depthWriteEnabled ? 1 : 0, d.stencilEnabled ? 1 : 0,
                  d.frontFaceStencil.depthStencilPassOperation, d.backFaceStencil.depthStencilPassOperation));
}
void RenderCommandEncoder::setStencilReferenceValue(uint32_t value)
{
    currentStencilReference = value;
    Record(Format("setStencilReferenceValue %u", value));
}
void RenderCommandEncoder::setCullMode(CullMode mode)
{
    Record(Format("setCullMode %u", mode));
}
void RenderCommandEncoder::setFrontFacingWinding(uint32_t winding)
{
    Record(Format("setFrontFacingWinding %u", winding));
}
void RenderCommandEncoder::setTriangleFillMode(uint32_t mode)
{
    Record(Format("setTriangleFillMode %u", mode));
}
void RenderCommandEncoder::setDepthBias(float bias, float slopeScale, float clamp)
{
    Record(Format("setDepthBias %g %g %g", bias, slopeScale, clamp));
}
void RenderCommandEncoder::setBlendColor(float r, float g, float b, float a)
{
    Record(Format("setBlendColor %g %g %g %g", r, g, b, a));
}
namespace
{
void Bind(std::vector<std::pair<BufferPtr, uint32_t>>& table, const BufferPtr& buffer, uint32_t offset,
          uint32_t index)
{
    // Slots 0 to 30 are accepted. A higher index leaves the table as it was, though the calling
    // setter still logs its line.
    if (index >= 31)
        return;
    // Grows the table just far enough: binding slot 3 in an empty table creates 4 entries, and the
    // unused ones hold null buffers that AppendReads skips.
    if (table.size() <= index)
        table.resize(index + 1);
    table[index] = {buffer, offset};
}
} // namespace

// Binds the buffer itself, not its present contents. Whatever the caller writes into it before the
// command buffer completes is what the draw's digest will show.
void RenderCommandEncoder::setVertexBuffer(const BufferPtr& buffer, uint32_t offset, uint32_t index)
{
    Bind(m_VertexBuffers, buffer, offset, index);
    Record(Format("setVertexBuffer %s %u %u", Name(buffer.get()).c_str(), offset, index));
}
void RenderCommandEncoder::setVertexBytes(const void* bytes, uint32_t length, uint32_t index)
{
    // Keeps the bytes of the latest call, whichever slot it was for.
    lastVertexBytes.assign(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + length);
    // The bytes are copied now, as the platform does.
    BufferPtr copy = std::make_shared<Buffer>(length);
    if (length != 0)
        std::memcpy(copy->contents(), bytes, length);
    // Every call binds a fresh buffer, so neither a later call nor a change to the caller's memory
    // alters the bytes bound here. That is the difference from setVertexBuffer.
    Bind(m_VertexBuffers, copy, 0, index);
    Record(Format("setVertexBytes %u %u", length, index));
}
void RenderCommandEncoder::setFragmentBuffer(const BufferPtr& buffer, uint32_t offset, uint32_t index)
{
    Bind(m_FragmentBuffers, buffer, offset, index);
    Record(Format("setFragmentBuffer %s %u %u", Name(buffer.get()).c_str(), offset, index));
}
// Writes the draw twice: as a line in the command log, and as a record with the current binding
// tables that Complete later hashes. The "render." prefix is added by hand for the second one
// because it does not pass through CommandEncoder::Record.
void RenderCommandEncoder::RecordDraw(const std::string& line)
{
    Record(line);
    m_Owner->RecordDraw({"render." + line, m_VertexBuffers, m_FragmentBuffers});
}
void RenderCommandEncoder::setVertexTexture(const TexturePtr& texture, uint32_t index)
{
    Record(Format("setVertexTexture %s %u", texture ? texture->label.c_str() : "nil", index));
}
void RenderCommandEncoder::setFragmentTexture(const TexturePtr& texture, uint32_t index)
{
    Record(Format("setFragmentTexture %s %u", texture ? texture->label.c_str() : "nil", index));
}
void RenderCommandEncoder::setVertexSamplerState(const SamplerStatePtr& sampler, uint32_t index)
{
    // A sampler is written as its anisotropy and filters.
    if (!sampler)
        Record(Format("setVertexSamplerState nil %u", index));
    else
        Record(Format("setVertexSamplerState aniso %u filter %u/%u wrap %u %u",
                      sampler->descriptor.maxAnisotropy, sampler->descriptor.minFilter,
                      sampler->descriptor.mipFilter, sampler->descriptor.sAddressMode, index));
}
void RenderCommandEncoder::setFragmentSamplerState(const SamplerStatePtr& sampler, uint32_t index)
{
    // A sampler is written as its anisotropy and filters.
    if (!sampler)
        Record(Format("setFragmentSamplerState nil %u", index));
    else
        Record(Format("setFragmentSamplerState aniso %u filter %u/%u wrap %u %u",
                      sampler->descriptor.maxAnisotropy, sampler->descriptor.minFilter,
                      sampler->descriptor.mipFilter, sampler->descriptor.sAddressMode, index));
}
void RenderCommandEncoder::drawPrimitives(PrimitiveType type, uint32_t vertexStart, uint32_t vertexCount,
                                          uint32_t instanceCount)
{
    RecordDraw(Format("drawPrimitives %u %u %u %u", type, vertexStart, vertexCount, instanceCount));
}
void RenderCommandEncoder::drawIndexedPrimitives(PrimitiveType type, uint32_t indexCount, IndexType indexType,
                                                 const BufferPtr& indexBuffer, uint32_t indexBufferOffset,
                                                 uint32_t instanceCount)
{
    RecordDraw(Format("drawIndexedPrimitives %u %u %u %s %u %u", type, indexCount, indexType,
                      Name(indexBuffer.get()).c_str(), indexBufferOffset, instanceCount));
}

// Logs the indirect buffer and its offset without reading the draw arguments in it. The line has a
// name of its own, so it can be told from a direct draw.
void RenderCommandEncoder::drawPrimitives(PrimitiveType type, const BufferPtr& indirectBuffer,
                                          uint32_t indirectBufferOffset)
{
    RecordDraw(Format("drawPrimitivesIndirect %u %s %u", type, Name(indirectBuffer.get()).c_str(),
                      indirectBufferOffset));
}
void RenderCommandEncoder::drawIndexedPrimitives(PrimitiveType type, IndexType indexType,
                                                 const BufferPtr& indexBuffer, uint32_t indexBufferOffset,
                                                 const BufferPtr& indirectBuffer,
                                                 uint32_t indirectBufferOffset)
{
    RecordDraw(Format("drawIndexedPrimitivesIndirect %u %u %s %u %s %u", type, indexType,
                      Name(indexBuffer.get()).c_str(), indexBufferOffset, Name(indirectBuffer.get()).c_str(),
                      indirectBufferOffset));
}

// Copies through a temporary array, reading with getBytes and writing with replaceRegion, so the
// block and bounds rules of both apply. The line is logged first and therefore appears even when
// the copy is refused.
void BlitCommandEncoder::copyFromTexture(const TexturePtr& source, uint32_t sourceSlice, uint32_t sourceLevel,
                                         Origin sourceOrigin, Size sourceSize, const TexturePtr& destination,
                                         uint32_t destinationSlice, uint32_t destinationLevel,
                                         Origin destinationOrigin)
{
    Record(Format("copyFromTexture %s %u %u (%u %u %u x %u) %s %u %u (%u %u)",
                  source ? source->label.c_str() : "nil", sourceSlice, sourceLevel, sourceOrigin.x,
                  sourceOrigin.y, sourceSize.width, sourceSize.height,
                  destination ? destination->label.c_str() : "nil", destinationSlice, destinationLevel,
                  destinationOrigin.x, destinationOrigin.y));
    if (!source || !destination || source->pixelFormat() != destination->pixelFormat())
        return;
    PixelFormatInfo info = GetPixelFormatInfo(source->pixelFormat());
    uint32_t rowBytes = (sourceSize.width + info.blockWidth - 1) / info.blockWidth * info.blockBytes;
    // Block rows over all depth planes. An 8x8 region of 4x4 blocks at 8 bytes has 16 bytes per
    // row and 2 rows, so 32 bytes in all.
    uint32_t rows = (sourceSize.height + info.blockHeight - 1) / info.blockHeight * sourceSize.depth;
    std::vector<uint8_t> bytes(size_t(rowBytes) * rows);
    Region from{sourceOrigin, sourceSize};
    Region to{destinationOrigin, sourceSize};
    // If the source region is out of bounds nothing is written. The last argument is the size of
    // one plane, and the max avoids a division by zero for a region without depth.
    if (source->getBytes(bytes.data(), rowBytes, from, sourceLevel, sourceSlice))
        destination->replaceRegion(to, destinationLevel, destinationSlice, bytes.data(), rowBytes,
                                   rowBytes * (rows / std::max(1u, sourceSize.depth)));
}

void BlitCommandEncoder::copyFromBuffer(const BufferPtr& source, uint32_t sourceOffset,
                                        const BufferPtr& destination, uint32_t destinationOffset,
                                        uint32_t size)
{
    Record(Format("copyFromBuffer %u %u %u", sourceOffset, destinationOffset, size));
    // The 64-bit sums keep a large offset plus size from wrapping past the length check.
    if (!source || !destination || uint64_t(sourceOffset) + size > source->length() ||
        uint64_t(destinationOffset) + size > destination->length())
        return;
    // memmove, because source and destination may be the same buffer with overlapping ranges.
    std::memmove(static_cast<uint8_t*>(destination->contents()) + destinationOffset,
                 static_cast<const uint8_t*>(source->contents()) + sourceOffset, size);
}

// Fills each level from the one above with a 2x2 box filter, slice by slice. Levels must be built
// in ascending order, since each reads the result of the step before.
void BlitCommandEncoder::generateMipmapsForTexture(const TexturePtr& texture)
{
    Record("generateMipmapsForTexture " + (texture ? texture->label : std::string("nil")));
    if (!texture)
        return;
    PixelFormatInfo info = GetPixelFormatInfo(texture->pixelFormat());
    bool bytes8 =
        texture->pixelFormat() == PixelFormatRGBA8Unorm || texture->pixelFormat() == PixelFormatBGRA8Unorm ||
        texture->pixelFormat() == PixelFormatRGBA8Unorm_sRGB ||
        texture->pixelFormat() == PixelFormatBGRA8Unorm_sRGB ||
        texture->pixelFormat() == PixelFormatR8Unorm || texture->pixelFormat() == PixelFormatA8Unorm;
    // The filter averages single bytes, which only makes sense where a channel is exactly one
    // byte. It also reads just one plane, so 3D textures are left unchanged.
    if (!bytes8 || texture->textureType() == TextureType3D)
        return;
    uint32_t bpp = info.blockBytes;
    for (uint32_t slice = 0; slice < texture->sliceCount(); ++slice)
        for (uint32_t level = 1; level < texture->mipmapLevelCount(); ++level)
        {
            const std::vector<uint8_t>& above = texture->Storage(slice, level - 1);
            std::vector<uint8_t>& below = texture->Storage(slice, level);
            uint32_t aw = texture->LevelWidth(level - 1), ah = texture->LevelHeight(level - 1);
            uint32_t w = texture->LevelWidth(level), h = texture->LevelHeight(level);
            for (uint32_t y = 0; y < h; ++y)
                for (uint32_t x = 0; x < w; ++x)
                    for (uint32_t c = 0; c < bpp; ++c)
                    {
                        uint32_t sum = 0;
                        for (uint32_t dy = 0; dy < 2; ++dy)
                            for (uint32_t dx = 0; dx < 2; ++dx)
                            {
                                // The clamp matters once a side is down to 1 texel. For an 8x1
                                // level both sample rows are row 0, so texels 10 and 13 are
                                // counted twice: (46 + 2) / 4 = 12.
                                uint32_t sx = std::min(aw - 1, x * 2 + dx), sy = std::min(ah - 1, y * 2 + dy);
                                sum += above[(size_t(sy) * aw + sx) * bpp + c];
                            }
                        below[(size_t(y) * w + x) * bpp + c] = uint8_t((sum + 2) / 4);
                    }
        }
}

void ComputeCommandEncoder::setComputePipelineState(const ComputePipelineStatePtr& state)
{
    Record("setComputePipelineState " + (state ? state->descriptor.label : std::string("nil")));
}
void ComputeCommandEncoder::setBuffer(const BufferPtr& buffer, uint32_t offset, uint32_t index)
{
    Record(Format("setBuffer %s %u %u", Name(buffer.get()).c_str(), offset, index));
}
void ComputeCommandEncoder::setTexture(const TexturePtr& texture, uint32_t index)
{
    Record(Format("setTexture %s %u", texture ? texture->label.c_str() : "nil", index));
}
void ComputeCommandEncoder::setSamplerState(const SamplerStatePtr& sampler, uint32_t index)
{
    Record(Format("setSamplerState %s %u", sampler ? "obj" : "nil", index));
}
// Only logs the group counts and the threads per group. No kernel runs, so bound buffers and
// textures keep their contents.
void ComputeCommandEncoder::dispatchThreadgroups(Size groups, Size threads)
{
    Record(Format("dispatchThreadgroups %u %u %u / %u %u %u", groups.width, groups.height, groups.depth,
                  threads.width, threads.height, threads.depth));
}

// ---- Command buffers

void CommandBuffer::enqueue()
{
    // Moves forward only from the initial state, so a late call cannot take a committed or
    // completed buffer back.
    if (m_Status == CommandBufferStatusNotEnqueued)
        m_Status = CommandBufferStatusEnqueued;
}

void CommandBuffer::commit()
{
    m_Queue->Commit(*this);
}

void CommandBuffer::waitUntilCompleted()
{
    m_Queue->WaitCompleted(*this);
}

// Handlers run in the order they were added. They must be added before completion, because
// Complete calls the list once and then empties it.
void CommandBuffer::addCompletedHandler(std::function<void(CommandBuffer&)> handler)
{
    m_Handlers.push_back(std::move(handler));
}

void CommandBuffer::presentDrawable(const TexturePtr& drawable)
{
    Record("presentDrawable " + (drawable ? drawable->label : std::string("nil")));
}

// Logs nothing itself: the encoder's constructor writes the "begin" line, since it has the
// attachments to describe. The blit and compute variants log theirs here.
RenderCommandEncoderPtr CommandBuffer::renderCommandEncoderWithDescriptor(const RenderPassDescriptor& pass)
{
    return std::make_shared<RenderCommandEncoder>(this, pass);
}
BlitCommandEncoderPtr CommandBuffer::blitCommandEncoder()
{
    Record("blit.begin");
    return std::make_shared<BlitCommandEncoder>(this);
}
ComputeCommandEncoderPtr CommandBuffer::computeCommandEncoder()
{
    Record("compute.begin");
    return std::make_shared<ComputeCommandEncoder>(this);
}

CommandBufferStatus CommandBuffer::status() const
{
    // Commit and Complete change the status under the queue's mutex, possibly on another thread,
    // so it is read under the same one.
    std::lock_guard<std::mutex> lock(m_Queue->m_Mutex);
    return m_Status;
}

CommandBufferPtr CommandQueue::commandBuffer()
{
    return std::make_shared<CommandBuffer>(this);
}

void CommandQueue::SetManualCompletion(bool manual)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Affects later commits only. Buffers already pending stay there until CompleteNext takes
    // them.
    m_Manual = manual;
}

void CommandQueue::Commit(CommandBuffer& buffer)
{
    // Needs a buffer that is owned by a shared_ptr, as commandBuffer() creates it; otherwise this
    // throws. The reference keeps the buffer alive while it is pending, even if the caller lets go
    // of it.
    CommandBufferPtr self = buffer.shared_from_this();
    bool completeNow;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // A second commit is ignored. The comparison relies on the status values rising in the
        // order of a buffer's life.
        if (buffer.m_Status >= CommandBufferStatusCommitted)
            return;
        buffer.m_Status = CommandBufferStatusCommitted;
        m_Log.push_back("commit " + buffer.label);
        // The whole buffer is appended under one lock, so lines of buffers committed from
        // different threads never mix.
        m_Log.insert(m_Log.end(), buffer.m_Commands.begin(), buffer.m_Commands.end());
        ++m_Committed;
        completeNow = !m_Manual;
        if (!completeNow)
            m_Pending.push_back(self);
    }
    // Wakes WaitForPending, whose condition may now hold.
    m_Changed.notify_all();
    // Called after the lock is released, because Complete takes the same non-recursive mutex. The
    // choice was read under the lock, so a switch of mode in between does not affect this buffer.
    if (completeNow)
        Complete(self);
}

namespace
{
// FNV-1a of the bytes a draw reads from a bound buffer.
void AppendReads(std::string& line, char stage, const std::vector<std::pair<BufferPtr, uint32_t>>& table)
{
    for (size_t index = 0; index < table.size(); ++index)
    {
        const BufferPtr& buffer = table[index].first;
        if (!buffer)
            continue;
        // An offset past the end is clamped to the length, which leaves nothing to read. The
        // digest then stays at its starting value, printed as 811c9dc5.
        const uint32_t offset = std::min(table[index].second, buffer->length());
        // Reads up to kDrawReadBytes, but not past the end: a 256-byte buffer bound at 192 has at
        // most 64 bytes to hash.
        const uint32_t count = std::min(CommandQueue::kDrawReadBytes, buffer->length() - offset);
        const uint8_t* bytes = static_cast<const uint8_t*>(buffer->contents()) + offset;
        uint32_t digest = 2166136261u;
        for (uint32_t i = 0; i < count; ++i)
            digest = (digest ^ bytes[i]) * 16777619u;
        // Adds the stage letter, slot and digest, for instance " v2:" followed by eight hex
        // digits. Two draws with equal bindings and equal data give equal lines.
        line += Format(" %c%zu:%08x", stage, index, digest);
    }
}
} // namespace

// Works in a fixed order: hash what the draws read, publish those lines, run the handlers, and
// only then mark the buffer completed. Reads come before handlers because a handler may tell the
// application that it can reuse the buffers.
void CommandQueue::Complete(CommandBufferPtr buffer)
{
    // The GPU runs the draws now: what they read is what the buffers hold at this moment.
    std::vector<std::string> executed;
    for (const CommandBuffer::DrawReads& draw : buffer->m_Draws)
    {
        std::string line = draw.line;
        AppendReads(line, 'v', draw.vertex);
        AppendReads(line, 'f', draw.fragment);
        executed.push_back(std::move(line));
    }
    buffer->m_Draws.clear();
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Executed.insert(m_Executed.end(), executed.begin(), executed.end());
    }
    // Handlers run outside the mutex: they may signal semaphores that the committing thread
    // waits on while it holds nothing of the queue.
    for (auto& handler : buffer->m_Handlers)
        handler(*buffer);
    buffer->m_Handlers.clear();
    {
        // The status changes after the handlers, so waitUntilCompleted returns only when they have
        // finished. A handler that waited on its own buffer would therefore block for ever.
        std::lock_guard<std::mutex> lock(m_Mutex);
        buffer->m_Status = CommandBufferStatusCompleted;
        ++m_Completed;
    }
    m_Changed.notify_all();
}

std::vector<std::string> CommandQueue::ExecutedDraws() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Executed;
}

// Completes the oldest pending buffer, so buffers finish in commit order. Returns false when none
// is pending.
bool CommandQueue::CompleteNext()
{
    CommandBufferPtr next;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Pending.empty())
            return false;
        next = m_Pending.front();
        m_Pending.erase(m_Pending.begin());
    }
    // Runs with the mutex free, so a handler may commit further buffers, which join the end of the
    // pending list.
    Complete(next);
    return true;
}

int CommandQueue::PendingCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return static_cast<int>(m_Pending.size());
}
uint64_t CommandQueue::CommittedCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Committed;
}
uint64_t CommandQueue::CompletedCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Completed;
}

// Blocks until at least count buffers are pending and returns whether that was reached before the
// timeout. Commit wakes it, and a count of 0 returns true at once.
bool CommandQueue::WaitForPending(int count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    return m_Changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [&] { return static_cast<int>(m_Pending.size()) >= count; });
}

void CommandQueue::WaitCompleted(const CommandBuffer& buffer)
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    if (buffer.m_Status < CommandBufferStatusCommitted)
        return; // never committed: nothing will complete it
    // Counted under the mutex, which the wait releases, so another thread can see through
    // WaitingCount that somebody is blocked here. In manual mode that other thread has to call
    // CompleteNext.
    ++m_Waiting;
    // The condition is tested before sleeping and after every wake-up, so an already completed
    // buffer returns at once and completions of other buffers do not end the wait.
    m_Changed.wait(lock, [&] { return buffer.m_Status == CommandBufferStatusCompleted; });
    --m_Waiting;
}

int CommandQueue::WaitingCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Waiting;
}

std::vector<std::string> CommandQueue::CommittedCommands() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Returns a copy made under the lock, so the caller can go through it while other threads
    // commit.
    return m_Log;
}

void CommandQueue::ClearCommittedCommands()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Empties both logs but keeps the counters and the pending buffers, which will still add their
    // draws when they complete.
    m_Log.clear();
    m_Executed.clear();
}

// ---- Device

CommandQueuePtr Device::newCommandQueue()
{
    return std::make_shared<CommandQueue>();
}

BufferPtr Device::newBufferWithLength(uint32_t length)
{
    ++m_BuffersCreated;
    return std::make_shared<Buffer>(length);
}

BufferPtr Device::newBufferWithBytes(const void* bytes, uint32_t length)
{
    BufferPtr buffer = newBufferWithLength(length);
    // With null bytes or a length of 0 the buffer is still created and counted, just without a
    // copy.
    if (bytes != nullptr && length != 0)
        std::memcpy(buffer->contents(), bytes, length);
    return buffer;
}

// Checks the descriptor before the Texture constructor allocates every level. A refusal returns
// null and does not raise the creation count.
TexturePtr Device::newTextureWithDescriptor(const TextureDescriptor& d)
{
    if (d.width == 0 || d.height == 0 || d.depth == 0 || d.mipmapLevelCount == 0 || d.width > 16384 ||
        d.height > 16384 || d.depth > 2048 || d.arrayLength > 2048)
        return nullptr;
    uint32_t largest = std::max(d.width, std::max(d.height, d.textureType == TextureType3D ? d.depth : 1u));
    uint32_t levels = 1;
    // Finds the length of the full mip chain: for 300x200, 300 >> 8 is 1 and 300 >> 9 is 0, so up
    // to 9 levels are allowed. Depth counts only for 3D textures.
    while ((largest >> levels) != 0)
        ++levels;
    if (d.mipmapLevelCount > levels)
        return nullptr;
    ++m_TexturesCreated;
    return std::make_shared<Texture>(d);
}

DepthStencilStatePtr Device::newDepthStencilStateWithDescriptor(const DepthStencilDescriptor& descriptor)
{
    ++m_DepthStencilCreated;
    return std::make_shared<DepthStencilState>(descriptor);
}

RenderPipelineStatePtr
Device::newRenderPipelineStateWithDescriptor(const RenderPipelineDescriptor& descriptor, std::string* error)
{
    // Only the vertex function is required, so a pipeline without a fragment function is accepted.
    // The error text is optional, and a null pointer skips it.
    if (!descriptor.vertexFunction)
    {
        if (error != nullptr)
            *error = "No vertex function";
        return nullptr;
    }
    ++m_PipelinesCreated;
    return std::make_shared<RenderPipelineState>(descriptor);
}

ComputePipelineStatePtr Device::newComputePipelineStateWithFunction(const FunctionPtr& function,
                                                                    std::string* error)
{
    // Type 3 is what Library assigns to functions declared with the kernel keyword, so vertex and
    // fragment functions are refused.
    if (!function || function->functionType() != 3)
    {
        if (error != nullptr)
            *error = "No kernel function";
        return nullptr;
    }
    ComputePipelineDescriptor descriptor;
    descriptor.computeFunction = function;
    // Gives the pipeline the function's name, which then appears in the log line of
    // setComputePipelineState.
    descriptor.label = function->name();
    return std::make_shared<ComputePipelineState>(descriptor);
}

SamplerStatePtr Device::newSamplerStateWithDescriptor(const SamplerDescriptor& descriptor)
{
    ++m_SamplersCreated;
    return std::make_shared<SamplerState>(descriptor);
}

LibraryPtr Device::newLibraryWithSource(const std::string& source, const CompileOptions&, std::string* error)
{
    LibraryPtr library = std::make_shared<Library>(source);
    // The source is not compiled. It counts as failed only when the scan in Library finds no
    // function in it.
    if (library->functionNames().empty())
    {
        if (error != nullptr)
            *error = "The source declares no function";
        return nullptr;
    }
    return library;
}

bool Device::supportsFeatureSet(FeatureSet set) const
{
    // One bit per feature set: set 5 tests bit 5. The range test comes first because shifting a
    // 32-bit value by 32 or more is undefined.
    return set < 32 && (m_FeatureSets >> set) & 1;
}

void Device::SetFeatureSetSupported(FeatureSet set, bool supported)
{
    // Sets that have no bit in the mask are ignored, in line with supportsFeatureSet, which
    // reports them as unsupported.
    if (set >= 32)
        return;
    if (supported)
        m_FeatureSets |= 1u << set;
    else
        m_FeatureSets &= ~(1u << set);
}

bool Device::supportsTextureSampleCount(uint32_t count) const
{
    // The count itself is the bit position, so 4 samples test bit 4, the mask value 16. Counts of
    // 32 and more are reported as unsupported.
    return count < 32 && (m_SampleCounts >> count) & 1;
}

} // namespace mtl
