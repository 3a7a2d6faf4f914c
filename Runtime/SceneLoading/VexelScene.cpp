#include "Runtime/SceneLoading/VexelScene.h"
#include <cstring>
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
EngineString SceneNameOfPath(const char* path)
{
    const char* start = std::strrchr(path, '/');
    start = start != nullptr ? start + 1 : path;
    const char* dot = std::strrchr(start, '.');
    const size_t length = dot != nullptr ? size_t(dot - start) : std::strlen(start);
    return EngineString(start, length, kMemSceneManager);
}
} // namespace

VexelScene::VexelScene(int32_t handle, const char* path, const char* sharedAssetsPath,
                       const uint8_t (&identifier)[16], int32_t buildIndex)
    : m_Handle(handle), m_BuildIndex(buildIndex)
{
    m_Path.assign(path);
    m_Name = SceneNameOfPath(path);
    m_SharedAssetsPath.assign(sharedAssetsPath);
    std::memcpy(m_Identifier, identifier, sizeof(m_Identifier));
}

VexelScene::~VexelScene()
{
    DetachAllRoots();
}

int32_t VexelScene::GetLevelManagerID(int32_t slot) const
{
    const int32_t i = slot - kFirstLevelManagerSlot;
    return i >= 0 && i < kLevelManagerCount ? m_LevelManagers[i] : 0;
}

void VexelScene::SetLevelManagerID(int32_t slot, int32_t instanceID)
{
    const int32_t i = slot - kFirstLevelManagerSlot;
    SK_ASSERT(i >= 0 && i < kLevelManagerCount);
    m_LevelManagers[i] = instanceID;
}

void VexelScene::AddRootTransform(Transform& transform)
{
    if (transform.GetSceneInternal() != nullptr)
        return;
    Transform::SceneRootNode& node = transform.GetSceneRootNodeInternal();
    node.prev = m_LastRoot;
    node.next = nullptr;
    if (m_LastRoot != nullptr)
        m_LastRoot->next = &node;
    else
        m_FirstRoot = &node;
    m_LastRoot = &node;
    ++m_RootCount;
    transform.SetSceneInternal(this);
}

void VexelScene::RemoveRootTransform(Transform& transform)
{
    VexelScene* scene = transform.GetSceneInternal();
    Transform::SceneRootNode& node = transform.GetSceneRootNodeInternal();
    if (scene != nullptr)
    {
        if (node.prev != nullptr)
            node.prev->next = node.next;
        else
            scene->m_FirstRoot = node.next;
        if (node.next != nullptr)
            node.next->prev = node.prev;
        else
            scene->m_LastRoot = node.prev;
        --scene->m_RootCount;
    }
    node.prev = nullptr;
    node.next = nullptr;
    transform.SetSceneInternal(nullptr);
}

void VexelScene::TakeRootsOf(VexelScene& source)
{
    if (&source == this || source.m_FirstRoot == nullptr)
        return;
    for (Transform::SceneRootNode* node = source.m_FirstRoot; node != nullptr; node = node->next)
        node->owner->SetSceneInternal(this);
    source.m_FirstRoot->prev = m_LastRoot;
    if (m_LastRoot != nullptr)
        m_LastRoot->next = source.m_FirstRoot;
    else
        m_FirstRoot = source.m_FirstRoot;
    m_LastRoot = source.m_LastRoot;
    m_RootCount += source.m_RootCount;
    source.m_FirstRoot = source.m_LastRoot = nullptr;
    source.m_RootCount = 0;
}

void VexelScene::GetRoots(dynamic_array<Transform*>& out) const
{
    out.reserve(out.size() + m_RootCount);
    for (Transform::SceneRootNode* node = m_FirstRoot; node != nullptr; node = node->next)
        out.push_back(node->owner);
}

void VexelScene::DetachAllRoots()
{
    while (m_FirstRoot != nullptr)
        RemoveRootTransform(*m_FirstRoot->owner);
}
