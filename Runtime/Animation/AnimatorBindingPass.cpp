#include "Runtime/Animation/AnimatorBindingPass.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include "Runtime/Animation/Runtime/AvatarConstant.h"
#include "Runtime/Animation/Runtime/ClipOutput.h"
#include "Runtime/Animation/Runtime/SimdMath.h"
#include "Runtime/Animation/Runtime/Skeleton.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Objects/AnimationBinding.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Runtime/Utilities/CRC32.h"

namespace
{
constexpr float kConstantTolerance = 1e-5f;
constexpr float kRadiansToDegrees = 57.29578f;
constexpr int32_t kAfterLoadAnimatedMode = 16;

int32_t FindNameIDIndex(const motrix::AvatarConstant& avatar, uint32_t id)
{
    for (uint32_t i = 0; i < avatar.m_SkeletonNameIDCount; ++i)
        if (avatar.m_SkeletonNameIDArray[i] == id)
            return int32_t(i);
    return -1;
}

int32_t FindSkeletonNode(const motrix::AvatarConstant* avatar, uint32_t id)
{
    if (avatar == nullptr || avatar->m_AvatarSkeleton.IsNull())
        return -1;
    return motrix::FindSkeletonNodeIndex(*avatar->m_AvatarSkeleton.Get(), id);
}

const TransformPathEntry* FindPath(const std::vector<TransformPathEntry>& walk, uint32_t pathID)
{
    for (const TransformPathEntry& entry : walk)
        if (entry.pathID == pathID)
            return &entry;
    return nullptr;
}

void OnAvatarTransformDestroyed(void* userData, Object* sender, int32_t event)
{
    if (event != kObjectEventDestroy)
        return;
    auto& bindings = *static_cast<AvatarTransformBindings*>(userData);
    for (Transform*& transform : bindings.transforms)
        if (transform == sender)
            transform = nullptr;
    for (ExposedTransformEntry& entry : bindings.exposed)
        if (entry.transform == sender)
            entry.transform = nullptr;
}

void WatchAvatarTransforms(AvatarTransformBindings& bindings)
{
    auto watch = [&](Transform* transform) {
        if (transform != nullptr && !transform->HasEvent(&OnAvatarTransformDestroyed, &bindings))
            transform->AddEvent(&OnAvatarTransformDestroyed, &bindings);
    };
    for (Transform* transform : bindings.transforms)
        watch(transform);
    for (const ExposedTransformEntry& entry : bindings.exposed)
        watch(entry.transform);
}

void UnwatchAvatarTransforms(AvatarTransformBindings& bindings)
{
    auto unwatch = [&](Transform* transform) {
        if (transform != nullptr)
            while (transform->HasEvent(&OnAvatarTransformDestroyed, &bindings))
                transform->RemoveEvent(&OnAvatarTransformDestroyed, &bindings);
    };
    for (Transform* transform : bindings.transforms)
        unwatch(transform);
    for (const ExposedTransformEntry& entry : bindings.exposed)
        unwatch(entry.transform);
}

int ComponentCount(int32_t kind)
{
    return kind == kTransformBindingRotation ? 4 : 3;
}

// The scene's current value of a transform binding, as the constants store it.
void SceneValue(const Transform& transform, int32_t kind, float* out)
{
    Vector3f v;
    switch (kind)
    {
        case kTransformBindingPosition: v = transform.GetLocalPosition(); break;
        case kTransformBindingScale: v = transform.GetLocalScale(); break;
        case kTransformBindingRotation:
        {
            const Quaternionf q = transform.GetLocalRotation();
            out[0] = q.x, out[1] = q.y, out[2] = q.z, out[3] = q.w;
            return;
        }
        default:
            v = QuaternionToEuler(transform.GetLocalRotation(), kOrderZXY) * kRadiansToDegrees;
            break;
    }
    out[0] = v.x, out[1] = v.y, out[2] = v.z;
}

// One past the last constant binding that differs from the scene (the animated count when none).
uint32_t CountTransformsToKeep(const AnimatorBindingInput& input, const std::vector<Transform*>& targets)
{
    uint32_t keep = input.animatedTransformCount;
    const float* constant = input.constantValues;
    for (uint32_t u = input.animatedTransformCount; u < input.transformBindingCount; ++u)
    {
        const int32_t kind = input.transformBindings[u].kind;
        const int n = ComponentCount(kind);
        if (targets[u] != nullptr && constant != nullptr)
        {
            float scene[4];
            SceneValue(*targets[u], kind, scene);
            for (int c = 0; c < n; ++c)
                if (std::fabs(scene[c] - constant[c]) > kConstantTolerance)
                {
                    keep = u + 1;
                    break;
                }
        }
        if (constant != nullptr)
            constant += n;
    }
    return keep;
}

// By instance id: a script run by an earlier write or notification may have destroyed it.
void NotifyChanged(int32_t instanceID)
{
    if (instanceID == 0)
        return;
    if (Object* target = Object::IDToPointer(instanceID))
        target->AwakeFromLoad(kAfterLoadAnimatedMode);
}
} // namespace

