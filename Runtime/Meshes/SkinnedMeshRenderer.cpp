/*
 * Keeps a skinned renderer's mesh, bone binding, blend-shape weights and bounds in step, and
 * computes its bone matrices. The matrices come from the m_Bones transforms or, when that list is
 * empty, from an animator found up the hierarchy, whose skeleton indices CreateBoneBinding looks
 * up by bone name hash. Renderers that are visible, enabled and active share one linked list. Pose
 * jobs read the binding through a raw pointer, so m_BoneFence has to be synced before the binding
 * changes.
 */
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include <algorithm>
#include <cstring>
#include <limits>
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Meshes/BlendShapePropertyBinding.h"
#include "Runtime/Meshes/StackOrTempArray.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Player/AnimationInterface.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Serialize/AllowedFieldRenames.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformPath.h"
#include "Runtime/Utilities/CRC32.h"

namespace
{
constexpr uint32_t kSkinnedMeshRendererKind = 2;
// The event an animator raises when it clears its bindings.
constexpr int32_t kAnimatorClearedBindingsEvent = 3;
// A weight has to exceed this to count as active, so 0.0001 itself and negative weights are
// inactive.
constexpr float kActiveWeightEpsilon = 0.0001f;
// Bone matrix arrays below this many bytes live on the stack.
constexpr size_t kStackMatrixBytes = 2000;

// The skin list: renderers in joining order.
SkinnedMeshRenderer* s_SkinFirst = nullptr;
SkinnedMeshRenderer* s_SkinLast = nullptr;

// Created by InitializeClass and deleted by CleanupClass; stays null when there is no animation
// interface.
BlendShapePropertyBinding* s_BlendShapeBinding = nullptr;

using MatrixScratch = StackOrTempArray<Matrix4x4f, kStackMatrixBytes>;

// Recognises a box to which no point was added: its minimum is still +infinity on the three axes,
// or its maximum -infinity. Transforming such corners would spread infinities into the combined
// bounds, so CalculateBoundsFromBones skips these boxes.
bool IsEmptyBox(const MinMaxAABB& box)
{
    const float inf = std::numeric_limits<float>::infinity();
    const Vector3f& low = box.GetMin();
    const Vector3f& high = box.GetMax();
    return (low.x == inf && low.y == inf && low.z == inf) ||
           (high.x == -inf && high.y == -inf && high.z == -inf);
}
} // namespace

// The buffer is deleted through the device pointer stored beside it, so that device has to outlive
// this object.
SharedGfxBuffer::~SharedGfxBuffer()
{
    if (m_Buffer != nullptr)
        m_Device->DeleteBuffer(m_Buffer);
}

// ---- Construction and life cycle

SkinnedMeshRenderer::SkinnedMeshRenderer(MemLabelId label, ObjectCreationMode mode)
    : Renderer(label, mode, kSkinnedMeshRendererKind), m_Bones(label), m_SkeletonBinding(label),
      m_BlendShapeWeights(label), m_MeshNode(this)
{
}

// A pose job may still be reading m_SkeletonBinding, which is destroyed with the other members
// right after this body.
SkinnedMeshRenderer::~SkinnedMeshRenderer()
{
    SyncFence(m_BoneFence);
}

void SkinnedMeshRenderer::Reset()
{
    Super::Reset();
    m_Quality = 0;
    m_UpdateWhenOffscreen = false;
    m_SkinnedMotionVectors = true;
    m_DirtyAABB = true;
    m_AABB = AABB::zero;
}

// Leaves the mesh's user list and the skin list and ends pending work first; only then are the
// pose buffer and the vertex buffers given up, since that work could still use them. The base
// class cleans up last.
void SkinnedMeshRenderer::CleanupBeforeDestroy()
{
    m_MeshNode.Unlink();
    m_CachedMesh = nullptr;
    UnlinkSkinList();
    ClearBoneBinding();
    ReleaseSkinJobHandle();
    if (m_PoseBuffer != nullptr)
    {
        if (GfxDevice* device = GetGfxDevice())
            device->DeleteGPUSkinPoseBuffer(m_PoseBuffer);
        m_PoseBuffer = nullptr;
    }
    ReleaseBuffers();
    Super::CleanupBeforeDestroy();
}

