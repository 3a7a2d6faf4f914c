#include <gtest/gtest.h>
#include <string>
#include "Runtime/Transform/Tests/TransformTestSupport.h"
#include "Runtime/Transform/TransformPath.h"

using namespace TransformTest;

namespace
{
// body -> arm -> (hand, sleeping*), a -> (), a -> b, "left leg" -> foot, hidden* -> x, "..x"
// holder -> Player (tagged); Player (root); ghost* (root). * inactive.
class TransformPaths : public TransformModelTest
{
protected:
    void SetUp() override
    {
        TransformModelTest::SetUp();
        body = &NewTransform("body");
        arm = &NewTransform("arm");
        hand = &NewTransform("hand");
        sleeping = &NewTransform("sleeping", false);
        firstA = &NewTransform("a");
        secondA = &NewTransform("a");
        b = &NewTransform("b");
        leg = &NewTransform("left leg");
        foot = &NewTransform("foot");
        hidden = &NewTransform("hidden", false);
        x = &NewTransform("x");
        dots = &NewTransform("..x");
        Attach(*body, *arm);
        Attach(*arm, *hand);
        Attach(*arm, *sleeping);
        Attach(*body, *firstA);
        Attach(*body, *secondA);
        Attach(*secondA, *b);
        Attach(*body, *leg);
        Attach(*leg, *foot);
        Attach(*body, *hidden);
        Attach(*hidden, *x);
        Attach(*body, *dots);
        AwakeTree(*body);

        holder = &NewTransform("holder");
        childPlayer = &NewTransform("Player");
        Attach(*holder, *childPlayer);
        AwakeTree(*holder);
        childPlayer->GetGameObject().SetTag(5);
        rootPlayer = &NewTransform("Player");
        AwakeTree(*rootPlayer);
        ghost = &NewTransform("ghost", false);
        AwakeTree(*ghost);
    }

public:
    Transform *body, *arm, *hand, *sleeping, *firstA, *secondA, *b, *leg, *foot, *hidden, *x, *dots;
    Transform *holder, *childPlayer, *rootPlayer, *ghost;
};

struct PathCase
{
    const char* path;
    bool activeOnly;
    Transform* TransformPaths::*expected; // null member: no match
};
} // namespace

TEST_F(TransformPaths, RelativeFromTheBody)
{
    using T = TransformPaths;
    const PathCase cases[] = {
        {"", false, &T::body},
        {"", true, &T::body},
        {"arm", false, &T::arm},
        {"arm/hand", false, &T::hand},
        {"arm/", false, &T::arm},           // trailing "/": the rest is empty
        {"a/b", false, &T::b},              // the second "a" has the "b"
        {"a", false, &T::firstA},           // first match in sibling order
        {"left leg/foot", false, &T::foot}, // names with spaces
        {"hidden", false, &T::hidden},
        {"hidden", true, nullptr}, // an inactive first-level child is skipped
        {"hidden/x", true, nullptr},
        {"hidden/x", false, &T::x},
        {"arm/sleeping", true, &T::sleeping}, // deeper inactive transforms are found
        {"..x", false, &T::dots},             // two dots and a letter: an ordinary name
        {"..", false, nullptr},               // above the root
        {"../arm", false, nullptr},
        {"arm/../arm/hand", false, &T::hand},
        {"arm//body", false, &T::body}, // an empty segment searches from the roots
        {"arm//hand", false, nullptr},
        {"Arm", false, nullptr}, // case-sensitive
        {"arm/nope", false, nullptr},
        {"arm/hand/", false, &T::hand},
        {"ar", false, nullptr},
        {"arm/handle", false, nullptr},
    };
    for (const PathCase& c : cases)
    {
        SCOPED_TRACE(std::string("\"") + c.path + "\" active only " + (c.activeOnly ? "yes" : "no"));
        Transform* expected = c.expected != nullptr ? this->*c.expected : nullptr;
        EXPECT_EQ(FindRelativeTransformWithPath(*body, c.path, c.activeOnly), expected);
    }
}

TEST_F(TransformPaths, ParentSteps)
{
    EXPECT_EQ(FindRelativeTransformWithPath(*hand, "..", false), arm);
    EXPECT_EQ(FindRelativeTransformWithPath(*hand, "../..", false), body);
    EXPECT_EQ(FindRelativeTransformWithPath(*hand, "../../left leg/foot", false), foot);
    EXPECT_EQ(FindRelativeTransformWithPath(*hand, "../", false), arm);
    EXPECT_EQ(FindRelativeTransformWithPath(*hand, "../../..", false), nullptr);
}

TEST_F(TransformPaths, Absolute)
{
    struct Case
    {
        const char* path;
        Transform* TransformPaths::*expected;
    };
    using T = TransformPaths;
    const Case cases[] = {
        {"/Player", &T::rootPlayer}, // roots only
        {"Player", &T::childPlayer}, // tagged objects first
        {"body/arm/hand", &T::hand},
        {"/body/arm/hand", &T::hand},
        {"body/arm/", &T::arm},
        {"body/", &T::body},
        {"body/hidden", nullptr},            // inactive below the first name
        {"body/arm/sleeping", &T::sleeping}, // but deeper ones are found
        {"hand", &T::hand},                  // any active game object, not only roots
        {"/hand", nullptr},
        {"ghost", nullptr}, // inactive game objects are not in the lists
        {"sleeping", nullptr},
        {"", nullptr},
        {"/", nullptr},
        {"bod", nullptr},
        {"left leg", &T::leg},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        Transform* expected = c.expected != nullptr ? this->*c.expected : nullptr;
        EXPECT_EQ(FindGameObjectByPath(c.path), expected);
    }
}

TEST_F(TransformPaths, PathsUpToAnAncestor)
{
    EXPECT_EQ(std::string(CalculateTransformPath(hand, body).c_str()), "arm/hand");
    EXPECT_EQ(std::string(CalculateTransformPath(body, body).c_str()), "");
    EXPECT_EQ(std::string(CalculateTransformPath(hand, nullptr).c_str()), "body/arm/hand");
    EXPECT_EQ(std::string(CalculateTransformPath(hand, foot).c_str()), "body/arm/hand")
        << "not an ancestor: the path starts at the root";
    EXPECT_EQ(std::string(CalculateTransformPath(foot, leg).c_str()), "foot");
    // Every path found from an ancestor leads back to the transform.
    for (Transform* t : {hand, b, foot, x, dots})
        EXPECT_EQ(FindRelativeTransformWithPath(*body, CalculateTransformPath(t, body).c_str(), false), t);
}

TEST_F(TransformPaths, DeeplyNestedSearchesGiveNullAndLeaveTheCounterBalanced)
{
    auto repeated = [](int times)
    {
        std::string path;
        for (int i = 0; i < times; ++i)
            path += "arm/../";
        return path + "arm";
    };
    // Each "arm/../" nests two searches.
    EXPECT_EQ(FindRelativeTransformWithPath(*body, repeated(999).c_str(), false), arm);
    EXPECT_EQ(FindRelativeTransformWithPath(*body, repeated(1000).c_str(), false), nullptr);
    EXPECT_EQ(FindRelativeTransformWithPath(*body, "arm/hand", false), hand) << "searches work afterwards";
}
