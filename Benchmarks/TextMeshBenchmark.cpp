// Text layout: 10,000 distinct 40-character strings of DejaVu Sans at size 16, and one string
// repeated 100,000 times, in the same run:
// - the engine: GetTextMeshGenerator (the cache scan, the layout of every character into four
//   vertices with kerning and the line metrics, the mesh object built with its sub-mesh), the
//   cache flushed after every 100 fresh strings (a frame of 100 labels); the repeated string is
//   answered by the cache;
// - the peer: Dear ImGui's ImDrawList::AddText (Debian's libimgui-dev 1.86) with DejaVu Sans
//   loaded at the same size into its font atlas, the draw list reset after every 100 strings;
//   it keeps no cache, so the repeated string is laid out again each time.
// Both sides have every glyph ready before the timing (the engine's font texture holds them, the
// peer's atlas is built).
//
// Wrapped paragraphs: 20 paragraphs of 2,000 characters (words of 2 to 9 letters), each laid out
// fresh and wrapped to 400 pixels:
// - the engine: GetTextMeshGenerator with the wrap width, the cache flushed after the 20;
// - the peer: FreeType's glyph metrics of the same face and size in a table of the printable
//   ASCII characters (read once, before the timing) and a plain loop that measures each word,
//   breaks the line before a word that does not fit and writes the same outputs as the engine:
//   four vertices per character (spaces included), six indices per character and a cursor per
//   character. Before the timing both sides' cursors and vertex positions are compared.
#include <benchmark/benchmark.h>
#include <imgui.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>
#include "Benchmarks/BenchmarkEngine.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextMeshCache.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"
#include "TestSupport/NullRenderDevice.h"