// Gives up this renderer's references only; a buffer that something else still references lives
// on.
void SkinnedMeshRenderer::ReleaseBuffers()
{
    ThreadSharedObject::Release(m_CurrentBuffer, kMemGfxDevice);
    ThreadSharedObject::Release(m_PreviousBuffer, kMemGfxDevice);
    m_CurrentBuffer = nullptr;
    m_PreviousBuffer = nullptr;
}

// The pose buffer is created only when it is missing, so a repeated call keeps the existing one.
// The base class and the cached mesh are brought up to date before the renderer can join the skin
// list.
void SkinnedMeshRenderer::AwakeFromLoad(int32_t mode)
{
    if (m_PoseBuffer == nullptr)
        if (GfxDevice* device = GetGfxDevice())
            m_PoseBuffer = device->CreateGPUSkinPoseBuffer();
    Super::AwakeFromLoad(mode);
    UpdateCachedMesh();
    ThreadSharedObject::Release(m_PreviousBuffer, kMemGfxDevice);
    m_PreviousBuffer = nullptr;
    const GameObject* gameObject = GetGameObjectPtr();
    UpdateSkinListMembership(gameObject != nullptr && gameObject->IsActive());
    SetTransformDirty();
}

// Unlinks directly instead of asking UpdateSkinListMembership, so the renderer leaves the list
// whatever its visible and enabled flags say. Clearing the binding also stops the animator from
// calling back into a deactivated renderer.
void SkinnedMeshRenderer::Deactivate(int32_t mode)
{
    Super::Deactivate(mode);
    UnlinkSkinList();
    ClearBoneBinding();
}

void SkinnedMeshRenderer::SetEnabled(bool enabled)
{
    // The base class goes first because UpdateSkinListMembership reads GetEnabled().
    Super::SetEnabled(enabled);
    const GameObject* gameObject = GetGameObjectPtr();
    UpdateSkinListMembership(gameObject != nullptr && gameObject->IsActive());
}

void SkinnedMeshRenderer::OnBecameVisibleMessage(MessageData&)
{
    m_Visible = true;
    // With these settings the bounds follow the bones or a separate root bone, which may have
    // moved while the renderer was out of view, so they are computed again.
    if (m_UpdateWhenOffscreen || m_RootBone.GetInstanceID() != 0)
        SetTransformDirty();
    const GameObject* gameObject = GetGameObjectPtr();
    UpdateSkinListMembership(gameObject != nullptr && gameObject->IsActive());
    m_NeedsSkin = true;
}

void SkinnedMeshRenderer::OnBecameInvisibleMessage(MessageData&)
{
    m_Visible = false;
    const GameObject* gameObject = GetGameObjectPtr();
    UpdateSkinListMembership(gameObject != nullptr && gameObject->IsActive());
}

void SkinnedMeshRenderer::OnMeshDeleted(MessageData&)
{
    // A job still reading the mesh's blend shapes finishes before they go.
    ReleaseSkinJobHandle();
    m_CachedMesh = nullptr;
    // A count of zero makes GetBlendShapeWeight return 0 and SetBlendShapeWeight refuse each index
    // until a mesh is cached again. The stored weights themselves are kept.
    m_BlendShapeCount = 0;
}

void SkinnedMeshRenderer::OnMeshChanged(MessageData&)
{
    // A pending job reads the mesh's own blend shapes: it is finished here rather than left running
    // against the edited mesh. The next preparation checks the binding and the blend-shape count
    // against the mesh as it is then.
    ReleaseSkinJobHandle();
}

// ---- Skin list

