/*
 * Builds animation records through their create, copy and allocate functions and checks that each
 * can reach its arrays when consecutive allocations land 3 GB apart. The allocator defined here
 * switches region on each successful request, so a record and the array requested right after it
 * fall in different regions. The test then reads and writes through the records, mostly at the
 * last element.
 */
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <cstdint>
#include <functional>
#include "Runtime/Animation/MotrixMemory.h"
#include "Runtime/Animation/Runtime/SkeletonPose.h"
#include "Runtime/Animation/Runtime/ValueArrayOperations.h"

using namespace motrix;

namespace
{
// Hands out each allocation from the other of two regions 3 GB apart, the way two allocations of
// the engine heap may lie beyond the ±2 GB reach of an offset pointer.
class FarApartAllocator final : public memory::Allocator
{
public:
    static constexpr size_t kRegionSize = 1 << 20;
    static constexpr size_t kDistance = size_t(3) << 30;

    FarApartAllocator()
    {
        // PROT_NONE with MAP_NORESERVE claims addresses without committing 3 GB of memory. Just
        // the two ends become accessible below, so an access between them faults.
        m_Base = static_cast<uint8_t*>(mmap(nullptr, kDistance + kRegionSize, PROT_NONE,
                                            MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0));
        if (m_Base == MAP_FAILED)
        {
            m_Base = nullptr;
            return;
        }
        mprotect(m_Base, kRegionSize, PROT_READ | PROT_WRITE);
        mprotect(m_Base + kDistance, kRegionSize, PROT_READ | PROT_WRITE);
    }
    ~FarApartAllocator()
    {
        if (m_Base != nullptr)
            munmap(m_Base, kDistance + kRegionSize);
    }
    // Must be checked before Allocate, which adds offsets to m_Base without testing it.
    bool IsReady() const { return m_Base != nullptr; }

    void* Allocate(size_t size, size_t alignment) override
    {
        // A request that doesn't fit returns null and leaves both the offset and m_Next as they
        // were.
        size_t& used = m_Used[m_Next];
        uint8_t* region = m_Base + (m_Next == 0 ? 0 : kDistance);
        // Rounds up to the alignment, which must be a power of two: used 20 with alignment 16
        // gives (20 + 15) & ~15 = 32.
        const size_t start = (used + alignment - 1) & ~(alignment - 1);
        if (start + size > kRegionSize)
            return nullptr;
        used = start + size;
        m_Next ^= 1;
        return region + start;
    }
    // Memory comes back only when the destructor unmaps the whole range, so no record may outlive
    // the allocator.
    void Deallocate(void*) override {}

private:
    uint8_t* m_Base = nullptr;
    size_t m_Used[2] = {};
    int m_Next = 0;
};
} // namespace

TEST(RuntimeRecordAllocation, RecordsReachTheirStorageWhereverTheAllocatorPutsIt)
{
    FarApartAllocator allocator;
    if (!allocator.IsReady())
        GTEST_SKIP() << "no address space for two regions 3 GB apart";
    ValueArrayConstant* constant = CreateValueArrayConstant(kFloatType, 3, allocator);
    ASSERT_NE(constant, nullptr);
    EXPECT_EQ(constant->m_ValueArray[2].m_Index, 2u);
    constant->m_ValueArray[0].m_Type = kPositionType;
    constant->m_ValueArray[1].m_Type = kBoolType;
    ValueArrayConstant* copy = CopyValueArrayConstant(*constant, 2, allocator);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_ValueArray[1].m_Type, uint32_t(kBoolType));

    SkeletonPose* pose = CreateSkeletonPose(4, allocator);
    ASSERT_NE(pose, nullptr);
    EXPECT_EQ(pose->m_X[3].q.w, 1.0f);
    SkeletonMatrixPose* matrices = CreateSkeletonMatrixPose(4, allocator);
    ASSERT_NE(matrices, nullptr);
    EXPECT_EQ(matrices->m_X[3].c2.z, 1.0f);
    Skeleton* skeleton = AllocateSkeleton(4, 2, allocator);
    ASSERT_NE(skeleton, nullptr);
    EXPECT_EQ(skeleton->m_Node[3].m_ParentId, -1);
    EXPECT_EQ(skeleton->m_ID[3], 0u);
    EXPECT_EQ(skeleton->m_AxesArray[1].m_Type, 3u);

    // The constant now holds one position, one bool and one float entry, so element 0 exists in
    // the float and position arrays read below.
    ValueArray* values = CreateValueArray(*constant, allocator);
    ValuePresenceMask* mask = CreatePresenceMask(*constant, allocator);
    ValueWeightArray* weights = CreateValueWeights(*constant, allocator);
    ASSERT_NE(values, nullptr);
    ASSERT_NE(mask, nullptr);
    ASSERT_NE(weights, nullptr);
    EXPECT_EQ(mask->m_FloatValues[0], 0);
    EXPECT_EQ(weights->m_PositionValues[0], 0.0f);
    EXPECT_EQ(values->m_FloatValues[0], 0.0f);
}
