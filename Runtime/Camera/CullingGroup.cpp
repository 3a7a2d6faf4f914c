#include "Runtime/Camera/CullingGroup.h"
#include <mutex>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Utilities/RuntimeStatic.h"

namespace
{
using GroupList = dynamic_array<CullingGroup*>;
constinit RuntimeStatic<GroupList> s_Groups("Camera", "CullingGroups", kMemCulling,
                                            kRuntimeStaticCreateOnFirstUse);
constinit RuntimeStatic<GroupList> s_Pending("Camera", "PendingCullingGroups", kMemCulling,
                                             kRuntimeStaticCreateOnFirstUse);
std::mutex s_PendingMutex;

GroupList& Groups()
{
    return *s_Groups;
}
// Under s_PendingMutex.
GroupList& Pending()
{
    return *s_Pending;
}
void (*s_ReleaseQueuedHook)() = nullptr;
} // namespace

CullingGroup* CullingGroup::Create()
{
    ProcessPendingReleases();
    CullingGroup* group = SK_NEW(CullingGroup, kMemCulling);
    group->m_ListIndex = Groups().size();
    Groups().push_back(group);
    return group;
}

void CullingGroup::Dispose()
{
    dynamic_array<CullingGroup*>& groups = Groups();
    if (m_ListIndex < groups.size() && groups[m_ListIndex] == this)
    {
        CullingGroup* last = groups.back();
        groups[m_ListIndex] = last;
        last->m_ListIndex = m_ListIndex;
        groups.pop_back();
    }
    if (m_Release != nullptr && m_TargetHandle != 0)
        m_Release(m_TargetHandle);
    m_TargetHandle = 0;
    m_Release = nullptr;
}

void CullingGroup::Free(CullingGroup* group)
{
    SK_DELETE(group, kMemCulling);
}

void CullingGroup::SetTargetHandle(int32_t handle, HandleRelease release)
{
    m_TargetHandle = handle;
    m_Release = release;
}

void CullingGroup::ReleaseFromFinalizer(CullingGroup* group)
{
    if (group == nullptr)
        return;
    {
        std::lock_guard<std::mutex> lock(s_PendingMutex);
        Pending().push_back(group);
    }
    if (s_ReleaseQueuedHook != nullptr)
        s_ReleaseQueuedHook();
}

void CullingGroup::ProcessPendingReleases()
{
    dynamic_array<CullingGroup*> released(kMemCulling);
    {
        std::lock_guard<std::mutex> lock(s_PendingMutex);
        released.swap(Pending());
    }
    for (CullingGroup* group : released)
    {
        group->Dispose();
        Free(group);
    }
}

size_t CullingGroup::GetCullingGroupCount()
{
    return Groups().size();
}

size_t CullingGroup::GetPendingReleaseCount()
{
    std::lock_guard<std::mutex> lock(s_PendingMutex);
    return Pending().size();
}

CullingGroup* CullingGroup::GetCullingGroup(size_t index)
{
    return index < Groups().size() ? Groups()[index] : nullptr;
}

void CullingGroup::SetReleaseQueuedHook(void (*hook)())
{
    s_ReleaseQueuedHook = hook;
}