void SkinnedMeshRenderer::LinkSkinList()
{
    // Linking the last renderer a second time would make it its own neighbour and turn the list
    // into an endless loop.
    if (m_SkinListLinked)
        return;
    m_SkinPrevious = s_SkinLast;
    m_SkinNext = nullptr;
    if (s_SkinLast != nullptr)
        s_SkinLast->m_SkinNext = this;
    else
        s_SkinFirst = this;
    s_SkinLast = this;
    m_SkinListLinked = true;
}

// A missing neighbour means the renderer is at an end of the list, so the head or tail pointer
// moves instead. In a list A, B, C, removing B joins A and C, while removing A makes B the first.
void SkinnedMeshRenderer::UnlinkSkinList()
{
    if (!m_SkinListLinked)
        return;
    if (m_SkinPrevious != nullptr)
        m_SkinPrevious->m_SkinNext = m_SkinNext;
    else
        s_SkinFirst = m_SkinNext;
    if (m_SkinNext != nullptr)
        m_SkinNext->m_SkinPrevious = m_SkinPrevious;
    else
        s_SkinLast = m_SkinPrevious;
    m_SkinPrevious = m_SkinNext = nullptr;
    m_SkinListLinked = false;
}

// Linking and unlinking do nothing when the renderer is already in the wanted state, so this can
// be called after any change of visibility, enabled state or activity. A renderer that leaves and
// returns joins at the end.
void SkinnedMeshRenderer::UpdateSkinListMembership(bool activeInHierarchy)
{
    const bool want = m_Visible && GetEnabled() && activeInHierarchy;
    if (want)
        LinkSkinList();
    else
        UnlinkSkinList();
}

size_t SkinnedMeshRenderer::CountSkinList()
{
    size_t count = 0;
    for (SkinnedMeshRenderer* r = s_SkinFirst; r != nullptr; r = r->m_SkinNext)
        ++count;
    return count;
}

SkinnedMeshRenderer* SkinnedMeshRenderer::GetFirstInSkinList()
{
    return s_SkinFirst;
}

// ---- Mesh and blend-shape weights

void SkinnedMeshRenderer::SetMesh(Mesh* mesh)
{
    m_Mesh = PPtr<Mesh>(mesh);
    UpdateCachedMesh();
}

Mesh* SkinnedMeshRenderer::GetMesh() const
{
    return m_Mesh;
}

// Bounds and mesh registration change only when the mesh pointer does. The blend-shape count and
// the bone binding are refreshed on each call, because the same mesh may have been edited in
// place.
void SkinnedMeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = m_Mesh;
    if (mesh != m_CachedMesh)
    {
        m_CachedMesh = mesh;
        SetBoundsDirty();
        SetTransformDirty();
        m_DirtyAABB = true;
        // The renderer has a single node, so it has to leave the old mesh's user list before it
        // can join the new one.
        m_MeshNode.Unlink();
        if (mesh != nullptr)
            mesh->AddObjectUser(m_MeshNode);
    }
    m_BlendShapeCount = mesh != nullptr ? uint32_t(mesh->GetBlendShapeChannelCount()) : 0u;
    ClearBoneBinding();
}

float SkinnedMeshRenderer::GetBlendShapeWeight(uint32_t index) const
{
    // The stored array can be shorter or longer than the mesh's channel list, so both limits
    // apply. With 5 channels and 3 stored weights, index 4 gives 0.
    const size_t usable = std::min<size_t>(m_BlendShapeCount, m_BlendShapeWeights.size());
    return index < usable ? m_BlendShapeWeights[index] : 0.0f;
}

void SkinnedMeshRenderer::SetBlendShapeWeight(uint32_t index, float weight)
{
    if (index >= m_BlendShapeCount)
    {
        SK_LOG_ERROR(Format("Array index (%d) is out of bounds (size=%d)", int(index), int(m_BlendShapeCount))
                         .c_str());
        return;
    }
    // Grows to the full channel count at once. With 5 channels and 2 stored weights, setting index
    // 3 leaves 5 weights, of which 2 and 4 are 0.
    if (index >= m_BlendShapeWeights.size())
        m_BlendShapeWeights.resize_initialized(m_BlendShapeCount, 0.0f);
    m_BlendShapeWeights[index] = weight;
}

