#pragma once
// GlobalShaderState: what applies to every draw besides the material's own values: the global
// keyword set and the global property sheet (the values of Shader::SetGlobal...), with two switches
// the render loops keep (whether a pass applies its stencil state object, and whether rendering runs
// on jobs, which forbids removing unsupported program variants). Material::SetPass ORs the material's
// keywords into the state's set for the length of a pass (PushKeywords, restored by the scope's end,
// exceptions included). Render jobs work on copies (Copy); the instance of GetGlobalShaderState belongs to
// the main thread.
//
// One process-wide instance (label Shader) lives from the Shaders module's object-model stage to
// its stop (Create, Destroy). Also known as the shader pass context (ShaderPassContext).
#include <cstdint>
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"

class GlobalShaderState
{
public:
    GlobalShaderState();
    GlobalShaderState(const GlobalShaderState&) = delete;
    GlobalShaderState& operator=(const GlobalShaderState&) = delete;

    // A word the render loops keep with the state (0 at creation).
    int32_t reserved = 0;
    ShaderKeywordSet keywords;
    ShaderPropertySheet properties;
    // Passes apply their stencil state object; when clear only the stencil reference is handed to
    // the device. The render loops clear it for a stretch of one drawing step (1 at creation).
    bool useStencilState = true;
    // Rendering runs on the job system's workers (per-camera work is split over them): unsupported
    // program variants are then not removed (0 at creation).
    bool jobifiedRendering = false;

    // The keyword set for the length of a scope: the state's set on entry is restored on exit.
    class ScopedKeywords
    {
    public:
        ScopedKeywords(GlobalShaderState& state, const ShaderKeywordSet& added)
            : m_State(state), m_Saved(state.keywords)
        {
            state.keywords.Add(added);
        }
        ~ScopedKeywords() { m_State.keywords = m_Saved; }
        ScopedKeywords(const ScopedKeywords&) = delete;
        ScopedKeywords& operator=(const ScopedKeywords&) = delete;

    private:
        GlobalShaderState& m_State;
        ShaderKeywordSet m_Saved;
    };

    // Copies the word, the keywords, the sheet and both switches.
    static void Copy(GlobalShaderState& destination, const GlobalShaderState& source);

    // The process-wide instance: created by Create (or a use before it), freed by Destroy.
    static void Create();
    static void Destroy();
};

using ShaderPassContext = GlobalShaderState;

GlobalShaderState& GetGlobalShaderState();