void CollectTransformPaths(Transform& transform, uint32_t state, std::vector<TransformPathEntry>& out,
                           const motrix::AvatarConstant* avatar, TransformPathMode mode)
{
    const uint32_t id = CRC32End(state);
    int32_t index = -1;
    if (avatar != nullptr)
        index = mode == kTransformPathBySkeletonID ? FindSkeletonNode(avatar, id) : FindNameIDIndex(*avatar, id);
    out.push_back({id, &transform, index});
    for (size_t i = 0; i < transform.GetChildrenCount(); ++i)
    {
        Transform& child = transform.GetChild(i);
        uint32_t childState = state;
        if (childState != CRC32Begin())
            childState = CRC32Update(childState, "/", 1);
        const char* name = child.GetName();
        childState = CRC32Update(childState, name, std::strlen(name));
        CollectTransformPaths(child, childState, out, avatar, mode);
    }
}

AvatarTransformBindings* BindAvatarTransforms(Transform& animatorTransform, const motrix::AvatarConstant& avatar)
{
    std::vector<TransformPathEntry> walk;
    CollectTransformPaths(animatorTransform, CRC32Begin(), walk, &avatar, kTransformPathBySkeletonID);
    auto* bindings = SK_NEW(AvatarTransformBindings, kMemAnimation)();
    const motrix::Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    bindings->nodeCount = skeleton != nullptr ? skeleton->m_Count : 0;
    if (GameObject* gameObject = animatorTransform.GetGameObjectPtr())
        bindings->rootObjectID = gameObject->GetInstanceID();
    bindings->transforms.assign(bindings->nodeCount, nullptr);

    // Wanted nodes: the human skeleton's root with its ancestors, and every other human node.
    std::vector<uint8_t> wanted(bindings->nodeCount, 0);
    bool first = true;
    for (uint32_t i = 0; i < avatar.m_HumanSkeletonIndexCount; ++i)
    {
        const int32_t node = avatar.m_HumanSkeletonIndexArray[i];
        if (node < 0 || uint32_t(node) >= bindings->nodeCount)
            continue;
        if (first)
        {
            for (int32_t n = node; n >= 0 && uint32_t(n) < bindings->nodeCount; n = skeleton->m_Node[n].m_ParentId)
                wanted[size_t(n)] = 1;
            first = false;
        }
        else
            wanted[size_t(node)] = 1;
    }
    for (const TransformPathEntry& entry : walk)
    {
        if (entry.skeletonIndex < 0 || uint32_t(entry.skeletonIndex) >= bindings->nodeCount)
            continue;
        const size_t node = size_t(entry.skeletonIndex);
        if (wanted[node] != 0 && bindings->transforms[node] == nullptr)
        {
            bindings->transforms[node] = entry.transform;
            bindings->boundFlags = 3;
        }
    }
    WatchAvatarTransforms(*bindings);
    return bindings;
}

