// The kit's section readers: a written section reads back, and every damaged header is refused
// with the kit's message before anything is allocated.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Platform/GIKit/GIKit.h"

namespace
{
// Collects the kit's messages while it is in scope. The hook holds a pointer to this object, so
// the destructor has to remove it before the vector is gone.
struct HookCapture
{
    std::vector<std::string> messages;
    HookCapture() { gikit::SetMessageHook([this](const std::string& m) { messages.push_back(m); }); }
    ~HookCapture() { gikit::SetMessageHook(nullptr); }
};

TEST(GIKitSections, WrittenSectionsReadBack)
{
    // The payload begins with the two sizes, and the reader must lift them into albedoWidth and
    // albedoHeight while leaving the payload whole, sizes included.
    const std::vector<uint8_t> payload = gikit::EncodeSizedPayload(3, 2, {1, 2, 3});
    gikit::MemoryStream stream(gikit::EncodeSection(gikit::kTagRadSystemCore, payload));
    std::unique_ptr<gikit::RadSystemCore> core = gikit::ReadRadSystemCore(stream, 4);
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(core->payload, payload);
    EXPECT_EQ(core->albedoWidth, 3);
    EXPECT_EQ(core->albedoHeight, 2);

    // Unlike the core's payload, texels holds only what follows the sizes: 1 x 2 texels of 4 bytes
    // are 8 bytes.
    gikit::MemoryStream image(gikit::EncodeSection(gikit::kTagRGBXTexture,
                                                   gikit::EncodeSizedPayload(1, 2, {9, 8, 7, 6, 5, 4, 3, 2})));
    gikit::GeoRGBXTexture texture;
    ASSERT_TRUE(texture.Read(image, -1));
    EXPECT_EQ(texture.width, 1);
    EXPECT_EQ(texture.height, 2);
    EXPECT_EQ(texture.texels.size(), 8u);
}

TEST(GIKitSections, DamagedSectionsAreRefused)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    std::vector<uint8_t> huge = gikit::EncodeSection(gikit::kTagInputWorkspace, {1, 2});
    huge[15] = 0x7f; // a length of about 2^62 bytes
    std::vector<uint8_t> wrongVersion = gikit::EncodeSection(gikit::kTagInputWorkspace, {1});
    // The tag stays right, so this case and the wrong tag each prove one of two header checks that
    // share a message.
    wrongVersion[4] = 2;
    std::vector<uint8_t> truncated = gikit::EncodeSection(gikit::kTagInputWorkspace, {1, 2, 3, 4});
    // The header still announces four bytes while three follow, so the length has to be compared
    // with what the stream has left.
    truncated.pop_back();
    const Case cases[] = {
        {"wrong tag", gikit::EncodeSection(gikit::kTagRadSystemCore, {1}), "invalid data format"},
        {"wrong version", wrongVersion, "invalid data format"},
        {"length beyond the stream", huge, "corrupt data"},
        {"truncated payload", truncated, "corrupt data"},
        {"short header", {1, 2, 3}, "corrupt data"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh capture for each case, so that the count of one below cannot include an earlier
        // case's message.
        HookCapture capture;
        gikit::MemoryStream stream(c.bytes);
        EXPECT_EQ(gikit::ReadInputWorkspace(stream, -1), nullptr);
        ASSERT_EQ(capture.messages.size(), 1u);
        EXPECT_NE(capture.messages[0].find("InputWorkspace"), std::string::npos);
        EXPECT_NE(capture.messages[0].find(c.message), std::string::npos) << capture.messages[0];
    }
}

TEST(GIKitSections, VisibilityFixUpChecksItsOwnLength)
{
    HookCapture capture;
    std::vector<uint8_t> block = gikit::EncodeSection(gikit::kTagVisibility, {1, 2, 3});
    EXPECT_TRUE(gikit::FixUpVisibilityData(block.data(), block.size()));
    // One byte short of the length in the section's own header; the next call has too few bytes
    // even for a header.
    EXPECT_FALSE(gikit::FixUpVisibilityData(block.data(), block.size() - 1));
    EXPECT_FALSE(gikit::FixUpVisibilityData(block.data(), 4));
}

// A read from an empty stream, or from past its end, copies nothing and marks the stream failed.
TEST(GIKitSections, ReadsWithNothingLeftCopyNothing)
{
    // The sevens are a marker: a failed read that touched the buffer would show at the end.
    uint8_t into[4] = {7, 7, 7, 7};
    gikit::MemoryStream empty;
    EXPECT_EQ(empty.Read(into, 1, 4), 0u);
    EXPECT_FALSE(empty.IsOk());
    gikit::MemoryStream sought(std::vector<uint8_t>{1, 2});
    // Seeking past the end succeeds by itself; only the read that follows fails the stream.
    ASSERT_TRUE(sought.Seek(10));
    EXPECT_EQ(sought.Read(into, 2, 1), 0u);
    EXPECT_FALSE(sought.IsOk());
    EXPECT_EQ(into[0], 7);
}

TEST(GIKitSections, PlatformNames)
{
    EXPECT_STREQ(gikit::PlatformName(0), "ref");
    EXPECT_STREQ(gikit::PlatformName(1), "sse");
    EXPECT_STREQ(gikit::PlatformName(5), "neo");
    // -1 gives the same name as 5, and 2 gives the string "nil" rather than a null pointer.
    EXPECT_STREQ(gikit::PlatformName(-1), "neo");
    EXPECT_STREQ(gikit::PlatformName(2), "nil");
}
} // namespace
