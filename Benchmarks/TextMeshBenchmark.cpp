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
#include <benchmark/benchmark.h>
#include <imgui.h>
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

// Words of 2 to 8 lower-case letters separated by spaces, from a fixed linear congruential
// sequence; every string differs.
const std::vector<std::string>& Strings()
{
    static const std::vector<std::string> strings = []
    {
        std::vector<std::string> out;
        uint32_t seed = 12345;
        auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
        for (int32_t i = 0; i < kStringCount; ++i)
        {
            std::string s;
            while (s.size() < size_t(kStringLength))
            {
                const uint32_t length = 2 + next() % 7;
                for (uint32_t k = 0; k < length && s.size() < size_t(kStringLength); ++k)
                    s.push_back(char('a' + next() % 26));
                if (s.size() < size_t(kStringLength))
                    s.push_back(' ');
            }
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

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelObjectModel)
