#pragma once
// Test classes for the renderer tests: a concrete renderer with unit local bounds, and a component
// that counts the visibility messages its game object receives.
#include <cstdint>
#include <functional>
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Objects/Component.h"

// A material without a shader, named.
inline Material* NamedMaterial(const char* name)
{
    Material* material = Material::CreateMaterial(nullptr, 0);
    material->SetName(name);
    return material;
}

namespace RendererTest
{
class TestRenderer : public Renderer
{
    SK_DECLARE_OBJECT_CLASS(TestRenderer, Renderer)
public:
    TestRenderer(MemLabelId label, ObjectCreationMode mode) : Renderer(label, mode, 1) {}

    // Local bounds: a box of half size 1 around the origin.
    void UpdateLocalAABB() override
    {
        ++localBoundsUpdates;
        m_LocalAABB = AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    }

    // Runs the hook (when set) before the membership update.
    void UpdateSceneMembership() override
    {
        if (beforeMembershipUpdate)
            beforeMembershipUpdate();
        Renderer::UpdateSceneMembership();
    }

    int32_t localBoundsUpdates = 0;
    std::function<void()> beforeMembershipUpdate;
};

// Contributes the "OnWillRenderObject" bit (bit 4) to its game object's supported messages.
class WillRenderListener : public Vexel::Component
{
    SK_DECLARE_OBJECT_CLASS(WillRenderListener, Vexel::Component)
public:
    WillRenderListener(MemLabelId label, ObjectCreationMode mode) : Vexel::Component(label, mode) {}
    uint32_t GetSupportedMessages() override { return 1u << 4; }
};

// Counts "OnBecameVisible" and "OnBecameInvisible" (process-wide counters, reset by the fixture).
class VisibilityRecorder : public Vexel::Component
{
    SK_DECLARE_OBJECT_CLASS(VisibilityRecorder, Vexel::Component)
public:
    VisibilityRecorder(MemLabelId label, ObjectCreationMode mode) : Vexel::Component(label, mode) {}

    static void InitializeClass();
    static int32_t becameVisible;
    static int32_t becameInvisible;
    // Run after the count with the receiving recorder (reset by the fixture).
    static std::function<void(VisibilityRecorder&)> afterBecameVisible;
    static std::function<void(VisibilityRecorder&)> afterBecameInvisible;
};

void RegisterRendererTestClasses();
} // namespace RendererTest
