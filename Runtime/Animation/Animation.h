#pragma once
// Animation: the legacy animation component's stored form (persistent id 111, a Behaviour).
// Version 3, after the Behaviour fields: "m_Animation" (the default clip), "m_Animations" (the clip
// list), "m_WrapMode", "m_PlayAutomatically", "m_AnimatePhysics" (aligned after), "m_CullingType".
// Every reader stores culling types 2 and 3 as 1; the converting reader of stored version 2 takes
// the culling type from "m_AnimateOnlyIfVisible" (false 0, true 1) unless "m_CullingType" is stored.
// Stored fields renamed: "m_PlayFixedFrameRate" is "m_AnimatePhysics", "m_AnimateIfVisible" is
// "m_AnimateOnlyIfVisible".
//
// Thread rules: main thread.
#include <cstdint>
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/PPtr.h"

class Animation : public Behaviour
{
    SK_DECLARE_OBJECT_CLASS(Animation, Behaviour)
public:
    Animation(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    static void InitializeClass();

    PPtr<AnimationClip> m_Animation;
    dynamic_array<PPtr<AnimationClip>> m_Animations{kMemAnimation};
    int32_t m_WrapMode = 0;
    bool m_PlayAutomatically = true;
    bool m_AnimatePhysics = false;
    int32_t m_CullingType = 0;

protected:
    ~Animation() override = default;
};

void RegisterClass_Animation();