AvatarTransformBindings* BindExposedTransforms(Transform& animatorTransform, const motrix::AvatarConstant& avatar)
{
    std::vector<TransformPathEntry> walk;
    CollectTransformPaths(animatorTransform, CRC32Begin(), walk, &avatar, kTransformPathByNameID);
    auto* bindings = SK_NEW(AvatarTransformBindings, kMemAnimation)();
    for (const TransformPathEntry& entry : walk)
    {
        if (entry.transform->GetParent() != &animatorTransform)
            continue;
        ExposedTransformEntry exposed{entry.transform, entry.skeletonIndex, entry.skeletonIndex};
        if (GameObject* gameObject = entry.transform->GetGameObjectPtr())
            if (auto* skinned = gameObject->QueryComponent<SkinnedMeshRenderer>())
                if (Mesh* mesh = skinned->GetMesh())
                    if (const uint32_t rootHash = mesh->GetRootBoneNameHash(); rootHash != 0)
                        if (const int32_t node = FindSkeletonNode(&avatar, rootHash); node != -1)
                            exposed.skinningRootIndex = node;
        if (exposed.skinningRootIndex != -1)
            bindings->exposed.push_back(exposed);
    }
    WatchAvatarTransforms(*bindings);
    return bindings;
}

void DestroyAvatarTransformBindings(AvatarTransformBindings* bindings)
{
    if (bindings == nullptr)
        return;
    UnwatchAvatarTransforms(*bindings);
    SK_DELETE(bindings, kMemAnimation);
}

void ReadBoundLocalPose(const AvatarTransformBindings& bindings, motrix::SkeletonPose& pose)
{
    for (uint32_t i = 0; i < bindings.nodeCount && i < pose.m_Count; ++i)
        if (const Transform* transform = bindings.transforms[i])
        {
            const Vector3f t = transform->GetLocalPosition();
            const Quaternionf q = transform->GetLocalRotation();
            pose.m_X[i].t = {t.x, t.y, t.z};
            pose.m_X[i].q = {q.x, q.y, q.z, q.w};
        }
}

void WriteBoundLocalPose(const AvatarTransformBindings& bindings, const motrix::SkeletonPose& pose, uint32_t firstNode)
{
    for (uint32_t i = firstNode; i < bindings.nodeCount && i < pose.m_Count; ++i)
        if (Transform* transform = bindings.transforms[i])
        {
            const motrix::xform& x = pose.m_X[i];
            SetLocalPosition(*transform, Vector3f(x.t.x, x.t.y, x.t.z));
            SetLocalRotation(*transform, Quaternionf(x.q.x, x.q.y, x.q.z, x.q.w));
        }
}

// --- Value bindings -------------------------------------------------------------------------------

AnimatorValueBindings* BindAnimatorValues(const AnimatorBindingInput& input, Transform& animatorTransform,
                                          const motrix::AvatarConstant* avatar, bool trimConstants)
{
    AnimationBindingRegistry* registry = GetAnimationBindingRegistry();
    if (registry == nullptr)
        return nullptr;
    std::vector<TransformPathEntry> walk;
    CollectTransformPaths(animatorTransform, CRC32Begin(), walk, avatar, kTransformPathBySkeletonID);

    // Humanoid bones are driven by the human pose, not by transform curves.
    const bool humanoid = avatar != nullptr && !avatar->m_Human.IsNull() &&
                          !avatar->m_Human->m_Skeleton.IsNull() && avatar->m_Human->m_Skeleton->m_Count > 0;
    std::vector<Transform*> targets(input.transformBindingCount, nullptr);
    for (uint32_t i = 0; i < input.transformBindingCount; ++i)
    {
        const TransformPathEntry* entry = FindPath(walk, input.transformBindings[i].pathID);
        if (entry == nullptr)
            continue;
        if (humanoid && entry->skeletonIndex >= 0 &&
            uint32_t(entry->skeletonIndex) < avatar->m_HumanSkeletonReverseIndexCount &&
            avatar->m_HumanSkeletonReverseIndexArray[entry->skeletonIndex] != -1)
            continue;
        targets[i] = entry->transform;
    }
    const uint32_t keep = trimConstants ? CountTransformsToKeep(input, targets) : input.transformBindingCount;

    auto* bindings = SK_NEW(AnimatorValueBindings, kMemAnimation)();
    bindings->constantsTrimmed =
        trimConstants && keep == input.animatedTransformCount && keep < input.transformBindingCount ? 1 : 0;
    bindings->transforms.resize(keep);
    int32_t positions = 0, rotations = 0, scales = 0;
    for (uint32_t i = 0; i < keep; ++i)
    {
        const int32_t kind = input.transformBindings[i].kind;
        BoundProperty& bound = bindings->transforms[i];
        bound.valueType = kind;
        bound.target = targets[i];
        int32_t* counter = kind == kTransformBindingPosition ? &positions
                           : kind == kTransformBindingScale  ? &scales
                                                             : &rotations;
        int32_t* root = kind == kTransformBindingPosition ? &bindings->rootPosition
                        : kind == kTransformBindingScale  ? &bindings->rootScale
                                                          : &bindings->rootRotation;
        if (targets[i] != nullptr)
        {
            bindings->flags |= kind == kTransformBindingScale ? 11u : 3u;
            if (targets[i] == &animatorTransform)
                *root = *counter;
        }
        ++*counter;
    }

    auto bindKeys = [&](const AnimatedPropertyKey* keys, uint32_t count, std::vector<BoundProperty>& out,
                        bool references) {
        out.resize(count);
        for (uint32_t i = 0; i < count; ++i)
        {
            const TransformPathEntry* entry = FindPath(walk, keys[i].path);
            if (entry == nullptr)
                continue;
            if (references && keys[i].customBinding == 0)
                continue; // object references bind only through custom bindings and scripts
            BindAnimatedProperty(*registry, keys[i], *entry->transform, out[i]);
        }
    };
    bindKeys(input.floatKeys, input.floatKeyCount, bindings->floats, false);
    bindKeys(input.referenceKeys, input.referenceKeyCount, bindings->references, true);

    bindings->set.arrays[0] = bindings->transforms.data();
    bindings->set.counts[0] = uint32_t(bindings->transforms.size());
    bindings->set.arrays[1] = bindings->floats.data();
    bindings->set.counts[1] = uint32_t(bindings->floats.size());
    bindings->set.arrays[2] = bindings->references.data();
    bindings->set.counts[2] = uint32_t(bindings->references.size());
    for (int a = 0; a < 3; ++a)
        WatchBoundObjects(bindings->set.arrays[a], bindings->set.counts[a], &bindings->set);
    return bindings;
}

