/*
 * Checks the LineParameters record: its defaults, its stored field order, and reading it back in
 * native and swapped byte order. Older records with two widths go through the converting reader,
 * which turns them into a multiplier, a width curve and a gradient. Other tests cover the curve's
 * evaluation caches after a read and the copy made when a record with several holders is to be
 * written. The last one fixes the byte layout of a curve without keys.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

#include "Runtime/Graphics/LineParameters.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Serialize/Serialize.h"
#include "TestSupport/TransferRoundTrip.h"

namespace
{
// The older layout of the record: two widths and two colours, version 1.
struct TwoWidthLine
{
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    ColorRGBA32 m_StartColor = ColorRGBA32(255, 255, 255, 255);
    ColorRGBA32 m_EndColor = ColorRGBA32(255, 255, 255, 255);

    // Carries the name of the current record, so the converting reader takes this layout as an
    // older form of LineParameters.
    static const char* GetTypeString() { return "LineParameters"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(startWidth, "startWidth");
        transfer.Transfer(endWidth, "endWidth");
        transfer.Transfer(m_StartColor, "m_StartColor");
        transfer.Transfer(m_EndColor, "m_EndColor");
    }
};

// Reads `stored` (written with its own layout) into a fresh record through the checked reader.
template <class Stored> void ReadThroughConvertingReader(Stored& stored, LineParameters& target)
{
    // The tree must describe the layout the bytes were written with, not that of the target, so it
    // is built from the same `stored` object.
    TypeTree tree(kMemTest);
    TransferTest::GenerateTypeTree(stored, tree);
    dynamic_array<uint8_t> bytes = TransferTest::WriteToBytes(stored);
    bool outOfBounds = false;
    const size_t end = TransferTest::ReadConvertingFromBytes(target, tree, bytes, 0, &outOfBounds);
    EXPECT_FALSE(outOfBounds);
    // Ending exactly at the last byte shows that the reader followed the stored layout to its end.
    EXPECT_EQ(end, bytes.size());
}
} // namespace

TEST(LineParameters, DefaultsAndTheStoredLayout)
{
    LineParameters line(kMemTest);
    EXPECT_EQ(line.memLabel, kMemTest);
    EXPECT_EQ(line.GetRefCount(), 1);
    EXPECT_EQ(line.widthMultiplier, 1.0f);
    // A single key with value 1 makes the default curve constant, so the line width equals the
    // multiplier.
    ASSERT_EQ(line.widthCurve.GetKeyCount(), 1);
    EXPECT_EQ(line.widthCurve.GetKey(0).time, 0.0f);
    EXPECT_EQ(line.widthCurve.GetKey(0).value, 1.0f);
    EXPECT_EQ(line.widthCurve.GetPreInfinity(), kCurveClamp);
    EXPECT_EQ(line.widthCurve.GetRotationOrder(), 4);
    EXPECT_EQ(line.colorGradient.GetKey(1), ColorRGBA32(255, 255, 255, 255));
    EXPECT_EQ(line.numCornerVertices + line.numCapVertices + line.alignment + line.textureMode, 0);

    TypeTree tree(kMemTest);
    TransferTest::GenerateTypeTree(line, tree);
    const TypeTreeIterator root = tree.Root();
    EXPECT_STREQ(root.Type(), "LineParameters");
    EXPECT_EQ(root.GetNode().m_Version, 2);
    struct Row
    {
        const char* name;
        const char* type;
        int32_t size;
    };
    // The fields in stream order. A size of -1 marks a type without a fixed size, as the curve
    // contains a list of keys.
    const Row rows[] = {{"widthMultiplier", "float", 4},   {"widthCurve", "AnimationCurve", -1},
                        {"colorGradient", "Gradient", 70}, {"numCornerVertices", "int", 4},
                        {"numCapVertices", "int", 4},      {"alignment", "int", 4},
                        {"textureMode", "int", 4}};
    TypeTreeIterator field = root.Children();
    for (const Row& row : rows)
    {
        // Stops the test when fields run out, before the ended iterator is used to read a name.
        ASSERT_TRUE(field) << row.name;
        EXPECT_STREQ(field.Name(), row.name);
        EXPECT_STREQ(field.Type(), row.type) << row.name;
        EXPECT_EQ(field.GetNode().m_ByteSize, row.size) << row.name;
        field = field.Next();
    }
    // No field may follow the last row, so adding one to the record means extending the table.
    EXPECT_FALSE(field);
}

TEST(LineParameters, WrittenRecordsReadBack)
{
    LineParameters line(kMemTest);
    // The values from here on differ from the defaults, so a field that is skipped on reading
    // shows up in the copy.
    line.widthMultiplier = 3.5f;
    line.widthCurve.AddKey(Keyframe(1.0f, 0.25f, 0.0f, 0.0f));
    const GradientColorKey keys[] = {{ColorRGBAf(1, 0, 0, 1), 0.0f}, {ColorRGBAf(0, 0, 1, 1), 1.0f}};
    line.colorGradient.SetColorKeys(keys, 2);
    line.numCornerVertices = 3;
    line.numCapVertices = 5;
    line.alignment = 1;
    line.textureMode = kLineTextureTile;

    dynamic_array<uint8_t> bytes = TransferTest::WriteToBytes(line);
    // The first pass reads the bytes as written. The second reverses them with the help of the
    // type tree and asks the reader to swap them back.
    for (bool swapped : {false, true})
    {
        dynamic_array<uint8_t> stream = bytes;
        if (swapped)
        {
            TypeTree tree(kMemTest);
            TransferTest::GenerateTypeTree(line, tree);
            std::string error;
            ASSERT_TRUE(TransferTest::SwapStreamByTypeTree(tree, bytes, stream, error)) << error;
        }
        LineParameters copy(kMemTest);
        bool outOfBounds = false;
        EXPECT_EQ(TransferTest::ReadFromBytes(copy, stream, swapped, &outOfBounds), stream.size());
        EXPECT_FALSE(outOfBounds);
        EXPECT_EQ(copy.widthMultiplier, 3.5f);
        ASSERT_EQ(copy.widthCurve.GetKeyCount(), 2);
        EXPECT_EQ(copy.widthCurve.GetKey(1).value, 0.25f);
        // Colour words keep their bytes in stream order in either byte order, so the tree walk's
        // reversal of every 4-byte leaf does not model them; they are compared in native order.
        if (!swapped)
        {
            EXPECT_EQ(copy.colorGradient.GetKey(0), line.colorGradient.GetKey(0));
            EXPECT_EQ(copy.colorGradient.GetKey(1), line.colorGradient.GetKey(1));
        }
        // The key was set at time 1.0, which the gradient holds as the 16-bit value 65535.
        EXPECT_EQ(copy.colorGradient.GetColorTime(1), 65535);
        EXPECT_EQ(copy.numCornerVertices, 3);
        EXPECT_EQ(copy.numCapVertices, 5);
        EXPECT_EQ(copy.alignment, 1);
        EXPECT_EQ(copy.textureMode, kLineTextureTile);
    }
}

// A curve that was evaluated before a read keeps no memo of its old keys: both caches read back
// invalid (time +infinity).
TEST(LineParameters, AReadLeavesBothCurveCachesInvalid)
{
    LineParameters written(kMemTest);
    written.widthCurve.AddKey(Keyframe(1.0f, 0.25f, 0.0f, 0.0f));
    const dynamic_array<uint8_t> bytes = TransferTest::WriteToBytes(written);

    LineParameters target(kMemTest);
    // Gives the target other keys than the written curve, so an old cached result would belong to
    // the wrong curve.
    target.widthCurve.AddKey(Keyframe(0.5f, 2.0f, 0.0f, 0.0f));
    // The two calls fill separate caches, so both are needed to give the read something to
    // invalidate.
    target.widthCurve.Evaluate(0.25f);
    target.widthCurve.EvaluateClamp(0.25f);
    // Checks that the cache was really filled; otherwise the comparisons after the read would pass
    // without showing anything.
    ASSERT_NE(target.widthCurve.GetEvaluateCache().time, std::numeric_limits<float>::infinity());
    bool outOfBounds = false;
    EXPECT_EQ(TransferTest::ReadFromBytes(target, bytes, false, &outOfBounds), bytes.size());
    EXPECT_EQ(target.widthCurve.GetEvaluateCache().time, std::numeric_limits<float>::infinity());
    EXPECT_EQ(target.widthCurve.GetClampCache().time, std::numeric_limits<float>::infinity());
    // Comes after the cache checks because evaluating fills the cache again.
    EXPECT_EQ(target.widthCurve.Evaluate(0.0f), written.widthCurve.Evaluate(0.0f));
}

TEST(LineParameters, TheTwoWidthLayoutConverts)
{
    // The multiplier is the larger of the two widths, but at least 1, and each key is its width
    // divided by the multiplier. For 0.5 and 4 that gives the multiplier 4 and the keys 0.5 / 4 =
    // 0.125 and 4 / 4 = 1.
    struct Case
    {
        float startWidth, endWidth;
        float multiplier, startKey, endKey;
    };
    const Case cases[] = {
        {2.0f, 0.5f, 2.0f, 1.0f, 0.25f}, // the larger width above 1 becomes the multiplier
        {0.5f, 0.2f, 1.0f, 0.5f, 0.2f},  // widths up to 1 keep the multiplier 1
        {0.5f, 4.0f, 4.0f, 0.125f, 1.0f},      {3.0f, 3.0f, 3.0f, 1.0f, 1.0f},
        {3.0f, 1.0f, 3.0f, 1.0f, 1.0f / 3.0f},
    };
    for (const Case& c : cases)
    {
        TwoWidthLine old;
        old.startWidth = c.startWidth;
        old.endWidth = c.endWidth;
        old.m_StartColor = ColorRGBA32(255, 0, 0, 255);
        // An alpha other than that of the start color, so the alpha keys are checked along with
        // the color keys.
        old.m_EndColor = ColorRGBA32(0, 0, 255, 51);
        LineParameters line(kMemTest);
        ReadThroughConvertingReader(old, line);
        EXPECT_FLOAT_EQ(line.widthMultiplier, c.multiplier) << c.startWidth << " " << c.endWidth;
        ASSERT_EQ(line.widthCurve.GetKeyCount(), 2);
        EXPECT_EQ(line.widthCurve.GetKey(0).time, 0.0f);
        EXPECT_FLOAT_EQ(line.widthCurve.GetKey(0).value, c.startKey);
        EXPECT_EQ(line.widthCurve.GetKey(1).time, 1.0f);
        EXPECT_FLOAT_EQ(line.widthCurve.GetKey(1).value, c.endKey);
        // The converted key has a flat tangent and not the slope of a straight line between the
        // two widths.
        EXPECT_EQ(line.widthCurve.GetKey(1).inSlope, 0.0f);

        const Gradient& g = line.colorGradient;
        ASSERT_EQ(g.GetNumColorKeys(), 2);
        ASSERT_EQ(g.GetNumAlphaKeys(), 2);
        EXPECT_EQ(g.GetKey(0), ColorRGBA32(255, 0, 0, 255));
        EXPECT_EQ(g.GetKey(1), ColorRGBA32(0, 0, 255, 51));
        EXPECT_EQ(g.GetColorTime(1), 65535);
        EXPECT_EQ(g.GetAlphaTime(1), 65535);
    }
}

TEST(LineParameters, CurrentDataIsNotConverted)
{
    // A version 2 record read through the checked reader keeps its own widths and curve.
    LineParameters stored(kMemTest);
    // Below 1 on purpose: the conversion of old records gives no multiplier under 1 and a curve
    // with two keys, so 0.5 and a single key show that it did not run.
    stored.widthMultiplier = 0.5f;
    LineParameters line(kMemTest);
    ReadThroughConvertingReader(stored, line);
    EXPECT_EQ(line.widthMultiplier, 0.5f);
    ASSERT_EQ(line.widthCurve.GetKeyCount(), 1);
    EXPECT_EQ(line.widthCurve.GetKey(0).value, 1.0f);
}

TEST(LineParameters, MakingASharedRecordUniqueLeavesTheOtherHolderAlone)
{
    LineParameters* mine = SK_NEW(LineParameters, kMemTest)(kMemTest);
    LineParameters* other = mine;
    // Brings the count to 2, one for each pointer, which is what makes the next call copy.
    other->AddRef();
    // Takes the pointer by reference: `mine` is redirected to the copy and its reference to the
    // old record is dropped, which leaves `other` as the sole holder.
    LineParameters* writable = MakeLineParametersUnique(mine);
    ASSERT_NE(writable, other);
    EXPECT_EQ(writable, mine);
    EXPECT_EQ(writable->GetRefCount(), 1);
    EXPECT_EQ(other->GetRefCount(), 1);
    writable->widthMultiplier = 7.0f;
    EXPECT_EQ(other->widthMultiplier, 1.0f);
    // An unshared record is written in place.
    EXPECT_EQ(MakeLineParametersUnique(mine), writable);
    // The pointers now refer to two records with one reference each, so both have to be released,
    // with the label they were allocated with.
    ThreadSharedObject::Release(mine, kMemTest);
    ThreadSharedObject::Release(other, kMemTest);
}

TEST(LineParameters, ACurveWithoutKeysIsCountAndThreeIntegers)
{
    AnimationCurve curve;
    const dynamic_array<uint8_t> bytes = TransferTest::WriteToBytes(curve);
    // Four words of 4 bytes: a key count of 0, the two infinity modes and the rotation order.
    ASSERT_EQ(16u, bytes.size());
    int32_t words[4];
    // Copies the bytes out because the buffer holds uint8_t, and reading it through an int32_t
    // pointer would break the aliasing rules.
    std::memcpy(words, bytes.data(), sizeof(words));
    EXPECT_EQ(0, words[0]);
    EXPECT_EQ(int32_t(curve.GetPreInfinity()), words[1]);
    EXPECT_EQ(int32_t(curve.GetPostInfinity()), words[2]);
    EXPECT_EQ(curve.GetRotationOrder(), words[3]);
}
