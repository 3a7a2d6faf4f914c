#pragma once
// Animator: the component that plays an animator controller on a game object (class "Animator",
// persistent id 95, serialization version 3), a DirectorPlayer. Stored form after the Behaviour
// fields, aligned to 4:
//
//   "m_Avatar" PPtr<Avatar>, "m_Controller" PPtr<RuntimeAnimatorController>,
//   "m_CullingMode" int, "m_UpdateMode" int (0 normal, 1 animate physics, 2 unscaled time),
//   "m_ApplyRootMotion" bool, "m_LinearVelocityBlending" bool, alignment to 4,
//   "m_HasTransformHierarchy" bool, "m_AllowConstantClipSamplingOptimization" bool, alignment to 4.
//
// Data of version 2 or older (the converting reader) takes its update mode from its
// "m_AnimatePhysics" bool: 1 when it is true, 0 when it is false or absent.
//
// This class holds the stored form; RegisterClass_Animator registers it.
//
// Thread rules: main thread.
#include <cstdint>
#include "Runtime/Director/DirectorPlayer.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Objects/PPtr.h"

class Avatar;
namespace motrix
{
struct AvatarConstant;
}
class RuntimeAnimatorController;

class Animator : public DirectorPlayer
{
    SK_DECLARE_OBJECT_CLASS(Animator, DirectorPlayer)
public:
    enum UpdateMode : int32_t
    {
        kUpdateNormal = 0,
        kUpdateAnimatePhysics = 1,
        kUpdateUnscaledTime = 2,
    };

    Animator(MemLabelId label, ObjectCreationMode mode) : DirectorPlayer(label, mode) {}

    PPtr<Avatar> m_Avatar;
    PPtr<RuntimeAnimatorController> m_Controller;
    int32_t m_CullingMode = 0;
    int32_t m_UpdateMode = kUpdateNormal;
    bool m_ApplyRootMotion = true;
    bool m_LinearVelocityBlending = false;
    bool m_AllowConstantClipSamplingOptimization = true;
    bool m_HasTransformHierarchy = true;

    // The fence of the last job that evaluates or reads the pose: a skinning job depends on it and
    // then replaces it, so the next work that waits on the animator also waits for the skinning.
    JobFence m_EvaluationFence;
    // The avatar constant that the last bone mapping used, which skinning jobs read (set on the main
    // thread before any job is scheduled against the fence).
    const motrix::AvatarConstant* m_SkinningAvatar = nullptr;

protected:
    ~Animator() override { SyncFence(m_EvaluationFence); }
};

void RegisterClass_Animator();
