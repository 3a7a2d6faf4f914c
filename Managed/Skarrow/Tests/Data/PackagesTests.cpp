// The game's digests and tagged DEFLATE packages: the package layout in C++ (PackageFormat.h) and
// the managed DigestUtil and CompressionUtil over it (Packages.decl).
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/Skarrow/Data/PackageFormat.h"
#include "Managed/Skarrow/Tests/GameServicesTest.h"
#include "Runtime/Utilities/HexText.h"
#include "Skarrow/CompressionUtil.h"
#include "Skarrow/DigestUtil.h"
#include "TestSupport/LogCapture.h"

namespace
{
using SkarrowPackages::UnpackError;

// A failed Pack is reported but does not stop the test, so the caller goes on with whatever the
// package holds by then.
std::vector<uint8_t> PackageBytes(const std::vector<uint8_t>& data, const std::string& tag)
{
    std::vector<uint8_t> package;
    EXPECT_TRUE(SkarrowPackages::Pack(data.data(), data.size(), tag, package));
    return package;
}

// The tag and the data are handed back through the caller's variables, which lets the tests look
// at them after a refusal too. The size limit is fixed to the format's own maximum.
UnpackError UnpackBytes(const std::vector<uint8_t>& package, const std::string& expected, std::string& tag,
                        std::vector<uint8_t>& data)
{
    return SkarrowPackages::Unpack(package.data(), package.size(), expected,
                                   SkarrowPackages::kMaxPackageLength, tag, data);
}

// A repetitive text with some noise, so the body is a real compressed stream.
std::vector<uint8_t> SampleData(size_t size)
{
    std::vector<uint8_t> data(size);
    // The fixed seed makes the data the same in each run, so a failure can be repeated.
    uint32_t state = 12345;
    for (size_t i = 0; i < size; ++i)
    {
        state = state * 1103515245u + 12345u;
        // Of each 64 bytes the first 48 cycle through a to g by absolute position, so byte 64 is a
        // b, and the other 16 are noise. The noise takes the top byte of the state because the low
        // bits of such a generator repeat after short periods.
        data[i] = static_cast<uint8_t>((i % 64 < 48) ? 'a' + (i % 7) : (state >> 24));
    }
    return data;
}

// The stored length field of a package whose tag is shorter than 128 bytes.
void SetStoredLength(std::vector<uint8_t>& package, int32_t length)
{
    // Skips the count byte and the tag: for the tag map the field starts at 4 and the body at 8.
    const size_t at = 1 + package[0];
    for (int i = 0; i < 4; ++i)
        package[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(length) >> (8 * i));
}

TEST(TaggedPackage, TheLayoutIsTheTagTheLengthAndARawDeflateBody)
{
    const std::vector<uint8_t> package = PackageBytes({}, "t");
    // 1-byte tag text, length 0, then the raw DEFLATE stream of nothing (a final fixed block with
    // only its end code): no zlib or gzip header.
    EXPECT_EQ(BytesToHexText(package.data(), package.size()), "01740000000003"
                                                              "00");
    std::string tag;
    // Starts with one byte, so the check for empty data proves that Unpack cleared the old
    // content.
    std::vector<uint8_t> data = {1};
    ASSERT_EQ(UnpackBytes(package, "t", tag, data), UnpackError::None);
    EXPECT_TRUE(data.empty());
    EXPECT_EQ(tag, "t");

    // A tag of 200 bytes takes two 7-bit groups.
    const std::vector<uint8_t> longTag = PackageBytes({7}, std::string(200, 'x'));
    // The low seven bits of 200 are 48 hex, and the continuation bit makes that C8; the remaining
    // 1 follows in the second byte. Two count bytes and 200 tag bytes put the length field at
    // index 202.
    EXPECT_EQ(longTag[0], 0xC8);
    EXPECT_EQ(longTag[1], 0x01);
    EXPECT_EQ(longTag[202], 1); // the length, little-endian
}

TEST(TaggedPackage, DataComesBackWhateverItsSizeAndTag)
{
    struct Case
    {
        size_t size;
        std::string tag;
    };
    // The tags include one of 300 bytes, so reading back a count of two groups is covered as well
    // as writing it.
    const Case cases[] = {
        {0, ""}, {1, "a"}, {1000, "levels"}, {300000, "Wörter"}, {70000, std::string(300, 'q')}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.size);
        const std::vector<uint8_t> original = SampleData(c.size);
        const std::vector<uint8_t> package = PackageBytes(original, c.tag);
        std::string tag;
        std::vector<uint8_t> data;
        ASSERT_EQ(UnpackBytes(package, c.tag, tag, data), UnpackError::None);
        EXPECT_EQ(data, original);
        // An empty expected tag accepts any.
        data.clear();
        ASSERT_EQ(UnpackBytes(package, "", tag, data), UnpackError::None);
        EXPECT_EQ(data, original);
        EXPECT_EQ(tag, c.tag);
    }
}

