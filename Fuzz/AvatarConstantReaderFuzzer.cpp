// Reads arbitrary bytes as an avatar constant (first byte: mode; bit 0 the other byte order, bit 1
// the converting reader against the constant's own type tree, bits 2-3 with bit 1 the stored
// version that tree claims: 1, 2 or 3, so that the upgrades of versions 1 and 2 run). A read
// constant must keep every array of its skeletons and poses inside its allocator; the pose
// operations then run over each skeleton on poses of its node count, and the constant must write
// and read back the same bytes.
// Seeds: Fuzz/Seeds/AvatarConstantReaderFuzzer, written by the avatar constant tests
// (SKARROW_WRITE_AVATAR_FUZZ_SEEDS).
#include <cstdint>
#include <cstring>
#include <new>
#include "Fuzz/ObjectTransferFuzzing.h"
#include "Runtime/Animation/ConstantTransfer.h"
#include "Runtime/Animation/Runtime/AvatarConstant.h"
#include "Runtime/Animation/Runtime/SkeletonPose.h"

namespace
{
using fuzzing::Check;
using namespace motrix;

bool InAllocator(const memory::ChainedAllocator& allocator, const void* pointer, uint64_t bytes)
{
    const uint8_t* p = static_cast<const uint8_t*>(pointer);
    for (auto* block = allocator.GetFirstBlock(); block != nullptr; block = block->next)
        if (p >= block->dataStart && uint64_t(p - block->dataStart) + bytes <= block->capacity)
            return true;
    return false;
}

template <class T>
void CheckArray(const memory::ChainedAllocator& allocator, const OffsetPtr<T>& data, uint32_t count)
{
    if (count != 0)
        Check(data.Get() != nullptr && InAllocator(allocator, data.Get(), uint64_t(count) * sizeof(T)));
}

void CheckSkeleton(memory::ChainedAllocator& allocator, const Skeleton* skeleton)
{
    if (skeleton == nullptr)
        return;
    CheckArray(allocator, skeleton->m_Node, skeleton->m_Count);
    CheckArray(allocator, skeleton->m_ID, skeleton->m_Count);
    CheckArray(allocator, skeleton->m_AxesArray, skeleton->m_AxesCount);
    if (skeleton->m_Count == 0 || skeleton->m_Count > 4096)
        return;
    memory::ChainedAllocator scratch;
    SkeletonPose* local = CreateSkeletonPose(skeleton->m_Count, scratch);
    SkeletonPose* global = CreateSkeletonPose(skeleton->m_Count, scratch);
    ComputeGlobalPose(*skeleton, *local, *global);
    const int32_t last = int32_t(skeleton->m_Count - 1);
    ComputeLocalPoseChain(*skeleton, *global, *local, last, 0);
    ComputeGlobalPoseChain(*skeleton, *local, *global, last, 0);
    for (int32_t node = 0; node <= last; ++node)
        AxesToRotation(*skeleton, *local, RotationToAxes(*skeleton, *local, node), node);
}

void CheckPose(memory::ChainedAllocator& allocator, const SkeletonPose* pose)
{
    if (pose != nullptr)
        CheckArray(allocator, pose->m_X, pose->m_Count);
}

void CheckInvariants(memory::ChainedAllocator& allocator, const AvatarConstant& avatar)
{
    CheckSkeleton(allocator, avatar.m_AvatarSkeleton.Get());
    CheckSkeleton(allocator, avatar.m_RootMotionSkeleton.Get());
    CheckPose(allocator, avatar.m_AvatarSkeletonPose.Get());
    CheckPose(allocator, avatar.m_DefaultPose.Get());
    CheckPose(allocator, avatar.m_RootMotionSkeletonPose.Get());
    CheckArray(allocator, avatar.m_SkeletonNameIDArray, avatar.m_SkeletonNameIDCount);
    CheckArray(allocator, avatar.m_HumanSkeletonIndexArray, avatar.m_HumanSkeletonIndexCount);
    CheckArray(allocator, avatar.m_HumanSkeletonReverseIndexArray, avatar.m_HumanSkeletonReverseIndexCount);
    CheckArray(allocator, avatar.m_RootMotionSkeletonIndexArray, avatar.m_RootMotionSkeletonIndexCount);
    if (const Human* human = avatar.m_Human.Get())
    {
        Check(InAllocator(allocator, human, sizeof(Human)));
        CheckSkeleton(allocator, human->m_Skeleton.Get());
        CheckPose(allocator, human->m_SkeletonPose.Get());
        CheckArray(allocator, human->m_Handles, human->m_HandlesCount);
        CheckArray(allocator, human->m_ColliderArray, human->m_ColliderCount);
    }
}

AvatarConstant* Read(memory::ChainedAllocator& allocator, const uint8_t* data, size_t size, int mode)
{
    AvatarConstant* avatar = new (allocator.Allocate(sizeof(AvatarConstant), 16)) AvatarConstant();
    BlobTransferContext context{&allocator};
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data, data + size);
    MemoryCacheReader memory(bytes);
    const uint32_t flags = (mode & 1) != 0 ? kSwapEndianess : 0;
    if ((mode & 2) != 0)
    {
        TypeTree tree(kMemTempAlloc);
        TypeTreeGenerator generator(0, tree, avatar, sizeof(AvatarConstant));
        generator.Transfer(*avatar, "Base");
        const int version = (mode >> 2) & 3;
        if (version != 0)
            tree.GetNode(0).m_Version = int16_t(version);
        TypeTreeConvertingReader reader(tree, flags, kMemTempAlloc);
        ScopedBlobTransfer scope(reader, context);
        reader.InitRead(memory, 0, bytes.size());
        reader.Transfer(*avatar, "Base");
        reader.End();
    }
    else if ((mode & 1) != 0)
    {
        SwappedStreamedReader reader(flags, kMemTempAlloc);
        ScopedBlobTransfer scope(reader, context);
        reader.GetCachedReader().InitRead(memory, 0, bytes.size());
        SerializeTraits<AvatarConstant>::Transfer(*avatar, reader);
        reader.GetCachedReader().End();
    }
    else
    {
        StreamedReader reader(flags, kMemTempAlloc);
        ScopedBlobTransfer scope(reader, context);
        reader.GetCachedReader().InitRead(memory, 0, bytes.size());
        SerializeTraits<AvatarConstant>::Transfer(*avatar, reader);
        reader.GetCachedReader().End();
    }
    return avatar;
}

dynamic_array<uint8_t> Write(memory::ChainedAllocator& allocator, AvatarConstant& avatar)
{
    BlobTransferContext context{&allocator};
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter memory(bytes);
    StreamedWriter writer(0, kMemTempAlloc);
    ScopedBlobTransfer scope(writer, context);
    writer.GetCachedWriter().InitWrite(memory);
    SerializeTraits<AvatarConstant>::Transfer(avatar, writer);
    writer.CompleteWriting();
    return bytes;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    memory::ChainedAllocator allocator;
    AvatarConstant* avatar = Read(allocator, data + 1, size - 1, data[0]);
    CheckInvariants(allocator, *avatar);
    // The writer fills null pointers with default targets first; what it writes then reads back
    // and writes the same.
    const dynamic_array<uint8_t> written = Write(allocator, *avatar);
    memory::ChainedAllocator copyAllocator;
    AvatarConstant* copy = Read(copyAllocator, written.data(), written.size(), 0);
    const dynamic_array<uint8_t> rewritten = Write(copyAllocator, *copy);
    Check(rewritten.size() == written.size() &&
          (written.empty() || std::memcmp(rewritten.data(), written.data(), written.size()) == 0));
    return 0;
}