namespace
{
constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int32_t kFontSize = 16;
constexpr int32_t kStringCount = 10000;
constexpr int32_t kStringLength = 40;
constexpr int32_t kRepeats = 100000;
constexpr int32_t kFrame = 100;

// Words of 2 to 1 + lengths lower-case letters separated by single spaces, exactly `size`
// characters, from the linear congruential sequence in seed.
std::string Words(uint32_t& seed, size_t size, uint32_t lengths)
{
    auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
    std::string s;
    while (s.size() < size)
    {
        const uint32_t length = 2 + next() % lengths;
        for (uint32_t k = 0; k < length && s.size() < size; ++k)
            s.push_back(char('a' + next() % 26));
        if (s.size() < size)
            s.push_back(' ');
    }
    return s;
}

// Words of 2 to 8 letters; every string differs.
const std::vector<std::string>& Strings()
{
    static const std::vector<std::string> strings = []
    {
        std::vector<std::string> out;
        uint32_t seed = 12345;
        for (int32_t i = 0; i < kStringCount; ++i)
        {
            std::string s = Words(seed, size_t(kStringLength), 7);
            s.replace(0, std::to_string(i).size(), std::to_string(i));
            out.push_back(s);
        }
        return out;
    }();
    return strings;
}

const std::vector<std::u16string>& Strings16()
{
    static const std::vector<std::u16string> strings = []
    {
        std::vector<std::u16string> out;
        for (const std::string& s : Strings())
            out.emplace_back(s.begin(), s.end());
        return out;
    }();
    return strings;
}

class EngineFont
{
public:
    EngineFont()
    {
        GetGraphicsCaps().maxTextureSize = 4096;
        m_Device = SK_NEW(NullRenderDevice, kMemGfxDevice)();
        m_Slot = new ScopedEngineService<GfxDevice*>(&EngineServices::gfxDevice, m_Device);
        font = static_cast<TextRendering::Font*>(
            Object::Produce(TextRendering::Font::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        font->Reset();
        font->m_FontSize = kFontSize;
        TextRendering::FontImpl& impl = font->GetImpl();
        impl.m_ConvertCase = TextRendering::kDynamicFontConvertCase;
        impl.m_FontNames = {"DejaVu Sans"};
        std::FILE* file = std::fopen(kFontFile, "rb");
        if (file != nullptr)
        {
            char buffer[65536];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
                impl.m_FontData.insert(impl.m_FontData.end(), buffer, buffer + n);
            std::fclose(file);
        }
        m_Texture = static_cast<Texture2D*>(
            Object::Produce(Texture2D::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        m_Texture->Reset();
        font->m_Texture = PPtr<Texture>(m_Texture);
        font->AwakeFromLoad(kAwakeFromLoadDefault);
        // Every glyph of the strings in the texture before the timing.
        for (const std::u16string& s : Strings16())
            impl.RequestCharacters(s.data(), int32_t(s.size()), kFontSize, 1.0f, 0);
    }
    ~EngineFont()
    {
        TextRendering::FlushTextMeshCache();
        Object::DeleteObjectInternal(font);
        Object::DeleteObjectInternal(m_Texture);
        delete m_Slot;
        SK_DELETE(m_Device, kMemGfxDevice);
    }
    TextRendering::Font* font = nullptr;

private:
    NullRenderDevice* m_Device = nullptr;
    ScopedEngineService<GfxDevice*>* m_Slot = nullptr;
    Texture2D* m_Texture = nullptr;
};

class ImGuiFont
{
public:
    ImGuiFont()
    {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        font = io.Fonts->AddFontFromFileTTF(kFontFile, float(kFontSize));
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        io.Fonts->GetTexDataAsAlpha8(&pixels, &width, &height);
        io.DisplaySize = ImVec2(1024.0f, 1024.0f);
        io.DeltaTime = 1.0f / 60.0f;
        ImGui::NewFrame();
        list = new ImDrawList(ImGui::GetDrawListSharedData());
    }
    ~ImGuiFont()
    {
        delete list;
        ImGui::EndFrame();
        ImGui::DestroyContext();
    }
    void Reset()
    {
        list->_ResetForNewFrame();
        list->PushClipRectFullScreen();
        list->PushTextureID(ImGui::GetIO().Fonts->TexID);
    }
    ImFont* font = nullptr;
    ImDrawList* list = nullptr;
};

constexpr int32_t kParagraphs = 20;
constexpr int32_t kParagraphLength = 2000;
constexpr float kParagraphWrap = 400.0f;

// Words of 2 to 9 letters.
const std::vector<std::u16string>& Paragraphs()
{
    static const std::vector<std::u16string> paragraphs = []
    {
        std::vector<std::u16string> out;
        uint32_t seed = 4711;
        for (int32_t p = 0; p < kParagraphs; ++p)
        {
            const std::string s = Words(seed, size_t(kParagraphLength), 8);
            out.emplace_back(s.begin(), s.end());
        }
        return out;
    }();
    return paragraphs;
}

TextRendering::TextMeshSettings ParagraphSettings()
{
    TextRendering::TextMeshSettings settings;
    settings.fontSize = kFontSize;
    settings.wrapWidth = kParagraphWrap;
    return settings;
}

// The peer: FreeType's metrics of the printable ASCII glyphs, each glyph's quad relative to the pen
// as the engine places it (the bitmap's box with a pixel of padding on every side, as the glyphs
// are packed in rows into a 512 x 512 atlas).
class FreeTypeLayout
{
public:
    struct Glyph
    {
        float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f, advance = 0.0f;
        Vector2f uv[4];
    };
    struct Output
    {
        std::vector<TextRendering::TextVertex> vertices;
        std::vector<uint16_t> indices;
        std::vector<Vector2f> cursors;
    };

    FreeTypeLayout()
    {
        FT_Library library = nullptr;
        FT_Face face = nullptr;
        if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, kFontFile, 0, &face) != 0)
            std::abort();
        FT_Set_Pixel_Sizes(face, FT_UInt(kFontSize), 0);
        const float ppem = float(face->size->metrics.y_ppem);
        const float unitsPerEM = float(face->units_per_EM);
        m_Ascent = float(face->ascender) * ppem / unitsPerEM;
        m_LineHeight = float(face->height) * ppem / unitsPerEM;
        FT_Set_Char_Size(face, 0, FT_F26Dot6(kFontSize * 64), 72, 72);
        constexpr float kAtlas = 512.0f;
        int32_t atlasX = 0, atlasY = 0, rowHeight = 0;
        for (int32_t c = 32; c < 127; ++c)
        {
            if (FT_Load_Char(face, FT_ULong(c), FT_LOAD_NO_HINTING | FT_LOAD_RENDER) != 0)
                std::abort();
            const FT_GlyphSlot slot = face->glyph;
            const int32_t w = int32_t(slot->bitmap.width) + 2, h = int32_t(slot->bitmap.rows) + 2;
            if (atlasX + w > int32_t(kAtlas))
            {
                atlasX = 0;
                atlasY += rowHeight;
                rowHeight = 0;
            }
            Glyph& g = m_Glyphs[c];
            g.advance = std::floor(float(slot->metrics.horiAdvance) / 64.0f + 0.5f);
            g.left = float(slot->bitmap_left) - 1.0f;
            g.right = g.left + float(w);
            g.top = -float(slot->bitmap_top) - 1.0f;
            g.bottom = g.top + float(h);
            const float u0 = float(atlasX) / kAtlas, u1 = float(atlasX + w) / kAtlas;
            const float v0 = float(atlasY) / kAtlas, v1 = float(atlasY + h) / kAtlas;
            g.uv[0] = Vector2f(u0, v1);
            g.uv[1] = Vector2f(u1, v1);
            g.uv[2] = Vector2f(u1, v0);
            g.uv[3] = Vector2f(u0, v0);
            atlasX += w;
            rowHeight = std::max(rowHeight, h);
        }
        FT_Done_Face(face);
        FT_Done_FreeType(library);
    }

    // One paragraph of printable ASCII and spaces, wrapped to the width.
    void Layout(const std::u16string& text, float wrapWidth, Output& out) const
    {
        const size_t n = text.size();
        out.vertices.resize(4 * (n + 1));
        out.indices.resize(6 * n);
        out.cursors.resize(n + 1);
        TextRendering::TextVertex* v = out.vertices.data();
        uint16_t* index = out.indices.data();
        Vector2f* cursor = out.cursors.data();
        const ColorRGBA32 color(255, 255, 255, 255);
        const float ascent = m_Ascent;
        const float lineHeight = m_LineHeight;
        const float space = m_Glyphs[' '].advance;
        float penX = 0.0f, penY = ascent;
        size_t i = 0;
        while (i < n)
        {
            if (text[i] == u' ')
            {
                cursor[i] = Vector2f(penX, penY - ascent);
                for (int k = 0; k < 4; ++k)
                    v[4 * i + k] = {Vector3f(penX, penY, 0.0f), color, Vector2f(0.0f, 0.0f)};
                v[4 * i + 1].position.x += space;
                v[4 * i + 2].position.x += space;
                penX += space;
                ++i;
                continue;
            }
            // A word: measured, moved to a new line when it does not fit, then written.
            size_t end = i;
            float width = 0.0f;
            while (end < n && text[end] != u' ')
                width += m_Glyphs[text[end++]].advance;
            if (penX > 0.0f && penX + width > wrapWidth)
            {
                penX = 0.0f;
                penY += lineHeight;
            }
            for (; i < end; ++i)
            {
                const Glyph& g = m_Glyphs[text[i]];
                cursor[i] = Vector2f(penX, penY - ascent);
                TextRendering::TextVertex* q = v + 4 * i;
                q[0] = {Vector3f(penX + g.left, penY + g.top, 0.0f), color, g.uv[0]};
                q[1] = {Vector3f(penX + g.right, penY + g.top, 0.0f), color, g.uv[1]};
                q[2] = {Vector3f(penX + g.right, penY + g.bottom, 0.0f), color, g.uv[2]};
                q[3] = {Vector3f(penX + g.left, penY + g.bottom, 0.0f), color, g.uv[3]};
                const uint16_t base = uint16_t(4 * i);
                uint16_t* t = index + 6 * i;
                t[0] = uint16_t(base + 1);
                t[1] = uint16_t(base + 2);
                t[2] = base;
                t[3] = uint16_t(base + 2);
                t[4] = uint16_t(base + 3);
                t[5] = base;
                penX += g.advance;
            }
        }
        cursor[n] = Vector2f(penX, penY - ascent);
        for (int k = 0; k < 4; ++k)
            v[4 * n + k] = {Vector3f(penX, penY, 0.0f), color, Vector2f(0.0f, 0.0f)};
    }

private:
    Glyph m_Glyphs[128];
    float m_Ascent = 0.0f;
    float m_LineHeight = 0.0f;
};

// Both sides place every character of every paragraph at the same cursor and the same corners.
bool SameParagraphLayouts(EngineFont& engine, const FreeTypeLayout& peer)
{
    const TextRendering::TextMeshSettings settings = ParagraphSettings();
    FreeTypeLayout::Output out;
    bool same = true;
    for (const std::u16string& text : Paragraphs())
    {
        TextRendering::TextMeshGenerator* generator =
            TextRendering::GetTextMeshGenerator(text.data(), int32_t(text.size()), engine.font, settings);
        peer.Layout(text, kParagraphWrap, out);
        const auto& cursors = generator->GetCursorPositions();
        const auto& vertices = generator->GetVertices();
        if (cursors.size() != out.cursors.size() || vertices.size() != out.vertices.size())
            return false;
        // The lines' steps are summed in another order: equal within rounding.
        auto near = [](float a, float b) { return std::fabs(a - b) < 1e-3f; };
        for (size_t i = 0; i < cursors.size(); ++i)
            same = same && near(cursors[i].x, out.cursors[i].x) && near(cursors[i].y, out.cursors[i].y);
        for (size_t i = 0; i < vertices.size(); ++i)
            same = same && near(vertices[i].position.x, out.vertices[i].position.x) &&
                   near(vertices[i].position.y, out.vertices[i].position.y);
        if (!same)
            std::fprintf(stderr, "paragraph layouts differ\n");
    }
    TextRendering::FlushTextMeshCache();
    return same;
}

void BM_EngineWrappedParagraphs(benchmark::State& state)
{
    EngineFont engine;
    for (const std::u16string& text : Paragraphs())
        engine.font->GetImpl().RequestCharacters(text.data(), int32_t(text.size()), kFontSize, 1.0f, 0);
    if (!SameParagraphLayouts(engine, FreeTypeLayout()))
        state.SkipWithError("the engine's layout differs from the peer's");
    const std::vector<std::u16string>& paragraphs = Paragraphs();
    const TextRendering::TextMeshSettings settings = ParagraphSettings();
    int64_t vertices = 0;
    for (auto _ : state)
    {
        for (const std::u16string& text : paragraphs)
        {
            TextRendering::TextMeshGenerator* generator =
                TextRendering::GetTextMeshGenerator(text.data(), int32_t(text.size()), engine.font, settings);
            vertices += int64_t(generator->GetVertices().size());
        }
        TextRendering::FlushTextMeshCache();
    }
    state.counters["vertices"] = double(vertices) / double(state.iterations());
    state.SetItemsProcessed(int64_t(state.iterations()) * kParagraphs * kParagraphLength);
}

void BM_FreeTypeWrappedParagraphs(benchmark::State& state)
{
    const FreeTypeLayout peer;
    const std::vector<std::u16string>& paragraphs = Paragraphs();
    FreeTypeLayout::Output out;
    int64_t vertices = 0;
    for (auto _ : state)
    {
        for (const std::u16string& text : paragraphs)
        {
            peer.Layout(text, kParagraphWrap, out);
            vertices += int64_t(out.vertices.size());
            benchmark::DoNotOptimize(out.vertices.data());
        }
    }
    state.counters["vertices"] = double(vertices) / double(state.iterations());
    state.SetItemsProcessed(int64_t(state.iterations()) * kParagraphs * kParagraphLength);
}

TextRendering::TextMeshSettings Settings()
{
    TextRendering::TextMeshSettings settings;
    settings.fontSize = kFontSize;
    return settings;
}

void BM_EngineFreshLayouts(benchmark::State& state)
{
    EngineFont engine;
    const std::vector<std::u16string>& strings = Strings16();
    const TextRendering::TextMeshSettings settings = Settings();
    int64_t vertices = 0;
    for (auto _ : state)
    {
        for (int32_t i = 0; i < kStringCount; ++i)
        {
            const std::u16string& s = strings[size_t(i)];
            TextRendering::TextMeshGenerator* generator =
                TextRendering::GetTextMeshGenerator(s.data(), int32_t(s.size()), engine.font, settings);
            vertices += int64_t(generator->GetVertices().size());
            if ((i + 1) % kFrame == 0)
                TextRendering::FlushTextMeshCache();
        }
    }
    state.counters["vertices"] = double(vertices) / double(state.iterations());
    state.SetItemsProcessed(int64_t(state.iterations()) * kStringCount);
}

void BM_ImGuiFreshLayouts(benchmark::State& state)
{
    ImGuiFont peer;
    const std::vector<std::string>& strings = Strings();
    int64_t vertices = 0;
    for (auto _ : state)
    {
        peer.Reset();
        for (int32_t i = 0; i < kStringCount; ++i)
        {
            const std::string& s = strings[size_t(i)];
            peer.list->AddText(peer.font, float(kFontSize), ImVec2(0.0f, 0.0f), 0xffffffffu, s.data(),
                               s.data() + s.size());
            if ((i + 1) % kFrame == 0)
            {
                vertices += peer.list->VtxBuffer.Size;
                peer.Reset();
            }
        }
    }
    state.counters["vertices"] = double(vertices) / double(state.iterations());
    state.SetItemsProcessed(int64_t(state.iterations()) * kStringCount);
}

void BM_EngineCachedString(benchmark::State& state)
{
    EngineFont engine;
    const std::u16string& s = Strings16()[0];
    const TextRendering::TextMeshSettings settings = Settings();
    for (auto _ : state)
    {
        for (int32_t i = 0; i < kRepeats; ++i)
            benchmark::DoNotOptimize(
                TextRendering::GetTextMeshGenerator(s.data(), int32_t(s.size()), engine.font, settings));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRepeats);
}

void BM_ImGuiRepeatedString(benchmark::State& state)
{
    ImGuiFont peer;
    const std::string& s = Strings()[0];
    for (auto _ : state)
    {
        peer.Reset();
        for (int32_t i = 0; i < kRepeats; ++i)
        {
            peer.list->AddText(peer.font, float(kFontSize), ImVec2(0.0f, 0.0f), 0xffffffffu, s.data(),
                               s.data() + s.size());
            if ((i + 1) % kFrame == 0)
                peer.Reset();
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRepeats);
}
} // namespace

BENCHMARK(BM_EngineFreshLayouts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImGuiFreshLayouts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineCachedString)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImGuiRepeatedString)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineWrappedParagraphs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FreeTypeWrappedParagraphs)->Unit(benchmark::kMicrosecond);

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelObjectModel)