AnimatorValueBindings* BindAnimatorValuesExposed(const AnimatorBindingInput& input,
                                                 Transform& animatorTransform,
                                                 const motrix::AvatarConstant& avatar,
                                                 const AvatarTransformBindings& exposed)
{
    AnimationBindingRegistry* registry = GetAnimationBindingRegistry();
    if (registry == nullptr)
        return nullptr;
    std::vector<TransformPathEntry> walk;
    CollectTransformPaths(animatorTransform, CRC32Begin(), walk, &avatar, kTransformPathByNameID);
    const motrix::Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    const uint32_t nodeCount = skeleton != nullptr ? skeleton->m_Count : 0;

    auto* bindings = SK_NEW(AnimatorValueBindings, kMemAnimation)();
    bindings->skeletonMap.assign(nodeCount, motrix::SkeletonValueMap{});
    std::vector<uint8_t> nodeScaled(nodeCount, 0);
    int32_t positions = 0, rotations = 0, scales = 0;
    for (uint32_t i = 0; i < input.transformBindingCount; ++i)
    {
        const TransformBindingKey& key = input.transformBindings[i];
        const int32_t node = FindSkeletonNode(&avatar, key.pathID);
        motrix::SkeletonValueMap* map =
            node >= 0 && uint32_t(node) < nodeCount ? &bindings->skeletonMap[node] : nullptr;
        switch (key.kind)
        {
        case kTransformBindingPosition:
            if (map != nullptr)
                map->m_PositionIndex = positions;
            ++positions;
            break;
        case kTransformBindingScale:
            if (map != nullptr)
            {
                map->m_ScaleIndex = scales;
                nodeScaled[size_t(node)] = 1;
            }
            ++scales;
            break;
        case kTransformBindingRotation:
        case kTransformBindingEuler:
            if (map != nullptr)
                map->m_QuaternionIndex = rotations;
            ++rotations;
            break;
        default:
            break;
        }
    }
    // A scaled node scales what hangs below it; the human pose never scales human bones.
    const bool humanoid = !avatar.m_Human.IsNull() && !avatar.m_Human->m_Skeleton.IsNull() &&
                          avatar.m_Human->m_Skeleton->m_Count > 0;
    for (uint32_t n = 1; n < nodeCount; ++n)
    {
        if (humanoid && n < avatar.m_HumanSkeletonReverseIndexCount &&
            avatar.m_HumanSkeletonReverseIndexArray[n] != -1)
            nodeScaled[n] = 0;
        else if (const int32_t parent = skeleton->m_Node[n].m_ParentId;
                 parent >= 0 && uint32_t(parent) < nodeCount && nodeScaled[size_t(parent)] != 0)
            nodeScaled[n] = 1;
    }
    for (const ExposedTransformEntry& entry : exposed.exposed)
        bindings->exposedScaleFlags.push_back(entry.skeletonIndex >= 0 &&
                                                      uint32_t(entry.skeletonIndex) < nodeCount
                                                  ? nodeScaled[entry.skeletonIndex]
                                                  : 0);

    auto bindKeys =
        [&](const AnimatedPropertyKey* keys, uint32_t count, std::vector<BoundProperty>& out, bool references)
    {
        out.resize(count);
        for (uint32_t i = 0; i < count; ++i)
        {
            const int32_t node = FindSkeletonNode(&avatar, keys[i].path);
            if (node < 0 || (references && keys[i].customBinding == 0))
                continue;
            for (const TransformPathEntry& entry : walk)
                if (entry.skeletonIndex == node)
                {
                    BindAnimatedProperty(*registry, keys[i], *entry.transform, out[i]);
                    break;
                }
        }
    };
    bindKeys(input.floatKeys, input.floatKeyCount, bindings->floats, false);
    bindKeys(input.referenceKeys, input.referenceKeyCount, bindings->references, true);

    bindings->set.arrays[1] = bindings->floats.data();
    bindings->set.counts[1] = uint32_t(bindings->floats.size());
    bindings->set.arrays[2] = bindings->references.data();
    bindings->set.counts[2] = uint32_t(bindings->references.size());
    for (int a = 1; a < 3; ++a)
        WatchBoundObjects(bindings->set.arrays[a], bindings->set.counts[a], &bindings->set);
    return bindings;
}

