/*
 * Tests how BlobReader::GetConstantValueFromBlob turns an element type and a byte range into a
 * value: plain copies, null references, strings and refusals. Strings are made by a factory held
 * in BlobReader between calls, so the tests that install one set it back to null before the next
 * test relies on its absence.
 */
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Libraries/libqorv/utils/BlobReader.h"
#include "TestSupport/LogCapture.h"

using namespace qorv::vm;

namespace
{
// Stands in for the object layer: the "managed string" is a heap copy of the bytes.
void* MakeString(const char* utf8, uint32_t length)
{
    return new std::string(utf8, length);
}
} // namespace

TEST(BlobReader, CopiesPrimitiveConstantsOfTheirSize)
{
    const uint8_t blob[8] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
    struct Case
    {
        uint32_t elementType;
        size_t size;
    };
    const Case cases[] = {{0x02, 1}, {0x04, 1}, {0x05, 1}, {0x03, 2}, {0x06, 2}, {0x07, 2},
                          {0x08, 4}, {0x09, 4}, {0x0c, 4}, {0x0a, 8}, {0x0b, 8}, {0x0d, 8}};
    for (const Case& c : cases)
    {
        uint8_t value[8];
        // 0xEE does not occur in the blob, so a write past the constant's own size shows up in the
        // loop below.
        memset(value, 0xEE, sizeof(value));
        ASSERT_EQ(0, BlobReader::GetConstantValueFromBlob(c.elementType, blob, blob + sizeof(blob), value));
        EXPECT_EQ(0, memcmp(value, blob, c.size)) << c.elementType;
        for (size_t i = c.size; i < sizeof(value); ++i)
            EXPECT_EQ(0xEE, value[i]) << c.elementType;
    }
}

TEST(BlobReader, ReferenceConstantsAreNullAndOtherTypesFail)
{
    for (uint32_t elementType : {0x12u, 0x15u, 0x1cu, 0x1du})
    {
        // Starts as a non-null pointer, so the check passes only if the call really stores null.
        // The null range shows that these types need no bytes.
        void* value = reinterpret_cast<void*>(1);
        EXPECT_EQ(0, BlobReader::GetConstantValueFromBlob(elementType, nullptr, nullptr, &value));
        EXPECT_EQ(nullptr, value);
    }
    uint8_t blob[8] = {};
    uint64_t value = 0;
    for (uint32_t elementType : {0x00u, 0x01u, 0x0fu, 0x11u, 0x18u, 0x40u})
        EXPECT_EQ(-1, BlobReader::GetConstantValueFromBlob(elementType, blob, blob + 8, &value));
}

TEST(BlobReader, StringConstantsBecomeManagedStrings)
{
    BlobReader::SetStringFactory(MakeString);
    // The length comes first as four little-endian bytes, here 5. The trailing X lies inside the
    // range but beyond that length, so it must not reach the string.
    std::vector<uint8_t> blob = {5, 0, 0, 0, 'h', 'e', 'l', 'l', 'o', 'X'};
    void* value = nullptr;
    ASSERT_EQ(0, BlobReader::GetConstantValueFromBlob(0x0e, blob.data(), blob.data() + blob.size(), &value));
    std::string* made = static_cast<std::string*>(value);
    ASSERT_NE(nullptr, made);
    EXPECT_EQ("hello", *made);
    // The factory made this string with new, so the test has to release it.
    delete made;

    // A null range is a null string and not an error, unlike the four-byte and eight-byte
    // constants.
    value = reinterpret_cast<void*>(1);
    EXPECT_EQ(0, BlobReader::GetConstantValueFromBlob(0x0e, nullptr, nullptr, &value));
    EXPECT_EQ(nullptr, value);
    BlobReader::SetStringFactory(nullptr);
}

TEST(BlobReader, BlobsThatEndEarlyAreRefusedWithAnError)
{
    BlobReader::SetStringFactory(MakeString);
    LogCapture log;
    const uint8_t shortBlob[3] = {1, 2, 3};
    uint64_t value = 0;
    EXPECT_EQ(-1, BlobReader::GetConstantValueFromBlob(0x08, shortBlob, shortBlob + 3, &value));
    EXPECT_EQ(-1, BlobReader::GetConstantValueFromBlob(0x0a, nullptr, nullptr, &value));
    // A string whose length runs past the blob, and one whose length field is cut.
    const uint8_t longString[6] = {0xFF, 0xFF, 0xFF, 0x7F, 'a', 'b'};
    // The length field reads 0x7FFFFFFF with only two bytes behind it; the second call below
    // offers just two of the field's four bytes.
    void* string = nullptr;
    EXPECT_EQ(-1, BlobReader::GetConstantValueFromBlob(0x0e, longString, longString + 6, &string));
    EXPECT_EQ(-1, BlobReader::GetConstantValueFromBlob(0x0e, longString, longString + 2, &string));
    EXPECT_EQ(nullptr, string);
    // One error for each of the four refused calls above.
    EXPECT_EQ(4u, log.Count(kLogTypeError));
    BlobReader::SetStringFactory(nullptr);

    // Without the object layer's factory a string constant cannot be made.
    const uint8_t blob[5] = {1, 0, 0, 0, 'x'};
    // This blob is complete, so the lack of a factory is the only reason left to fail.
    EXPECT_EQ(-1, BlobReader::GetConstantValueFromBlob(0x0e, blob, blob + 5, &string));
    EXPECT_TRUE(log.Contains("no managed string factory"));
}
