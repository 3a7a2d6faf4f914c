// The cameras' answers to script behaviours (ICameraBehaviours): image filters go to the Camera
// component of the behaviour's game object, render-object nodes to the render manager's list.
#include <algorithm>
#include <type_traits>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraFrameServices.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/CameraBehaviourServices.h"

// Publishes one stateless object through the engine services pointer, between the install and
// uninstall calls, so that callers reach cameras through an interface alone. Each filter call
// looks the camera up again and edits the lists that the camera holds; nothing is cached here. The
// assertion lets a callback be stored in a filter without a cast.
static_assert(std::is_same_v<ImageFilterCallback, ImageFilterFunction>,
              "a behaviour's filter call is the camera's filter function");

namespace
{
class CameraBehaviours final : public ICameraBehaviours
{
public:
    void AddImageFilter(GameObject& gameObject, Behaviour& behaviour, ImageFilterCallback callback,
                        bool transformsToLDR, bool opaque) override
    {
        Camera* camera = gameObject.QueryComponent<Camera>();
        if (camera == nullptr || callback == nullptr)
            return;
        ImageFilter filter;
        filter.behaviour = &behaviour;
        filter.function = callback;
        filter.transformsToLDR = transformsToLDR;
        filter.opaque = opaque;
        // A behaviour enabled again keeps one entry.
        camera->RemoveImageFilter(filter);
        // The removal before this matches behaviour and function in both lists, so a filter whose
        // opaque flag changed does not stay behind in its former list.
        camera->AddImageFilter(filter);
    }

    void RemoveImageFilter(GameObject& gameObject, Behaviour& behaviour) override
    {
        Camera* camera = gameObject.QueryComponent<Camera>();
        if (camera == nullptr)
            return;
        // Every filter of the behaviour goes, whatever its call, from both lists.
        for (bool opaque : {true, false})
        {
            const dynamic_array<ImageFilter>& filters = camera->GetImageFilters(opaque);
            // Searches from the start after each removal, because removing entries invalidates the
            // iterators. Entries with functions A, B, A take two removals, as the first drops both
            // A entries.
            for (;;)
            {
                const auto found =
                    std::find_if(filters.begin(), filters.end(),
                                 [&](const ImageFilter& entry) { return entry.behaviour == &behaviour; });
                if (found == filters.end())
                    break;
                // Passes a copy, since a reference would point into the list being edited.
                camera->RemoveImageFilter(ImageFilter(*found));
            }
        }
    }

    void AddRenderObject(ListNode& node, RenderObjectCallback call) override
    {
        // Without a render manager the node is silently not added.
        if (RenderManager* manager = GetRenderManagerPtr())
            manager->AddRenderObject(node, call);
    }
};

CameraBehaviours s_CameraBehaviours;
} // namespace

void InstallCameraBehaviours()
{
    GetEngineServices().cameraBehaviours = &s_CameraBehaviours;
}

void UninstallCameraBehaviours()
{
    // Clears the pointer only while it still refers to this object, so another installed
    // implementation stays in place.
    if (GetEngineServices().cameraBehaviours == &s_CameraBehaviours)
        GetEngineServices().cameraBehaviours = nullptr;
}