TEST(TaggedPackage, DamagedPackagesAreRefusedWithTheirReason)
{
    const std::vector<uint8_t> original = SampleData(5000);
    const std::vector<uint8_t> good = PackageBytes(original, "map");
    std::string tag;
    std::vector<uint8_t> data;
    // The expected tag differs by one letter at its end, so a mere prefix match would fail here.
    // The tag that was found is still handed back, which lets a caller say what the package holds.
    EXPECT_EQ(UnpackBytes(good, "maps", tag, data), UnpackError::WrongTag);
    EXPECT_EQ(tag, "map");

    struct Case
    {
        const char* what;
        int32_t storedLength;
        UnpackError expected;
    };
    // The stored length decides the array: a negative or huge one is refused before any
    // allocation, and one that differs from what the body holds is not cut or zero-padded.
    const Case cases[] = {
        {"negative", -1, UnpackError::BadLength},
        {"above the limit", SkarrowPackages::kMaxPackageLength + 1, UnpackError::BadLength},
        {"the largest", INT32_MAX, UnpackError::BadLength},
        {"one more than the body", 5001, UnpackError::SizeMismatch},
        {"one less than the body", 4999, UnpackError::SizeMismatch},
        {"none of the body", 0, UnpackError::SizeMismatch},
    };
    for (const Case& c : cases)
    {
        // Each case damages its own copy, so one stored length does not carry over to the next.
        std::vector<uint8_t> package = good;
        SetStoredLength(package, c.storedLength);
        // Data is emptied before the call, so a refusal that left partly unpacked bytes behind
        // would show.
        data.clear();
        EXPECT_EQ(UnpackBytes(package, "map", tag, data), c.expected) << c.what;
        EXPECT_TRUE(data.empty()) << c.what;
    }

    // Cut anywhere: inside the header it is a truncated header, inside the body a corrupt one.
    for (size_t cut = 0; cut < good.size(); ++cut)
    {
        const std::vector<uint8_t> part(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
        const UnpackError error = UnpackBytes(part, "map", tag, data);
        // The header takes 8 bytes here: one count byte, three tag bytes and four length bytes.
        // Cuts from 0 to 7 fall inside it. A cut at exactly 8 leaves a complete header with no
        // body, which counts as a corrupt body, as does losing just the last byte.
        EXPECT_EQ(error, cut < 1 + 3 + 4 ? UnpackError::TruncatedHeader : UnpackError::CorruptBody) << cut;
    }
    // A body that is not DEFLATE, and a tag count of more than five groups.
    std::vector<uint8_t> garbage = good;
    // Keeps the valid 8-byte header and replaces the body. The first FF announces a block of the
    // reserved DEFLATE type, which no decoder may accept.
    garbage.resize(8);
    garbage.insert(garbage.end(), {0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(UnpackBytes(garbage, "", tag, data), UnpackError::CorruptBody);
    // Each of the first five bytes says that another group follows, although five groups of seven
    // bits already cover a 32-bit count.
    EXPECT_EQ(UnpackBytes({0x80, 0x80, 0x80, 0x80, 0x80, 0x01}, "", tag, data), UnpackError::BadTagText);
    // The count promises five tag bytes and one follows.
    EXPECT_EQ(UnpackBytes({0x05, 'a'}, "", tag, data), UnpackError::TruncatedHeader);
}

class GamePackages : public GameServicesTest
{
protected:
    // A literal passed here ends at its first zero byte; content that may hold zeros needs a
    // string built with an explicit length.
    static QorvArray* Bytes(const std::string& bytes)
    {
        QorvArray* array = qorv::codegen::NewArray(ByteClass(), static_cast<int32_t>(bytes.size()));
        for (size_t i = 0; i < bytes.size(); ++i)
            qorv::vm::Array::Element<uint8_t>(array, i) = static_cast<uint8_t>(bytes[i]);
        return array;
    }
    static std::string Hex(QorvArray* array)
    {
        // An empty array has no element 0 whose address could be taken, so it is answered without
        // touching the elements.
        const int32_t length = qorv::codegen::ArrayLength(array);
        return length == 0
                   ? std::string()
                   : std::string(
                         BytesToHexText(&qorv::vm::Array::Element<uint8_t>(array, 0), length).c_str());
    }
    static QorvClass* ByteClass()
    {
        return qorv::vm::Class::FromName(qorv_defaults.corlib, "System", "Byte");
    }
};

TEST_F(GamePackages, DigestsAreThePublishedVectorsOfAbc)
{
    EXPECT_EQ(Hex(Skarrow_DigestUtil_Md5(Bytes("abc"), nullptr)), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Hex(Skarrow_DigestUtil_Sha1(Bytes("abc"), nullptr)),
              "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(Hex(Skarrow_DigestUtil_Sha256(Bytes("abc"), nullptr)),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // The text forms encode with UTF-8 when no encoding is given.
    EXPECT_EQ(Hex(Skarrow_DigestUtil_Sha256Text(Text("abc"), nullptr, nullptr)),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // The two bytes are the UTF-8 form of one accented letter. Plain abc has the same bytes in
    // many encodings and could not show which one is used.
    EXPECT_EQ(Hex(Skarrow_DigestUtil_Md5Text(Text("\xc3\xa9"), nullptr, nullptr)),
              Hex(Skarrow_DigestUtil_Md5(Bytes("\xc3\xa9"), nullptr)));
    EXPECT_EQ(Hex(Skarrow_DigestUtil_Sha1(Bytes(""), nullptr)), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    // A null input raises, in contrast to the array without elements, which has a digest of its
    // own.
    EXPECT_EQ(
        RaisedBy([] { Skarrow_DigestUtil_Sha1(nullptr, nullptr); }).rfind("System.ArgumentNullException", 0),
        0u);
    EXPECT_EQ(RaisedBy([] { Skarrow_DigestUtil_Sha256Text(nullptr, nullptr, nullptr); })
                  .rfind("System.ArgumentNullException", 0),
              0u);
}

TEST_F(GamePackages, PackagesRoundTripAndDamageRaisesTheStreamErrors)
{
    const std::string text(4000, 'z');
    QorvArray* package = Skarrow_CompressionUtil_Compress(Bytes(text), Text("words"), nullptr);
    // Ten of these bytes are the header for the tag words, so 4000 equal letters must shrink to
    // fewer than 90 bytes of body.
    EXPECT_LT(qorv::codegen::ArrayLength(package), 100);
    EXPECT_EQ(Hex(Skarrow_CompressionUtil_Decompress(package, Text("words"), nullptr)), Hex(Bytes(text)));
    EXPECT_EQ(Hex(Skarrow_CompressionUtil_Decompress(package, nullptr, nullptr)), Hex(Bytes(text)));
    EXPECT_EQ(Hex(Skarrow_CompressionUtil_Decompress(package, Text(""), nullptr)), Hex(Bytes(text)));
    // An empty array packs and unpacks.
    QorvArray* empty = Skarrow_CompressionUtil_Compress(Bytes(""), Text("none"), nullptr);
    EXPECT_EQ(qorv::codegen::ArrayLength(Skarrow_CompressionUtil_Decompress(empty, Text("none"), nullptr)),
              0);

    // The whole message is compared because it names the tag found in the package, not the one
    // asked for.
    EXPECT_EQ(RaisedBy([&] { Skarrow_CompressionUtil_Decompress(package, Text("levels"), nullptr); }),
              "System.InvalidOperationException: The package holds data of another kind: words");
    // A count of five with two bytes behind it: a header that ends too early surfaces as the end
    // of the stream.
    EXPECT_EQ(RaisedBy([&] { Skarrow_CompressionUtil_Decompress(Bytes("\x05wo"), nullptr, nullptr); })
                  .rfind("System.IO.EndOfStreamException", 0),
              0u);
    std::string oversized = "\x01q";
    // Little-endian for 2147483647, the largest int32. No body follows, so the refusal has to come
    // from the length itself.
    oversized += std::string("\xff\xff\xff\x7f", 4);
    EXPECT_EQ(RaisedBy([&] { Skarrow_CompressionUtil_Decompress(Bytes(oversized), nullptr, nullptr); })
                  .rfind("System.IO.InvalidDataException", 0),
              0u);
    EXPECT_EQ(RaisedBy([] { Skarrow_CompressionUtil_Compress(nullptr, nullptr, nullptr); })
                  .rfind("System.ArgumentNullException", 0),
              0u);

    // The capture begins after the calls that raise, so the single message counted below belongs
    // to LogError.
    LogCapture log;
    Skarrow_CompressionUtil_LogError(Text("table broken"), nullptr);
    ASSERT_EQ(log.Messages().size(), 1u);
    // Just the first line is compared, so text that follows the message on further lines does not
    // matter.
    EXPECT_EQ(FirstLine(log.Messages()[0].message), "[CompressionUtil] table broken");
    EXPECT_EQ(log.Messages()[0].type, kLogTypeError);
}
} // namespace