int32_t SkinnedMeshRenderer::GetActiveBlendShapeCount() const
{
    return GetActiveBlendShapeCountWithin(m_BlendShapeCount);
}

// Searches from the end and returns the position after the last active weight, not the number of
// active ones: weights {0, 50, 0, 20, 0} give 4. The result is the length of the prefix that holds
// all active weights, and inactive ones inside it are counted too.
int32_t SkinnedMeshRenderer::GetActiveBlendShapeCountWithin(uint32_t channels) const
{
    const size_t usable = std::min<size_t>({m_BlendShapeCount, channels, m_BlendShapeWeights.size()});
    for (size_t i = usable; i > 0; --i)
        if (m_BlendShapeWeights[i - 1] > kActiveWeightEpsilon)
            return int32_t(i);
    return 0;
}

// A nonzero m_Quality wins; 0 defers to the current quality level, or to one bone when there are
// no quality settings.
int32_t SkinnedMeshRenderer::GetBonesPerVertex() const
{
    if (m_Quality != 0)
        return m_Quality;
    const QualitySettings* quality = GetQualitySettingsPtr();
    return quality != nullptr ? quality->GetCurrent().blendWeights : 1;
}

// ---- Bone binding

void SkinnedMeshRenderer::OnAnimatorEvent(void* userData, Object*, int32_t kind)
{
    // The animator going away leaves the renderer as unbound as the animator clearing its bindings.
    if (kind == kAnimatorClearedBindingsEvent || kind == kObjectEventDestroy)
        static_cast<SkinnedMeshRenderer*>(userData)->ClearBoneBinding();
}

// The callback is removed while m_BoundAnimator still names the animator it was added to. The
// fence is synced before the array is cleared, since a running pose job may be reading it. Calling
// this on an unbound renderer is harmless apart from the wait.
void SkinnedMeshRenderer::ClearBoneBinding()
{
    if (m_BoundAnimator != nullptr)
        m_BoundAnimator->RemoveEvent(&SkinnedMeshRenderer::OnAnimatorEvent, this);
    SyncFence(m_BoneFence);
    m_SkeletonBinding.clear();
    m_BoundAnimator = nullptr;
    m_RootSkeletonIndex = 0;
}

// Starts from an empty binding and stores the animator only at the very end, so each early return
// leaves the renderer unbound rather than half bound.
void SkinnedMeshRenderer::CreateBoneBinding()
{
    ClearBoneBinding();
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr)
        return;
    const dynamic_array<uint32_t>& hashes = mesh->GetBoneNameHashes();
    // Name hashes and bind poses describe the same bones by index, so lists of different length
    // cannot be paired.
    if (hashes.size() != mesh->GetBindPoses().size())
    {
        SK_LOG_ERROR_OBJ("Bones do not match bindpose.", mesh->GetInstanceID());
        return;
    }
    IAnimation* animation = GetIAnimation();
    GameObject* own = GetGameObjectPtr();
    if (animation == nullptr || own == nullptr)
        return;
    Transform* ownTransform = own->QueryComponent<Transform>();
    Object* animator = nullptr;
    Transform* animatorTransform = nullptr;
    // Climbs from the renderer's own object towards the top and stops at the nearest animator; one
    // on the object itself wins over a parent's.
    for (Transform* t = ownTransform; t != nullptr && animator == nullptr; t = t->GetParent())
        if (GameObject* gameObject = t->GetGameObjectPtr())
            if ((animator = animation->GetAnimator(*gameObject)) != nullptr)
                animatorTransform = t;
    if (animator == nullptr)
        return;
    SyncFence(m_BoneFence);
    uint16_t root = 0;
    // With the animator on the renderer's own object the root index stays 0. Otherwise the root
    // bone has to be found in the skeleton: by the mesh's stored hash or, when that is 0, by a
    // hash of the path between the animator and this transform.
    if (animatorTransform != ownTransform)
    {
        uint32_t rootHash = mesh->GetRootBoneNameHash();
        if (rootHash == 0)
        {
            const EngineString path = CalculateTransformPath(ownTransform, animatorTransform);
            rootHash = CRC32End(CRC32Update(CRC32Begin(), path.c_str(), path.size()));
        }
        if (rootHash == 0 || !animation->MapBoneHashes(*animator, &rootHash, 1, &root))
            return;
    }
    m_SkeletonBinding.resize_uninitialized(hashes.size());
    if (!hashes.empty() &&
        !animation->MapBoneHashes(*animator, hashes.data(), int(hashes.size()), m_SkeletonBinding.data()))
    {
        // The array was resized without initialising it, so after a failed lookup its contents
        // cannot be relied on. An empty binding is what CreateSkeletonPoseJob takes as unbound.
        m_SkeletonBinding.clear();
        return;
    }
    m_RootSkeletonIndex = root;
    m_BoundAnimator = animator;
    // From here on OnAnimatorEvent drops the binding when the animator clears its own or is
    // destroyed, so m_BoundAnimator does not outlive the object it points to.
    animator->AddEvent(&SkinnedMeshRenderer::OnAnimatorEvent, this);
}