void DestroyAnimatorValueBindings(AnimatorValueBindings* bindings)
{
    if (bindings == nullptr)
        return;
    for (int a = 0; a < 3; ++a)
        UnwatchBoundObjects(bindings->set.arrays[a], bindings->set.counts[a], &bindings->set);
    SK_DELETE(bindings, kMemAnimation);
}

void ReadDefaultValues(const AnimatorValueBindings& bindings, AnimatorBoundValues& out)
{
    size_t positions = 0, rotations = 0, scales = 0;
    for (const BoundProperty& bound : bindings.transforms)
        (bound.valueType == kTransformBindingPosition ? positions
         : bound.valueType == kTransformBindingScale  ? scales
                                                      : rotations)++;
    out.positions.assign(positions, motrix::float3{});
    out.rotations.assign(rotations, motrix::float4{});
    out.scales.assign(scales, motrix::float3{});
    out.floats.assign(bindings.floats.size(), 0.0f);
    out.references.assign(bindings.references.size(), 0);
    positions = rotations = scales = 0;
    for (const BoundProperty& bound : bindings.transforms)
    {
        const auto* transform = static_cast<const Transform*>(bound.target);
        switch (bound.valueType)
        {
            case kTransformBindingPosition:
            {
                const size_t slot = positions++;
                if (transform != nullptr)
                {
                    const Vector3f v = transform->GetLocalPosition();
                    out.positions[slot] = {v.x, v.y, v.z};
                }
                break;
            }
            case kTransformBindingScale:
            {
                const size_t slot = scales++;
                if (transform != nullptr)
                {
                    const Vector3f v = transform->GetLocalScale();
                    out.scales[slot] = {v.x, v.y, v.z};
                }
                break;
            }
            default:
            {
                const size_t slot = rotations++;
                if (transform != nullptr)
                {
                    const Quaternionf q = transform->GetLocalRotation();
                    out.rotations[slot] = {q.x, q.y, q.z, q.w};
                }
                break;
            }
        }
    }
    for (size_t i = 0; i < bindings.floats.size(); ++i)
        if (bindings.floats[i].target != nullptr)
            out.floats[i] = GetBoundFloatValue(bindings.floats[i]);
    for (size_t i = 0; i < bindings.references.size(); ++i)
        if (bindings.references[i].target != nullptr)
            out.references[i] = GetBoundObjectReference(bindings.references[i]);
}

