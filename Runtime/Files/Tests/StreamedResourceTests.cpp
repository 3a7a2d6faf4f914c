#include <gtest/gtest.h>
#include "Runtime/Files/StreamedResource.h"
#include "TestSupport/TransferRoundTrip.h"

namespace
{
TEST(StreamedResource, SerializedFormRoundTrips)
{
    StreamedResource resource;
    resource.m_Source = "archive:/CAB-0123/CAB-0123.resource";
    resource.m_Offset = 0x123456789ull; // above 4 GiB: both halves matter
    resource.m_Size = 4096;
    EXPECT_TRUE(TransferRoundTrips(resource));

    // "m_Source" (count, 35 characters, 1 byte of alignment), then the two 64-bit values.
    const dynamic_array<uint8_t> bytes = TransferTest::WriteToBytes(resource);
    ASSERT_EQ(bytes.size(), 4u + 35 + 1 + 8 + 8);
    uint64_t offset;
    std::memcpy(&offset, bytes.data() + 40, 8);
    EXPECT_EQ(offset, 0x123456789ull);

    StreamedResource other = resource;
    EXPECT_TRUE(other == resource);
    other.m_Size = 1;
    EXPECT_FALSE(other == resource);
}
} // namespace