// Installed as the job's release function. It undoes CreateSkeletonPoseJob, so the memory label
// here has to match the one used there.
void SkinnedMeshRenderer::DestroySkeletonPoseJob(SkeletonPoseJobData* data)
{
    if (data == nullptr)
        return;
    ThreadSharedObject::Release(data->meshData, kSharedMeshDataLabel);
    SK_DELETE(data, kMemTempJobAlloc);
}

// Describes a pose job without starting it. The job borrows the index array from m_SkeletonBinding
// and writes to the caller's `out`, so both have to stay in place until it is done. With bind
// poses it also holds a reference to the shared mesh data, which the release function gives back.
// Returns null when no binding can be made or count differs from the number of bound bones.
SkeletonPoseJobData* SkinnedMeshRenderer::CreateSkeletonPoseJob(Matrix4x4f* out, uint32_t count,
                                                                bool withBindPoses, bool freeWhenDone)
{
    if (m_CachedMesh == nullptr)
        return nullptr;
    // A binding sized for another mesh (one changed in place) is rebuilt before a job reads it.
    if (m_SkeletonBinding.empty() || m_SkeletonBinding.size() != m_CachedMesh->GetBoneNameHashes().size())
        CreateBoneBinding();
    IAnimation* animation = GetIAnimation();
    if (m_SkeletonBinding.empty() || m_BoundAnimator == nullptr || animation == nullptr ||
        animation->GetSkinningMatrixJob() == nullptr || count != m_SkeletonBinding.size())
        return nullptr;
    SkeletonPoseJobData* data = SK_NEW(SkeletonPoseJobData, kMemTempJobAlloc)();
    data->animator = m_BoundAnimator;
    data->skeletonIndices = m_SkeletonBinding.data();
    data->rootSkeletonIndex = m_RootSkeletonIndex;
    data->boneCount = int32_t(count);
    data->meshData = withBindPoses ? m_CachedMesh->AcquireSharedMeshData() : nullptr;
    data->freeWhenDone = freeWhenDone;
    data->outMatrices = out;
    data->release = &SkinnedMeshRenderer::DestroySkeletonPoseJob;
    return data;
}

// Falls back to GetRootTransform() when no root bone is set, when its id no longer resolves, or
// when the object found is not a Transform.
Transform* SkinnedMeshRenderer::GetActualRootBone()
{
    if (m_RootBone.GetInstanceID() != 0)
        if (Object* found = Object::IDToPointer(m_RootBone.GetInstanceID()))
            if (Transform* root = dynamic_cast<Transform*>(found))
                return root;
    return GetRootTransform();
}

