// Label text layout: a paragraph of 10,000 words of DejaVu Sans at size 16, wrapped to 400 pixels
// and turned into glyph quads, in the same run:
// - the engine: the toolkit's text engine (Managed/Skarrow/UI/PLIXTextEngine.h), Wrap then
//   FillGeometry with positions, texture coordinates and colours, markup on (the text has none);
// - the peer: Dear ImGui's ImDrawList::AddText with the same wrap width (Debian's libimgui-dev
//   1.86), which wraps and writes its vertices in one pass.
// Both read the same glyphs: the engine's bitmap font is a table over the peer's font atlas
// (DejaVu Sans rasterised by ImGui at size 16), so both lay out identical advances.
#include <benchmark/benchmark.h>
#include <imgui.h>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>
#include "Benchmarks/BenchmarkEngine.h"
#include "Managed/Skarrow/UI/PLIXTextEngine.h"

namespace
{
constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr float kFontSize = 16.0f;
constexpr int32_t kWords = 10000;
constexpr float kWrapWidth = 400.0f;

namespace pt = SkarrowPLIXText;

// Words of 2 to 9 lower-case letters from a fixed linear congruential sequence.
const std::string& Paragraph()
{
    static const std::string text = []
    {
        std::string out;
        uint32_t seed = 4711;
        auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
        for (int32_t w = 0; w < kWords; ++w)
        {
            const uint32_t length = 2 + next() % 8;
            for (uint32_t k = 0; k < length; ++k)
                out.push_back(char('a' + next() % 26));
            out.push_back(w + 1 < kWords ? ' ' : '.');
        }
        return out;
    }();
    return text;
}

class ImGuiContextForPLIXText
{
public:
    ImGuiContextForPLIXText()
    {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        font = io.Fonts->AddFontFromFileTTF(kFontFile, kFontSize);
        unsigned char* pixels = nullptr;
        io.Fonts->GetTexDataAsAlpha8(&pixels, &width, &height);
        io.DisplaySize = ImVec2(1024.0f, 1024.0f);
        io.DeltaTime = 1.0f / 60.0f;
        ImGui::NewFrame();
        list = new ImDrawList(ImGui::GetDrawListSharedData());
    }
    ~ImGuiContextForPLIXText()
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
    int width = 0, height = 0;
};

// The peer's atlas glyphs as a bitmap font table (whole pixels, y down from the line top).
class ImGuiAtlasPLIXFont : public pt::BitmapFontSource
{
public:
    explicit ImGuiAtlasPLIXFont(const ImGuiContextForPLIXText& context)
        : m_Width(context.width), m_Height(context.height)
    {
        for (const ImFontGlyph& g : context.font->Glyphs)
        {
            pt::BitmapGlyphRecord r;
            r.x = int32_t(std::lround(g.U0 * float(m_Width)));
            r.y = int32_t(std::lround(g.V0 * float(m_Height)));
            r.width = int32_t(std::lround((g.U1 - g.U0) * float(m_Width)));
            r.height = int32_t(std::lround((g.V1 - g.V0) * float(m_Height)));
            r.offsetX = int32_t(std::lround(g.X0));
            r.offsetY = int32_t(std::lround(g.Y0));
            r.advance = int32_t(std::lround(g.AdvanceX));
            if (g.Codepoint < kDense)
            {
                m_Dense[g.Codepoint] = r;
                m_Present[g.Codepoint] = true;
            }
            else
                m_Glyphs[int32_t(g.Codepoint)] = r;
        }
    }
    const pt::BitmapGlyphRecord* FindGlyph(int32_t ch) const override
    {
        if (ch >= 0 && ch < int32_t(kDense))
            return m_Present[ch] ? &m_Dense[ch] : nullptr;
        const auto it = m_Glyphs.find(ch);
        return it == m_Glyphs.end() ? nullptr : &it->second;
    }
    // The peer draws without kerning: the table has no pairs either, and says so.
    int32_t Kerning(const pt::BitmapGlyphRecord&, int32_t) const override { return 0; }
    bool HasKerning() const override { return false; }
    bool HasSymbols() const override { return false; }
    const pt::FontSymbolRecord* MatchSymbol(std::u16string_view, int32_t) const override { return nullptr; }
    int32_t TextureWidth() const override { return m_Width; }
    int32_t TextureHeight() const override { return m_Height; }
    Rectf AtlasRect() const override { return Rectf(0, 0, 1, 1); }

private:
    // Latin-1 in a flat table, as the peer indexes its glyphs; the rest by hash.
    static constexpr uint32_t kDense = 256;
    pt::BitmapGlyphRecord m_Dense[kDense];
    bool m_Present[kDense] = {};
    std::unordered_map<int32_t, pt::BitmapGlyphRecord> m_Glyphs;
    int32_t m_Width, m_Height;
};

void BM_PLIXTextWrapAndPrint(benchmark::State& state)
{
    ImGuiContextForPLIXText context;
    ImGuiAtlasPLIXFont font(context);
    const std::string& paragraph = Paragraph();
    const std::u16string text(paragraph.begin(), paragraph.end());
    pt::TextState s;
    s.activeFont = &font;
    s.fontSize = int32_t(kFontSize);
    s.wrapWidth = int32_t(kWrapWidth);
    s.parseMarkup = true;
    pt::Refresh(s);
    std::u16string wrapped;
    std::vector<Vector3f> verts;
    std::vector<Vector2f> uvs;
    std::vector<ColorRGBA32> cols;
    for (auto _ : state)
    {
        verts.clear();
        uvs.clear();
        cols.clear();
        pt::Wrap(s, text, wrapped, false, false);
        pt::FillGeometry(s, wrapped, verts, &uvs, &cols);
        benchmark::DoNotOptimize(verts.data());
    }
    state.counters["vertices"] = double(verts.size());
    state.SetItemsProcessed(int64_t(state.iterations()) * kWords);
}

// The two passes apart: wrapping alone, and printing the wrapped text alone.
void BM_PLIXTextWrapOnly(benchmark::State& state)
{
    ImGuiContextForPLIXText context;
    ImGuiAtlasPLIXFont font(context);
    const std::string& paragraph = Paragraph();
    const std::u16string text(paragraph.begin(), paragraph.end());
    pt::TextState s;
    s.activeFont = &font;
    s.fontSize = int32_t(kFontSize);
    s.wrapWidth = int32_t(kWrapWidth);
    s.parseMarkup = true;
    pt::Refresh(s);
    std::u16string wrapped;
    for (auto _ : state)
    {
        pt::Wrap(s, text, wrapped, false, false);
        benchmark::DoNotOptimize(wrapped.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kWords);
}

void BM_PLIXTextPrintOnly(benchmark::State& state)
{
    ImGuiContextForPLIXText context;
    ImGuiAtlasPLIXFont font(context);
    const std::string& paragraph = Paragraph();
    const std::u16string text(paragraph.begin(), paragraph.end());
    pt::TextState s;
    s.activeFont = &font;
    s.fontSize = int32_t(kFontSize);
    s.wrapWidth = int32_t(kWrapWidth);
    s.parseMarkup = true;
    pt::Refresh(s);
    std::u16string wrapped;
    pt::Wrap(s, text, wrapped, false, false);
    std::vector<Vector3f> verts;
    std::vector<Vector2f> uvs;
    std::vector<ColorRGBA32> cols;
    for (auto _ : state)
    {
        verts.clear();
        uvs.clear();
        cols.clear();
        pt::FillGeometry(s, wrapped, verts, &uvs, &cols);
        benchmark::DoNotOptimize(verts.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kWords);
}

void BM_ImGuiWrappedText(benchmark::State& state)
{
    ImGuiContextForPLIXText peer;
    const std::string& text = Paragraph();
    int32_t vertices = 0;
    for (auto _ : state)
    {
        peer.Reset();
        peer.list->AddText(peer.font, kFontSize, ImVec2(0.0f, 0.0f), 0xffffffffu, text.data(),
                           text.data() + text.size(), kWrapWidth);
        vertices = peer.list->VtxBuffer.Size;
        benchmark::DoNotOptimize(peer.list->VtxBuffer.Data);
    }
    state.counters["vertices"] = double(vertices);
    state.SetItemsProcessed(int64_t(state.iterations()) * kWords);
}
} // namespace

BENCHMARK(BM_PLIXTextWrapAndPrint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImGuiWrappedText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PLIXTextWrapOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PLIXTextPrintOnly)->Unit(benchmark::kMillisecond);

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelFoundation)
