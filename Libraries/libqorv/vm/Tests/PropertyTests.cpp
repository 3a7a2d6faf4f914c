// Index signatures of properties: the getter's parameters, or the setter's without its value.
#include <gtest/gtest.h>
#include <vector>
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Property.h"
#include "Libraries/libqorv/vm/Tests/RuntimeProgram.h"

namespace qorv::vm::test
{

namespace
{

// A property whose accessor takes the given parameter types.
struct PropertyRecord
{
    std::vector<QorvParameter> parameters;
    QorvMethod accessor = {};
    QorvProperty property = {};

    // The record points into itself: the property at its accessor, the accessor at the vector's
    // storage. A copy would still point at the original's accessor, so records are built in place
    // in the table.
    PropertyRecord(std::vector<const QorvType*> types, bool setter)
    {
        for (const QorvType* type : types)
            parameters.push_back({"p", int32_t(parameters.size()), 0, 0, type});
        // Taken after the loop, since push_back may move the storage.
        accessor.parameters = parameters.data();
        accessor.parameterCount = static_cast<uint8_t>(parameters.size());
        (setter ? property.setMethod : property.getMethod) = &accessor;
    }
};

using PropertyTest = StartedRuntimeTest;

TEST_F(PropertyTest, IndexSignaturesCompareCountsByReferenceBitsAndClasses)
{
    const QorvType* i4 = qorv_defaults.int32Class->byValueType;
    const QorvType* i4Ref = qorv_defaults.int32Class->thisType;
    const QorvType* text = qorv_defaults.stringClass->byValueType;
    const QorvType* value = qorv_defaults.doubleClass->byValueType;

    // A setter's last parameter is dropped before comparing. Getter (i4) against setter (i4,
    // value) is one index each, so they match; setter (value) has none left and matches a plain
    // getter. Setter (i4) also has none, so it differs from getter (i4).
    const struct
    {
        PropertyRecord a, b;
        bool same;
        const char* what;
    } cases[] = {
        {{{}, false}, {{}, false}, true, "two plain getters"},
        {{{i4}, false}, {{i4}, false}, true, "one int index each"},
        {{{i4}, false}, {{i4, value}, true}, true, "a setter's value is not an index"},
        {{{i4, value}, true}, {{i4, value}, true}, true, "two setters"},
        {{{value}, true}, {{}, false}, true, "a plain setter and a plain getter"},
        {{{i4}, false}, {{text}, false}, false, "different classes"},
        {{{i4}, false}, {{i4Ref}, false}, false, "by reference against by value"},
        {{{i4}, false}, {{i4, i4}, false}, false, "different counts"},
        {{{i4}, false}, {{i4}, true}, false, "a setter without index against an indexer"},
    };
    for (const auto& c : cases)
    {
        // Each pair is compared in both orders, because the answer must not depend on which
        // property comes first or which of them has the setter.
        EXPECT_EQ(Property::HasSameIndexSignature(&c.a.property, &c.b.property), c.same) << c.what;
        EXPECT_EQ(Property::HasSameIndexSignature(&c.b.property, &c.a.property), c.same)
            << c.what << " (reversed)";
    }
}

} // namespace

} // namespace qorv::vm::test