bool SkinnedMeshRenderer::CalculateBoneWorldMatrices(Matrix4x4f* out, uint32_t count)
{
    if (m_Bones.empty() && m_CachedMesh != nullptr && !m_CachedMesh->GetBindPoses().empty())
    {
        SkeletonPoseJobData* job = CreateSkeletonPoseJob(out, count, false, true);
        if (job == nullptr)
            return false;
        // The job function is called directly instead of being scheduled, so the matrices are
        // ready on return. The data was created with freeWhenDone set, which is why it is not
        // released here.
        GetIAnimation()->GetSkinningMatrixJob()(job);
        return true;
    }
    // More bones than requested are fine; fewer would leave the end of `out` unwritten.
    if (m_Bones.size() < count)
        return false;
    // A missing bone gets the identity matrix, so `out` is completely filled. The call succeeds as
    // soon as one bone exists: 1 live bone out of 3 gives true, none gives false.
    bool any = false;
    for (uint32_t i = 0; i < count; ++i)
    {
        Transform* bone = m_Bones[i];
        if (bone != nullptr)
        {
            out[i] = bone->GetLocalToWorldMatrix();
            any = true;
        }
        else
            out[i] = Matrix4x4f::identity;
    }
    return any;
}

// Works in place: `out` first receives the bone world matrices and is then both input and output
// of the multiplication with the root matrix and the bind poses. On false its contents must not be
// used.
bool SkinnedMeshRenderer::CalculateSkinningMatrices(const Matrix4x4f& rootWorldToLocal, Matrix4x4f* out,
                                                    uint32_t count)
{
    if (m_CachedMesh == nullptr || count == 0 || m_CachedMesh->GetBindPoses().size() < count)
        return false;
    if (!CalculateBoneWorldMatrices(out, count))
        return false;
    MultiplyMatrixArrayWithBase4x4(&rootWorldToLocal, out, m_CachedMesh->GetBindPoses().data(), out, count);
    return true;
}

// Joins the bones' boxes after moving each by its matrix. The result is in whatever space the
// matrices lead to: world matrices give a world box, root-relative ones a box local to the root.
bool SkinnedMeshRenderer::CalculateBoundsFromBones(const Matrix4x4f* matrices, uint32_t count,
                                                   MinMaxAABB& out)
{
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr)
        return false;
    const int32_t maxBone = mesh->GetMaxBoneIndex();
    // The mesh's highest bone index has to have a matrix, so an index of 7 needs a count of at
    // least 8. A negative maximum means there is no bone to measure.
    if (maxBone < 0 || uint32_t(maxBone) >= count)
        return false;
    const dynamic_array<MinMaxAABB>& boxes = mesh->GetCachedBonesBounds();
    if (boxes.size() < count)
        return false;
    out.Init();
    for (uint32_t i = 0; i < count; ++i)
    {
        if (IsEmptyBox(boxes[i]))
            continue;
        AABB transformed;
        TransformAABB(AABB(boxes[i]), matrices[i], transformed);
        out.Encapsulate(transformed.GetMin());
        out.Encapsulate(transformed.GetMax());
    }
    return true;
}

bool SkinnedMeshRenderer::CalculateRootLocalBounds(MinMaxAABB& out)
{
    const uint32_t count = m_CachedMesh != nullptr ? uint32_t(m_CachedMesh->GetBindPoses().size()) : 0u;
    Transform* root = GetActualRootBone();
    if (count == 0 || root == nullptr)
        return false;
    // 31 matrices of 64 bytes take 1984 bytes and fit on the stack; 32 take 2048 and do not.
    MatrixScratch matrices(count);
    if (!CalculateBoneWorldMatrices(matrices.data(), count))
        return false;
    const Matrix4x4f worldToLocal = root->GetWorldToLocalMatrix();
    // Brings the bones into the root's space before the boxes are joined. Moving a finished world
    // box instead would enlarge it whenever the root is rotated.
    for (uint32_t i = 0; i < count; ++i)
        matrices.data()[i] = worldToLocal * matrices.data()[i];
    return CalculateBoundsFromBones(matrices.data(), count, out);
}

