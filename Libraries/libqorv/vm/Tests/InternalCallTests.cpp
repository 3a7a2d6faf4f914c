// The internal-call registry: whole names first, then the name before its parameter list;
// byte-wise, case-sensitive keys; a later registration replaces an earlier one.
#include <gtest/gtest.h>
#include <string>
#include "Libraries/libqorv/vm/InternalCalls.h"

namespace qorv::vm::test
{

namespace
{

void FunctionA() {}
void FunctionB() {}
void FunctionC() {}

const void* A = reinterpret_cast<const void*>(&FunctionA);
const void* B = reinterpret_cast<const void*>(&FunctionB);
const void* C = reinterpret_cast<const void*>(&FunctionC);

TEST(InternalCallTest, LookupsFollowTheRegisteredForm)
{
    // Names unique to this test: the registry lives for the whole process.
    InternalCalls::Add("Lookup.Transform::INTERNAL_get_position", A);
    InternalCalls::Add("Lookup.Transform::Rotate(System.Single)", B);
    InternalCalls::Add("Lookup.Transform::Rotate", C);

    const struct
    {
        const char* name;
        const void* expected;
    } cases[] = {
        // Registered without parameters: found bare and with any parameter list.
        {"Lookup.Transform::INTERNAL_get_position", A},
        {"Lookup.Transform::INTERNAL_get_position(Lookup.Vector3&)", A},
        {"Lookup.Transform::INTERNAL_get_position()", A},
        // The exact parameter list wins over the bare name.
        {"Lookup.Transform::Rotate(System.Single)", B},
        {"Lookup.Transform::Rotate(System.Double)", C},
        {"Lookup.Transform::Rotate", C},
        // Case-sensitive, no partial matches, only the first "(" splits.
        {"lookup.transform::INTERNAL_get_position", nullptr},
        {"Lookup.Transform::INTERNAL_get_positio", nullptr},
        {"Lookup.Transform::INTERNAL_get_position2", nullptr},
        {"Lookup.Transform::Other(Lookup.Transform::Rotate(", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InternalCalls::Resolve(c.name), c.expected) << c.name;
}

TEST(InternalCallTest, ARegistrationWithParametersAnswersOnlyThatList)
{
    InternalCalls::Add("Exact.Screen::SetResolution(System.Int32,System.Int32)", A);
    EXPECT_EQ(InternalCalls::Resolve("Exact.Screen::SetResolution(System.Int32,System.Int32)"), A);
    EXPECT_EQ(InternalCalls::Resolve("Exact.Screen::SetResolution(System.Int32)"), nullptr);
    EXPECT_EQ(InternalCalls::Resolve("Exact.Screen::SetResolution"), nullptr);
}

TEST(InternalCallTest, TheLaterRegistrationOfANameWins)
{
    InternalCalls::Add("Twice.Time::get_deltaTime", A);
    const size_t registered = InternalCalls::GetCount();
    InternalCalls::Add("Twice.Time::get_deltaTime", B);
    EXPECT_EQ(InternalCalls::Resolve("Twice.Time::get_deltaTime()"), B);
    EXPECT_EQ(InternalCalls::GetCount(), registered) << "a name registered again takes no second entry";
}

} // namespace

} // namespace qorv::vm::test