namespace AnimatorBindingPassWrites
{
// The local setters a write goes through: the announcing ones on the main thread, the batched ones
// on a job worker.
struct Announcing
{
    void Position(Transform& t, const Vector3f& v) const { SetLocalPosition(t, v); }
    void Rotation(Transform& t, const Quaternionf& q) const { SetLocalRotation(t, q); }
    void Scale(Transform& t, const Vector3f& v) const { SetLocalScale(t, v); }
};

struct Batched
{
    TransformChangeBatch& batch;
    void Position(Transform& t, const Vector3f& v) const { SetLocalPositionBatched(batch, t, v); }
    void Rotation(Transform& t, const Quaternionf& q) const { SetLocalRotationBatched(batch, t, q); }
    void Scale(Transform& t, const Vector3f& v) const { SetLocalScaleBatched(batch, t, v); }
};

template <class Setters>
void WriteBound(const AnimatorValueBindings& bindings, const AnimatorBoundValues& values, const Transform* skip,
                const Setters& set)
{
    size_t positions = 0, rotations = 0, scales = 0;
    for (const BoundProperty& bound : bindings.transforms)
    {
        auto* transform = static_cast<Transform*>(bound.target);
        const bool write = transform != nullptr && transform != skip;
        switch (bound.valueType)
        {
            case kTransformBindingPosition:
                if (const size_t slot = positions++; write && slot < values.positions.size())
                    set.Position(*transform, Vector3f(values.positions[slot].x, values.positions[slot].y,
                                                      values.positions[slot].z));
                break;
            case kTransformBindingScale:
                if (const size_t slot = scales++; write && slot < values.scales.size())
                    set.Scale(*transform,
                              Vector3f(values.scales[slot].x, values.scales[slot].y, values.scales[slot].z));
                break;
            default:
                if (const size_t slot = rotations++; write && slot < values.rotations.size())
                {
                    const motrix::float4& q = values.rotations[slot];
                    set.Rotation(*transform, Quaternionf(q.x, q.y, q.z, q.w));
                }
                break;
        }
    }
}

template <class Setters>
void WriteRoot(const AnimatorValueBindings& bindings, const AnimatorBoundValues& values, Transform& transform,
               bool rootMotionApplied, const Setters& set)
{
    if (!rootMotionApplied)
    {
        if (bindings.rootPosition != -1 && size_t(bindings.rootPosition) < values.positions.size())
        {
            const motrix::float3& t = values.positions[size_t(bindings.rootPosition)];
            set.Position(transform, Vector3f(t.x, t.y, t.z));
        }
        if (bindings.rootRotation != -1 && size_t(bindings.rootRotation) < values.rotations.size())
        {
            const motrix::float4& q = values.rotations[size_t(bindings.rootRotation)];
            set.Rotation(transform, Quaternionf(q.x, q.y, q.z, q.w));
        }
    }
    if (bindings.rootScale != -1 && size_t(bindings.rootScale) < values.scales.size())
    {
        const motrix::float3& s = values.scales[size_t(bindings.rootScale)];
        set.Scale(transform, Vector3f(s.x, s.y, s.z));
    }
}
} // namespace AnimatorBindingPassWrites

void WriteBoundTransforms(const AnimatorValueBindings& bindings, const AnimatorBoundValues& values,
                          const Transform* skip)
{
    AnimatorBindingPassWrites::WriteBound(bindings, values, skip, AnimatorBindingPassWrites::Announcing{});
}

void WriteRootTransform(const AnimatorValueBindings& bindings, const AnimatorBoundValues& values,
                        Transform& transform, bool rootMotionApplied)
{
    AnimatorBindingPassWrites::WriteRoot(bindings, values, transform, rootMotionApplied,
                                         AnimatorBindingPassWrites::Announcing{});
}