// Also true without a mesh. A mesh without bone weights gives false and is then placed by the
// root's full matrix, scale included.
bool SkinnedMeshRenderer::IsSkinnedByBones() const
{
    return m_CachedMesh == nullptr || !m_CachedMesh->GetBoneWeightsArray().empty();
}

// Derives the world matrix, the transform type and both bounds from the root bone. For a mesh
// skinned by bones the matrix holds position and rotation only, since the bones' own world
// matrices already carry scale; the bounds then need the correction at the end.
void SkinnedMeshRenderer::UpdateTransformInfo()
{
    Transform* root = GetActualRootBone();
    if (root == nullptr)
    {
        m_WorldMatrix = Matrix4x4f::identity;
        m_TransformType = 0;
        m_LocalAABB = m_AABB;
        m_WorldAABB = m_AABB;
        return;
    }
    const Vector3f position = root->GetPosition();
    const Quaternionf rotation = root->GetRotation();
    const uint32_t type = uint32_t(root->GetTransformType());
    const bool skinned = IsSkinnedByBones();
    bool scaledTR = false;
    if (!skinned && type != 0)
    {
        m_WorldMatrix = root->GetLocalToWorldMatrix();
        m_TransformType = int32_t(type);
    }
    else
    {
        m_WorldMatrix.SetTR(position, rotation);
        // Of the type only the odd-negative-scale flag is kept here, because the matrix no longer
        // contains the scale. scaledTR remembers that a scale was left out.
        m_TransformType = int32_t(type & kOddNegativeScaleTransform);
        scaledTR = type != 0;
    }
    if (GetBonesPerVertex() != 1)
        m_TransformType |= kNonUniformScaleTransform;

    // These bounds bypass the stored m_AABB and follow the current pose: the box is built in world
    // space and then taken back to local space through position and rotation. When the bones give
    // no result, the stored box below is used instead.
    if (m_UpdateWhenOffscreen && skinned && m_CachedMesh != nullptr)
    {
        const uint32_t count = uint32_t(m_CachedMesh->GetBindPoses().size());
        MinMaxAABB box;
        if (count > 0)
        {
            MatrixScratch matrices(count);
            if (CalculateBoneWorldMatrices(matrices.data(), count) &&
                CalculateBoundsFromBones(matrices.data(), count, box))
            {
                m_WorldAABB = AABB(box);
                InverseTransformAABB(m_WorldAABB, position, rotation, m_LocalAABB);
                return;
            }
        }
    }
    // The stored box is computed once and reused until something marks it dirty. When it cannot be
    // computed yet, the flag stays set, so the zero box is temporary and the next call tries
    // again.
    if (m_DirtyAABB)
    {
        MinMaxAABB box;
        if (!skinned && m_CachedMesh != nullptr)
        {
            m_AABB = m_CachedMesh->GetLocalAABB();
            m_DirtyAABB = false;
        }
        else if (CalculateRootLocalBounds(box))
        {
            m_AABB = AABB(box);
            m_DirtyAABB = false;
        }
        else
            m_AABB = AABB::zero;
    }
    m_LocalAABB = m_AABB;
    if (type != 0)
    {
        const Matrix4x4f full = root->GetLocalToWorldMatrix();
        TransformAABB(m_AABB, full, m_WorldAABB);
        // m_AABB is in the root's scaled space while m_WorldMatrix has no scale, so the box goes
        // through the full matrix and back through the unscaled inverse. With a uniform scale of
        // 2, a half-extent of 1 becomes 2 in m_LocalAABB, and m_WorldMatrix then places it
        // correctly.
        if (scaledTR)
        {
            Matrix4x4f unscaledInverse;
            InvertMatrix3DAffine(m_WorldMatrix, unscaledInverse);
            TransformAABB(m_AABB, unscaledInverse * full, m_LocalAABB);
        }
    }
    else
        TransformAABB(m_LocalAABB, position, rotation, m_WorldAABB);
}

// ---- Stored form

