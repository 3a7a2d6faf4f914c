/*
 * Checks the name tables of the animator: values numbered in one flat list and found by the CRC32
 * of their name, the sections that human names are put together from, and the display lists of
 * muscles and bones. The display lists exist between BuildHumanTraitNameLists and
 * FreeHumanTraitNameLists.
 */
#include <gtest/gtest.h>
#include <string>
#include "Runtime/Animation/Runtime/AnimatorValueNames.h"
#include "Runtime/Utilities/CRC32.h"

using namespace motrix;

TEST(AnimatorValueNames, IndicesOfValueNames)
{
    BuildAnimatorValueNames();
    struct Case
    {
        const char* name;
        int32_t index;
    };
    // Muscles begin at 42, so muscle 51 is value 42 + 51 = 93. A hand has 20 finger values, 94 to
    // 113 on the left and 114 to 133 on the right, and seven bones with three axes fill 134 to
    // 154.
    const Case cases[] = {
        {"MotionT.x", 0},
        {"RootT.y", 8},
        {"RootQ.w", 13},
        {"LeftFootT.x", 14},
        {"RightHandQ.w", 41},
        {"Spine Front-Back", 42},
        {"Jaw Close", 58},
        {"Right Hand In-Out", 93},
        {"LeftHand.Thumb.1 Stretched", 94},
        {"LeftHand.Thumb.Spread", 95},
        {"LeftHand.Little.3 Stretched", 113},
        {"RightHand.Thumb.1 Stretched", 114},
        {"SpineTDOF.x", 134},
        {"RightShoulderTDOF.z", 154},
        // A bone name is no value.
        {"Hips", -1},
        {"", -1},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(FindAnimatorValueIndex(ComputeCRC32(c.name)), c.index) << c.name;
        // Cast to uint32_t, -1 would be 4294967295, so just a found index is turned back into a
        // name.
        if (c.index >= 0)
        {
            EXPECT_STREQ(GetAnimatorValueName(uint32_t(c.index)), c.name);
        }
    }
    // Every name finds its own index: no two names share an id.
    for (uint32_t i = 0; i < kAnimatorValueCount; ++i)
        EXPECT_EQ(FindAnimatorValueIndex(ComputeCRC32(GetAnimatorValueName(i))), int32_t(i)) << i;
}

TEST(AnimatorValueNames, HumanNameSectionsAndTranslationBones)
{
    EXPECT_STREQ(GetFingerName(4), "Little");
    EXPECT_STREQ(GetPhalanxName(1), "Intermediate");
    EXPECT_STREQ(GetFingerDoFName(1), "Spread");
    EXPECT_STREQ(GetBoneName(23), "Jaw");
    EXPECT_STREQ(GetMuscleName(51), "Right Hand In-Out");
    EXPECT_EQ(GetTranslationDoFBone(0), 7);
    EXPECT_EQ(GetTranslationDoFBone(3), 1);
    EXPECT_EQ(GetTranslationDoFBone(6), 12);
    // Entries 0 to 6 name a bone; past them, up to the largest uint32_t, the answer is -1.
    EXPECT_EQ(GetTranslationDoFBone(7), -1);
    EXPECT_EQ(GetTranslationDoFBone(0xFFFFFFFFu), -1);
    EngineString name;
    // Finger values of a hand run from 0 to 19, so 20 yields the side alone. Finger bone 14 = 4 *
    // 3 + 2 is the third phalanx of finger 4.
    MakeFingerMuscleName(name, 20, true);
    EXPECT_STREQ(name.c_str(), "Left ");
    MakeFingerBoneName(name, 14, false);
    EXPECT_STREQ(name.c_str(), "Right Little Distal");
}

TEST(AnimatorValueNames, DisplayListsOfMusclesAndBones)
{
    BuildHumanTraitNameLists();
    const dynamic_array<EngineString>* muscles = GetHumanMuscleDisplayNames();
    const dynamic_array<EngineString>* bones = GetHumanBoneDisplayNames();
    ASSERT_NE(muscles, nullptr);
    ASSERT_NE(bones, nullptr);
    // 52 + 2 * 20 = 92 muscles and 24 + 2 * 15 = 54 bones, the left hand before the right.
    ASSERT_EQ(muscles->size(), 92u);
    ASSERT_EQ(bones->size(), 54u);
    struct Case
    {
        const dynamic_array<EngineString>* list;
        size_t index;
        const char* name;
    };
    const Case cases[] = {
        {muscles, 0, "Spine Front-Back"},          {muscles, 52, "Left Thumb 1 Stretched"},
        {muscles, 53, "Left Thumb Spread"},        {muscles, 72, "Right Thumb 1 Stretched"},
        {muscles, 91, "Right Little 3 Stretched"}, {bones, 23, "Jaw"},
        {bones, 24, "Left Thumb Proximal"},        {bones, 53, "Right Little Distal"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ((*c.list)[c.index].c_str(), c.name) << c.index;
    // The getters return null from here on, so muscles and bones must not be used below.
    FreeHumanTraitNameLists();
    EXPECT_EQ(GetHumanMuscleDisplayNames(), nullptr);
    EXPECT_EQ(GetHumanBoneDisplayNames(), nullptr);
}