bool WriteTransformsToBatch(const AnimatorValueBindings& bindings, const AnimatorBoundValues& values,
                            Transform& transform, TransformChangeBatch& batch)
{
    // Checked before anything is stored: the animator is then written either wholly here or
    // wholly by the announcing setters.
    if (!batch.Holds(transform))
        return false;
    for (const BoundProperty& bound : bindings.transforms)
        if (bound.target != nullptr && !batch.Holds(*static_cast<const Transform*>(bound.target)))
            return false;
    const AnimatorBindingPassWrites::Batched set{batch};
    AnimatorBindingPassWrites::WriteBound(bindings, values, &transform, set);
    AnimatorBindingPassWrites::WriteRoot(bindings, values, transform, false, set);
    return true;
}

namespace AnimatorBindingPassWrites
{
template <class Setters>
void WriteExposed(const AvatarTransformBindings& exposed, const AnimatorValueBindings& bindings,
                  const motrix::SkeletonPose& global, const Setters& set)
{
    if (global.m_Count == 0)
        return;
    for (size_t i = 0; i < exposed.exposed.size(); ++i)
    {
        const ExposedTransformEntry& entry = exposed.exposed[i];
        if (entry.transform == nullptr || entry.skeletonIndex < 0 ||
            uint32_t(entry.skeletonIndex) >= global.m_Count)
            continue;
        const motrix::xform local = motrix::math::XformInvMul(global.m_X[0], global.m_X[entry.skeletonIndex]);
        set.Position(*entry.transform, Vector3f(local.t.x, local.t.y, local.t.z));
        set.Rotation(*entry.transform, Quaternionf(local.q.x, local.q.y, local.q.z, local.q.w));
        if (i < bindings.exposedScaleFlags.size() && bindings.exposedScaleFlags[i] != 0)
            set.Scale(*entry.transform, Vector3f(local.s.x, local.s.y, local.s.z));
    }
}
} // namespace AnimatorBindingPassWrites

void WriteExposedTransforms(const AvatarTransformBindings& exposed, const AnimatorValueBindings& bindings,
                            const motrix::SkeletonPose& global)
{
    AnimatorBindingPassWrites::WriteExposed(exposed, bindings, global,
                                            AnimatorBindingPassWrites::Announcing{});
}

bool WriteExposedTransformsToBatch(const AvatarTransformBindings& exposed,
                                   const AnimatorValueBindings& bindings, const motrix::SkeletonPose& global,
                                   TransformChangeBatch& batch)
{
    for (const ExposedTransformEntry& entry : exposed.exposed)
        if (entry.transform != nullptr && !batch.Holds(*entry.transform))
            return false;
    AnimatorBindingPassWrites::WriteExposed(exposed, bindings, global,
                                            AnimatorBindingPassWrites::Batched{batch});
    return true;
}

bool NeedsRootTransformWrite(const AnimatorValueBindings& bindings, bool rootMotionApplied)
{
    return bindings.rootScale != -1 ||
           (!rootMotionApplied && (bindings.rootPosition != -1 || bindings.rootRotation != -1));
}

void ApplyFloatValues(const AnimatorValueBindings& bindings, const AnimatorBoundValues& values)
{
    // Each record is copied before its write; a script that a write or a notification runs may
    // destroy objects, which zeroes their records through the destroy callback, so the walk goes
    // by index and the pending target is kept by instance id.
    int32_t pending = 0;
    for (size_t i = 0; i < bindings.floats.size() && i < values.floats.size(); ++i)
    {
        const BoundProperty bound = bindings.floats[i];
        if (bound.valueType == kBoundValueNone || bound.target == nullptr)
            continue;
        const int32_t target = bound.target->GetInstanceID();
        if (SetBoundFloat(bound, values.floats[i]) && target != pending)
        {
            NotifyChanged(pending);
            pending = target;
        }
    }
    NotifyChanged(pending);
}

void ApplyIntValues(const AnimatorValueBindings& bindings, const AnimatorBoundValues& values)
{
    for (size_t i = 0; i < bindings.references.size() && i < values.references.size(); ++i)
    {
        const BoundProperty bound = bindings.references[i];
        if (bound.customBinding != nullptr && bound.target != nullptr)
        {
            BoundCurve curve;
            curve.customIndex = bound.customIndex;
            curve.attribute = bound.attribute;
            curve.isPPtrCurve = true;
            curve.targetObject = bound.target;
            bound.customBinding->SetPPtrValue(curve, values.references[i]);
        }
    }
}
