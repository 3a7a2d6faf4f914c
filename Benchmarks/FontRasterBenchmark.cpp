// Dynamic font glyphs: 2,000 distinct characters of DejaVu Sans at sizes 12, 16 and 24 put into a
// 2048 x 2048 one-byte texture, in the same run:
// - the engine: a dynamic font's RequestCharacters for each size after a texture reset (FreeType
//   rasterisation, the cell and corner packer, one sub-rectangle upload per glyph into a device
//   that copies it into a CPU atlas);
// - the peer: FreeType directly (the same face, load flags and 72 dpi sizes), the rectangles of
//   all glyphs packed with stb_rect_pack into the same atlas, each bitmap copied in, after the
//   atlas is cleared.
// Both sides rasterise with the same padding of one texel around each glyph.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <stb/stb_rect_pack.h>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>
#include "Benchmarks/BenchmarkEngine.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/TextRendering/Font.h"
#include "TestSupport/NullRenderDevice.h"

namespace
{
constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int32_t kAtlasSide = 2048;
constexpr int32_t kGlyphCount = 2000;
constexpr int32_t kSizes[] = {12, 16, 24};

// Copies every sub-rectangle upload into one CPU atlas.
class AtlasDevice : public NullRenderDevice
{
public:
    // Room for the largest font texture (4096 x 4096).
    static constexpr int32_t kStride = 4096;
    // Rows in data are tightly packed, so source row r starts at r * width, while the atlas row
    // starts at (y + r) * kStride. A 10 x 12 upload at (5, 7) fills columns 5 to 14 of rows 7 to
    // 18.
    void UploadTextureSubData2D(int32_t, const uint8_t* data, uint32_t, int32_t, int32_t x, int32_t y,
                                int32_t width, int32_t height, int32_t, int32_t) override
    {
        // A rectangle that would cross the atlas edge is dropped whole, which keeps the row copies
        // inside the vector.
        if (x < 0 || y < 0 || x + width > kStride || y + height > kStride)
            return;
        for (int32_t row = 0; row < height; ++row)
            std::memcpy(&atlas[size_t(y + row) * kStride + size_t(x)], data + size_t(row) * size_t(width),
                        size_t(width));
    }
    // One byte per texel, 4096 * 4096 = 16,777,216 bytes, zeroed on construction and owned by the
    // device.
    std::vector<uint8_t> atlas = std::vector<uint8_t>(size_t(kStride) * kStride);
};

// Both benchmarks reach this through Characters before their timed loops, so reading the file is
// never measured. The bytes stay alive until exit, which FreeType needs: a memory face reads from
// the caller's buffer and does not copy it.
const std::vector<char>& FontData()
{
    static const std::vector<char> data = []
    {
        std::ifstream file(kFontFile, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }();
    return data;
}

// The first 2,000 codes from "!" on that DejaVu Sans has a glyph for.
const std::u16string& Characters(FT_Library library)
{
    // Only the first call uses its library argument; later calls return the cached string. The
    // face is closed before the string is returned, so the text stays valid after a benchmark
    // frees its library.
    static const std::u16string text = [library]
    {
        std::u16string out;
        FT_Face face = nullptr;
        FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(FontData().data()),
                           FT_Long(FontData().size()), 0, &face);
        // The search stops below 0xd800, where the UTF-16 surrogates begin, so each code fits one
        // char16_t. A glyph index of 0 means the face has no glyph for the code.
        for (uint32_t code = 0x21; code < 0xd800 && out.size() < size_t(kGlyphCount); ++code)
            if (FT_Get_Char_Index(face, code) != 0)
                out.push_back(char16_t(code));
        FT_Done_Face(face);
        return out;
    }();
    return text;
}

void BM_EngineRequestCharacters(benchmark::State& state)
{
    // The same limit as AtlasDevice::kStride, so a texture within it fits the device's CPU atlas.
    GetGraphicsCaps().maxTextureSize = 4096;
    AtlasDevice* device = SK_NEW(AtlasDevice, kMemGfxDevice)();
    ScopedEngineService<GfxDevice*> slot(&EngineServices::gfxDevice, device);
    FT_Library library = nullptr;
    FT_Init_FreeType(&library);
    const std::u16string& text = Characters(library);

    auto* font = static_cast<TextRendering::Font*>(
        Object::Produce(TextRendering::Font::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    font->Reset();
    font->m_FontSize = 16;
    TextRendering::FontImpl& impl = font->GetImpl();
    impl.m_ConvertCase = TextRendering::kDynamicFontConvertCase;
    impl.m_FontData = FontData();
    impl.m_FontNames = {"DejaVu Sans"};
    impl.m_TexWidth = impl.m_TexHeight = kAtlasSide;
    auto* texture = static_cast<Texture2D*>(
        Object::Produce(Texture2D::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    texture->Reset();
    font->m_Texture = PPtr<Texture>(texture);
    // Called once the font's size, data, names, texture size and texture are all in place.
    font->AwakeFromLoad(kAwakeFromLoadDefault);

    int64_t glyphs = 0;
    for (auto _ : state)
    {
        impl.ResetCachedTexture();
        for (int32_t size : kSizes)
            impl.RequestCharacters(text.data(), int32_t(text.size()), size, 1.0f, 0);
        // The rectangles held after the last of the three sizes are this iteration's items.
        glyphs += int64_t(impl.m_CharacterRects.size());
    }
    // Texels of the font texture at the end: 4,194,304 if it is still 2048 x 2048, so another
    // value shows that its size changed during the run.
    state.counters["texture"] = double(impl.m_TexWidth) * impl.m_TexHeight;
    state.SetItemsProcessed(glyphs);
    // The font and texture go while gfxDevice still points to a live device; the device is deleted
    // last.
    Object::DeleteObjectInternal(font);
    Object::DeleteObjectInternal(texture);
    FT_Done_FreeType(library);
    SK_DELETE(device, kMemGfxDevice);
}

void BM_FreeTypeAndStbRectPack(benchmark::State& state)
{
    FT_Library library = nullptr;
    FT_Init_FreeType(&library);
    const std::u16string& text = Characters(library);
    FT_Face face = nullptr;
    FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(FontData().data()),
                       FT_Long(FontData().size()), 0, &face);
    std::vector<uint8_t> atlas(size_t(kAtlasSide) * kAtlasSide);
    struct Bitmap
    {
        int32_t width, rows;
        std::vector<uint8_t> pixels;
    };
    std::vector<Bitmap> bitmaps;
    std::vector<stbrp_rect> rects;
    // One node per atlas column lets stb_rect_pack place rectangles at exact widths; with fewer
    // nodes it may round widths up.
    std::vector<stbrp_node> nodes(kAtlasSide);
    int64_t glyphs = 0;
    for (auto _ : state)
    {
        std::memset(atlas.data(), 0, atlas.size());
        // Clearing keeps the capacity of both vectors, so they grow in the first iteration only,
        // but each glyph's pixel buffer is freed and allocated again.
        bitmaps.clear();
        rects.clear();
        for (int32_t size : kSizes)
        {
            // FreeType takes the size in 1/64 points, and at 72 dpi a point is a pixel: 12 * 64 =
            // 768 gives 12 pixels. The zero width means the same as the height.
            FT_Set_Char_Size(face, 0, size * 64, 72, 72);
            for (char16_t c : text)
            {
                FT_Load_Char(face, c, FT_LOAD_NO_HINTING | FT_LOAD_RENDER);
                // This bitmap belongs to the face's glyph slot, which the next FT_Load_Char
                // overwrites, so the pixels are copied out before packing.
                const FT_Bitmap& bitmap = face->glyph->bitmap;
                Bitmap copy{int32_t(bitmap.width), int32_t(bitmap.rows), {}};
                copy.pixels.resize(size_t(copy.width) * size_t(copy.rows));
                // Row by row, because the pitch may be larger than the width; the copy has no gaps
                // between rows.
                for (int32_t y = 0; y < copy.rows; ++y)
                    std::memcpy(&copy.pixels[size_t(y) * size_t(copy.width)],
                                bitmap.buffer + y * bitmap.pitch, size_t(copy.width));
                stbrp_rect rect{};
                // The index of the bitmap pushed below, so the copy loop finds the pixels from the
                // rectangle alone.
                rect.id = int(bitmaps.size());
                // One texel on each side: a 10 x 12 bitmap asks for a 12 x 14 rectangle.
                rect.w = copy.width + 2;
                rect.h = copy.rows + 2;
                rects.push_back(rect);
                bitmaps.push_back(std::move(copy));
            }
        }
        stbrp_context context;
        // Initialised again in each iteration, so packing starts from an empty atlas.
        stbrp_init_target(&context, kAtlasSide, kAtlasSide, nodes.data(), int(nodes.size()));
        stbrp_pack_rects(&context, rects.data(), int(rects.size()));
        for (const stbrp_rect& rect : rects)
        {
            // A rectangle that found no room has no valid position, so its bitmap is not copied.
            if (!rect.was_packed)
                continue;
            const Bitmap& bitmap = bitmaps[size_t(rect.id)];
            // The bitmap starts one texel inside its rectangle, leaving the border clear: a
            // rectangle at (12, 0) puts its first pixel at (13, 1).
            for (int32_t y = 0; y < bitmap.rows; ++y)
                std::memcpy(&atlas[size_t(rect.y + 1 + y) * kAtlasSide + size_t(rect.x + 1)],
                            &bitmap.pixels[size_t(y) * size_t(bitmap.width)], size_t(bitmap.width));
        }
        // Counts each rectangle given to the packer, whether or not it was placed: 2,000
        // characters at three sizes make 6,000 items.
        glyphs += int64_t(rects.size());
        // Keeps the compiler from discarding the atlas copies, whose result is not read otherwise.
        benchmark::DoNotOptimize(atlas.data());
    }
    state.SetItemsProcessed(glyphs);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}
} // namespace

BENCHMARK(BM_EngineRequestCharacters)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreeTypeAndStbRectPack)->Unit(benchmark::kMillisecond);

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelObjectModel)