template <class TransferFunction> void SkinnedMeshRenderer::Transfer(TransferFunction& transfer)
{
    constexpr TransferMetaFlags kHiddenInEditor = TransferMetaFlags(1);
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Quality, "m_Quality");
    transfer.Transfer(m_UpdateWhenOffscreen, "m_UpdateWhenOffscreen");
    transfer.Transfer(m_SkinnedMotionVectors, "m_SkinnedMotionVectors");
    // Three small fields precede this point; aligning keeps the references that follow on the
    // expected boundary. The order of these calls is part of the stored form.
    transfer.Align();
    transfer.Transfer(m_Mesh, "m_Mesh");
    transfer.Transfer(m_Bones, "m_Bones", kHiddenInEditor);
    transfer.Align();
    transfer.Transfer(m_BlendShapeWeights, "m_BlendShapeWeights");
    transfer.Transfer(m_RootBone, "m_RootBone");
    transfer.Transfer(m_AABB, "m_AABB");
    // Stored along with the box, so a renderer saved before its bounds were known still computes
    // them after loading.
    transfer.Transfer(m_DirtyAABB, "m_DirtyAABB", kHiddenInEditor);
    transfer.Align();
}

SK_IMPLEMENT_OBJECT_SERIALIZE(SkinnedMeshRenderer)

// ---- Class registration

void SkinnedMeshRenderer::InitializeClass()
{
    MessageHandler& handler = GetMessageHandler();
    const RTTI& type = *GetTypeStatic();
    handler.RegisterMessageCallback(
        type, kOnBecameVisible,
        &MessageMemberCallback<SkinnedMeshRenderer, &SkinnedMeshRenderer::OnBecameVisibleMessage>, nullptr);
    handler.RegisterMessageCallback(
        type, kOnBecameInvisible,
        &MessageMemberCallback<SkinnedMeshRenderer, &SkinnedMeshRenderer::OnBecameInvisibleMessage>, nullptr);
    handler.RegisterMessageCallback(
        type, kOnDidModifyMeshDelete,
        &MessageMemberCallback<SkinnedMeshRenderer, &SkinnedMeshRenderer::OnMeshDeleted>,
        kOnDidModifyMeshDelete.parameterType);
    handler.RegisterMessageCallback(
        type, kOnDidModifyMesh,
        &MessageMemberCallback<SkinnedMeshRenderer, &SkinnedMeshRenderer::OnMeshChanged>, nullptr);
    // Lets stored data that names the field m_LodMesh fill m_Mesh.
    RegisterAllowedFieldRename("SkinnedMeshRenderer", "m_LodMesh", "m_Mesh");
    RegisterAllowedFieldRename("SkinnedMeshRenderer", "m_Animation", "m_DisableAnimationWhenOffscreen");
    if (IAnimation* animation = GetIAnimation())
    {
        s_BlendShapeBinding = SK_NEW(BlendShapePropertyBinding, kMemAnimation)();
        animation->RegisterBinding(ClassID::SkinnedMeshRenderer, kBlendShapeBindingKind, s_BlendShapeBinding);
    }
}

// Unregisters the binding before deleting it, so the animation interface is not left with a
// pointer to freed memory. The binding is deleted even when the interface is no longer there.
void SkinnedMeshRenderer::CleanupClass()
{
    if (s_BlendShapeBinding != nullptr)
    {
        if (IAnimation* animation = GetIAnimation())
            animation->UnregisterBinding(ClassID::SkinnedMeshRenderer, kBlendShapeBindingKind);
        SK_DELETE(s_BlendShapeBinding, kMemAnimation);
        s_BlendShapeBinding = nullptr;
    }
}

// InitializeClass and CleanupClass are handed over as a pair: the second frees the blend-shape
// binding that the first creates.
void RegisterClass_SkinnedMeshRenderer()
{
    RegisterObjectClass<SkinnedMeshRenderer>(
        ClassID::SkinnedMeshRenderer,
        {&SkinnedMeshRenderer::InitializeClass, nullptr, &SkinnedMeshRenderer::CleanupClass});
}
