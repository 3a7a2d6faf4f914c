/*
 * Loads, stores and announces a character constant whose memory comes from the avatar's own
 * allocator. Transfer moves the size, the constant and the string table in that fixed order, and
 * builds a default constant first if none exists. Dependents are notified after loading and again
 * before destruction, so they can rebind while the constant is still there.
 */
#include "Runtime/Animation/Avatar.h"
#include <algorithm>
#include <new>
#include "Runtime/Animation/ConstantTransfer.h"
#include "Runtime/Animation/Runtime/AvatarConstant.h"
#include "Runtime/Animation/Runtime/Skeleton.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Serialize/StlSerializeTraits.h"

namespace
{
// The most a stored size reserves at once: a larger one is served by further blocks, so a corrupt
// size cannot claim gigabytes up front.
constexpr uint32_t kMaxAvatarReservation = 16u << 20;
} // namespace

Avatar::Avatar(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_Allocator(uint32_t(kBlockSize)), m_Dependents(this)
{
}

void Avatar::AwakeFromLoad(int32_t mode)
{
    Super::AwakeFromLoad(mode);
    m_Dependents.Notify(kOnDidModifyAvatar);
}

void Avatar::CleanupBeforeDestroy()
{
    // The dependents rebind while the constant still exists.
    m_Dependents.Notify(kOnDidModifyAvatar);
    // Clearing has to follow the notification, since an emptied list would leave no one to tell.
    m_Dependents.Clear();
    Super::CleanupBeforeDestroy();
}

bool Avatar::HasHumanDescription() const
{
    // Both links are tested before the dereference below; a missing constant or human simply
    // answers false.
    if (m_Avatar == nullptr || m_Avatar->m_Human.IsNull())
        return false;
    const motrix::Human& human = *m_Avatar->m_Human.Get();
    return !human.m_Skeleton.IsNull() && human.m_Skeleton->m_Count > 0;
}

void Avatar::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_Avatar == nullptr || m_Avatar->m_Human.IsNull() || m_Avatar->m_Human->m_Skeleton.IsNull())
        return;
    const uint32_t nodes = m_Avatar->m_Human->m_Skeleton->m_Count;
    // A skeleton of 25 nodes with an index count of 0 triggers a rebuild, while 25 against 25
    // leaves the array alone. An empty skeleton is skipped. New storage comes from the avatar's
    // allocator, like the rest of the constant.
    if (nodes != 0 && nodes != m_Avatar->m_HumanSkeletonIndexCount)
        motrix::RebuildHumanSkeletonIndexArray(*m_Avatar, m_Allocator);
}

void Avatar::CreateDefaultConstant(uint32_t reserve)
{
    // A stored size of 40 MiB reserves only 16 MiB here, while one of 3000 bytes reserves 3000.
    m_Allocator.Reserve(std::min(reserve, kMaxAvatarReservation));
    void* memory = m_Allocator.Allocate(sizeof(motrix::AvatarConstant), 16);
    // A failed allocation leaves the pointer null, which Transfer checks before choosing its
    // scratch path.
    m_Avatar = memory != nullptr ? new (memory) motrix::AvatarConstant() : nullptr;
}

template <class TransferFunction> void Avatar::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The size must come before the constant, because on a first read it sets the reservation.
    transfer.Transfer(m_AvatarSize, "m_AvatarSize");
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return; // the constant holds no object references
    else if constexpr (TransferFunction::IsGeneratingTypeTree())
    {
        // Describing the layout needs only a temporary default constant, so neither m_Avatar nor
        // the allocator is touched.
        motrix::AvatarConstant described;
        transfer.Transfer(described, "m_Avatar");
    }
    else
    {
        motrix::BlobTransferContext context{&m_Allocator};
        motrix::ScopedBlobTransfer scope(transfer, context);
        if (m_Avatar == nullptr)
            CreateDefaultConstant(TransferFunction::IsReading() ? m_AvatarSize : 0);
        if (m_Avatar != nullptr)
            transfer.Transfer(*m_Avatar, "m_Avatar");
        else
        {
            // Read past the stored constant without an allocator: nothing is kept.
            motrix::BlobTransferContext none{};
            // The stream must still advance past the constant, or m_TOS would be read from the
            // wrong position.
            motrix::ScopedBlobTransfer scratchScope(transfer, none);
            motrix::AvatarConstant scratch;
            transfer.Transfer(scratch, "m_Avatar");
        }
    }
    if constexpr (TransferFunction::IsReading())
        m_TOS.clear();
    transfer.Transfer(m_TOS, "m_TOS");
}

SK_IMPLEMENT_OBJECT_SERIALIZE(Avatar)

void RegisterClass_Avatar()
{
    RegisterObjectClass<Avatar>(ClassID::Avatar);
}
