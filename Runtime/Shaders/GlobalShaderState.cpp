/*
 * Owns the single global shader state, built on first request and kept until Destroy.
 */
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Memory/Memory.h"

namespace
{
GlobalShaderState* s_State = nullptr;
} // namespace

GlobalShaderState::GlobalShaderState() : properties(kMemShader) {}

// Copies member by member, so a new field must be added here or the destination keeps its old
// value.
void GlobalShaderState::Copy(GlobalShaderState& destination, const GlobalShaderState& source)
{
    destination.reserved = source.reserved;
    destination.keywords = source.keywords;
    destination.properties = source.properties;
    destination.useStencilState = source.useStencilState;
    destination.jobifiedRendering = source.jobifiedRendering;
}

void GlobalShaderState::Create()
{
    if (s_State == nullptr)
        s_State = SK_NEW(GlobalShaderState, kMemShader)();
}

void GlobalShaderState::Destroy()
{
    SK_DELETE(s_State, kMemShader);
    // Lets a later Create build a fresh state; references handed out earlier are dead.
    s_State = nullptr;
}

GlobalShaderState& GetGlobalShaderState()
{
    GlobalShaderState::Create();
    return *s_State;
}
