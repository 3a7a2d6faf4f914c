/*
 * Keeps screen-space GUI elements in one process-wide map and uses it to find the element under a
 * point and to draw the elements a camera sees. Registering and unregistering only append to a
 * pending list; drawing folds that list into the map first, while a hit test reads the map as the
 * last apply left it. Both resolve the Behaviour by instance id before they use the stored
 * interface pointer. The registry lives from InitializeClass to CleanupClass; outside that span
 * the functions do nothing or return null.
 */
#include "Runtime/Camera/GUILayer.h"
#include <algorithm>
#include <limits>
#include <map>
#include <vector>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Transform/Transform.h"

namespace
{
// The layer whose objects never take hits.
constexpr uint32_t kIgnoreRaycastLayerBit = 1u << 2;

struct GUIElementRegistry
{
    // One queued change. A removal has add false and a null element, so only the id counts.
    struct Change
    {
        bool add;
        int32_t instanceID;
        IGUIElement* element;
    };
    // Registered elements by ascending instance id.
    std::map<int32_t, IGUIElement*> elements;
    // Kept in call order: an add and a remove of one id in the same batch must end in the state of
    // the last call.
    std::vector<Change> pending;
};

GUIElementRegistry* gRegistry = nullptr;

void QueueChange(Behaviour& element, IGUIElement* kind)
{
    if (gRegistry == nullptr)
        return;
    gRegistry->pending.push_back({kind != nullptr, element.GetInstanceID(), kind});
}

// Reads the local z, so moving a parent does not change the order. Without a game object or
// Transform the depth is 0.
float Depth(const Behaviour& element)
{
    const GameObject* gameObject = element.GetGameObjectPtr();
    const Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    return transform != nullptr ? transform->GetLocalPosition().z : 0.0f;
}
} // namespace

template <class TransferFunction> void GUILayer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

SK_IMPLEMENT_OBJECT_SERIALIZE(GUILayer)

Behaviour* GUILayer::HitTest(const Vector2f& screenPosition) const
{
    const GameObject* gameObject = GetGameObjectPtr();
    const Camera* camera = gameObject != nullptr ? gameObject->QueryComponent<Camera>() : nullptr;
    if (camera == nullptr)
        return nullptr;
    const Vector3f viewport =
        camera->ScreenToViewportPoint(Vector3f(screenPosition.x, screenPosition.y, camera->GetNear()));
    // Written as a negated range test so that a NaN coordinate is refused too.
    if (!(viewport.x >= 0.0f && viewport.x < 1.0f && viewport.y >= 0.0f && viewport.y < 1.0f))
        return nullptr;
    if (gRegistry == nullptr)
        return nullptr;
    const Rectf cameraRect = camera->GetPixelRect();
    const ScreenManager* screen = GetScreenManagerPtr();
    const float width = screen != nullptr ? float(screen->GetWidth()) : 0.0f;
    const float height = screen != nullptr ? float(screen->GetHeight()) : 0.0f;
    const Vector2f point(viewport.x * width, viewport.y * height);
    const uint32_t mask = camera->GetCullingMask() & ~kIgnoreRaycastLayerBit;

    Behaviour* best = nullptr;
    float bestDepth = -std::numeric_limits<float>::infinity();
    for (const auto& [instanceID, element] : gRegistry->elements)
    {
        // An element destroyed while its removal is still pending remains in the map, so its
        // interface pointer may be used only after the id resolves.
        auto* behaviour = static_cast<Behaviour*>(Object::IDToPointer(instanceID));
        if (behaviour == nullptr)
            continue;
        const GameObject* owner = behaviour->GetGameObjectPtr();
        const uint32_t layer = owner != nullptr ? owner->GetLayer() : 0;
        if ((mask & (1u << (layer & 31))) == 0)
            continue;
        // The rectangle is half open: x 10 with width 20 takes 10 but not 30, so a point on the
        // border of two touching elements hits one of them.
        const Rectf rect = element->GetScreenRect(cameraRect);
        if (point.x < rect.x || point.x >= rect.x + rect.width || point.y < rect.y ||
            point.y >= rect.y + rect.height)
            continue;
        const float depth = Depth(*behaviour);
        // The map runs by ascending id, so the strict comparison leaves a tie with the earlier
        // element; with >= the highest id would win.
        if (depth > bestDepth)
        {
            best = behaviour;
            bestDepth = depth;
        }
    }
    return best;
}

void GUILayer::InitializeClass()
{
    gRegistry = SK_NEW(GUIElementRegistry, kMemRenderer)();
}

void GUILayer::CleanupClass()
{
    SK_DELETE(gRegistry, kMemRenderer);
    gRegistry = nullptr;
}

void RegisterGUIElement(Behaviour& element, IGUIElement& kind)
{
    QueueChange(element, &kind);
}

void UnregisterGUIElement(Behaviour& element)
{
    QueueChange(element, nullptr);
}

void ApplyPendingGUIElementChanges()
{
    if (gRegistry == nullptr)
        return;
    for (const GUIElementRegistry::Change& change : gRegistry->pending)
    {
        // Adding an id that is present replaces its pointer, and removing an absent one changes
        // nothing.
        if (change.add)
            gRegistry->elements[change.instanceID] = change.element;
        else
            gRegistry->elements.erase(change.instanceID);
    }
    gRegistry->pending.clear();
}

void RenderGUIElements(const GUILayer&, const Rectf& cameraPixelRect, uint32_t cullingMask,
                       GlobalShaderState& context)
{
    ApplyPendingGUIElementChanges();
    if (gRegistry == nullptr || gRegistry->elements.empty())
        return;
    struct Entry
    {
        int32_t instanceID;
        IGUIElement* element;
        float depth;
    };
    // Depths are read once into this copy, so an element that moves while others draw does not
    // disturb the order.
    dynamic_array<Entry> sorted(kMemTempAlloc);
    sorted.reserve(gRegistry->elements.size());
    for (const auto& [instanceID, element] : gRegistry->elements)
        if (const auto* behaviour = static_cast<Behaviour*>(Object::IDToPointer(instanceID)))
            sorted.push_back({instanceID, element, Depth(*behaviour)});
    std::sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) { return a.depth < b.depth; });

    GfxDevice* device = GetGfxDevice();
    const bool sRGBWrite = device != nullptr && device->GetSRGBWrite();
    if (device != nullptr)
        device->SetSRGBWrite(false);
    for (const Entry& entry : sorted)
    {
        const auto* behaviour = static_cast<Behaviour*>(Object::IDToPointer(entry.instanceID));
        const GameObject* owner = behaviour != nullptr ? behaviour->GetGameObjectPtr() : nullptr;
        // An element without a game object is not drawn, whereas HitTest treats it as being on
        // layer 0.
        if (owner == nullptr || (cullingMask & (1u << (owner->GetLayer() & 31))) == 0)
            continue;
        entry.element->RenderGUIElement(cameraPixelRect, context);
    }
    if (device != nullptr)
        device->SetSRGBWrite(sRGBWrite);
}

void RegisterClass_GUILayer()
{
    RegisterObjectClass<GUILayer>(ClassID::GUILayer,
                                  {&GUILayer::InitializeClass, nullptr, &GUILayer::CleanupClass});
}
