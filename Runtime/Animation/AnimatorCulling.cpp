// The Animator's visibility culling: the renderers below it are tracked through their object
// events (0 visible, 1 invisible, destroyed).
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Transform/Transform.h"

void Animator::UnregisterRenderers()
{
    dynamic_array<int32_t> tracked(kMemTempAlloc);
    tracked.swap(m_TrackedRenderers);
    for (int32_t id : tracked)
        if (Object* renderer = Object::IDToPointer(id))
            renderer->RemoveEvent(&Animator::OnRendererEvent, this);
}

void Animator::RefreshVisibilityTracking()
{
    UnregisterRenderers();
    GameObject* gameObject = GetGameObjectPtr();
    Transform* root = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    if (root != nullptr && m_CullingMode != 0)
    {
        dynamic_array<Transform*> pending(kMemTempAlloc);
        pending.push_back(root);
        while (!pending.empty())
        {
            Transform* transform = pending.back();
            pending.pop_back();
            if (GameObject* owner = transform->GetGameObjectPtr())
                if (Renderer* renderer = owner->QueryComponent<Renderer>())
                {
                    renderer->AddEvent(&Animator::OnRendererEvent, this);
                    m_TrackedRenderers.push_back(renderer->GetInstanceID());
                }
            for (size_t i = transform->GetChildrenCount(); i-- > 0;)
                pending.push_back(&transform->GetChild(i));
        }
    }
    RecomputeVisibility();
}

void Animator::RecomputeVisibility()
{
    bool visible = false;
    for (int32_t id : m_TrackedRenderers)
        if (auto* renderer = dynamic_cast<Renderer*>(Object::IDToPointer(id)))
            visible = visible || renderer->IsVisibleInScene();
    m_Visible = visible;
    UpdatePlayableActivity();
}

void Animator::UpdatePlayableActivity()
{
    if (!IsValid(m_BoundPlayable) || m_BoundPlayable.m_Handle->playable == nullptr)
        return;
    m_BoundPlayable.m_Handle->playable->SetPlayState(m_Visible || m_CullingMode != 2 ? 1 : 0);
}

void Animator::SetVisibleFromRenderer(bool visible)
{
    const bool was = m_Visible;
    m_Visible = visible;
    UpdatePlayableActivity();
    if (!visible || was)
        return;
    m_FirstFrame = true;
    // Shown at once: the current pose, before the next frame, written by the output pass (for a
    // human avatar the retarget, the IK passes with their callbacks and the skeleton write). The
    // pass may call scripts; nothing of this animator is touched after it.
    GameObject* gameObject = GetGameObjectPtr();
    if (m_Evaluation != nullptr && gameObject != nullptr && gameObject->IsActive() && GetEnabled())
    {
        // A skinning job may still read the pose that the output pass replaces.
        SyncFence(m_EvaluationFence);
        // In culling mode 2 the state machines stood still while hidden (possibly since the
        // binding): a step of no time sets up their current weights before the evaluation.
        if (m_CullingMode == 2 && m_OwnedControllerPlayable != nullptr)
        {
            FrameData frame;
            frame.previousTime = 0.0;
            frame.time = 0.0;
            m_OwnedControllerPlayable->PrepareFrame(frame, nullptr);
        }
        EvaluateGraph();
        dynamic_array<int32_t> ids(kMemTempAlloc);
        ids.push_back(GetInstanceID());
        RunOutputPass(ids, true);
    }
}

void Animator::OnRendererEvent(void* userData, Object* sender, int32_t kind)
{
    Animator& self = *static_cast<Animator*>(userData);
    if (kind == 0)
        self.SetVisibleFromRenderer(true);
    else if (kind == 1)
        self.RecomputeVisibility();
    else if (kind == kObjectEventDestroy)
    {
        const int32_t id = sender != nullptr ? sender->GetInstanceID() : 0;
        for (size_t i = 0; i < self.m_TrackedRenderers.size(); ++i)
            if (self.m_TrackedRenderers[i] == id)
            {
                self.m_TrackedRenderers.erase(self.m_TrackedRenderers.begin() + i);
                break;
            }
        self.RecomputeVisibility();
    }
}
