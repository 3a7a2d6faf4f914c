// The internal-call registry: whole names first, then the name before its parameter list;
// byte-wise, case-sensitive keys; a later registration replaces an earlier one and empties the
// slots wrappers filled.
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

// A wrapper's slot as the converted code keeps it.
using Function = void (*)();
void ClearSlot(void* slot)
{
    *static_cast<Function*>(slot) = nullptr;
}

TEST(InternalCallTest, ARegistrationEmptiesTheSlotsWrappersFilled)
{
    InternalCalls::Add("Slots.Camera::Render", A);
    Function slot =
        reinterpret_cast<Function>(const_cast<void*>(InternalCalls::Resolve("Slots.Camera::Render")));
    InternalCalls::RememberResolved(&slot, &ClearSlot, InternalCalls::GetGeneration());
    EXPECT_EQ(reinterpret_cast<const void*>(slot), A) << "kept while nothing is registered";
    InternalCalls::Add("Slots.Camera::Render", B);
    EXPECT_EQ(slot, nullptr) << "emptied: the next call resolves the new body";
    InternalCalls::Add("Slots.Camera::Render", C);
    EXPECT_EQ(slot, nullptr) << "a slot is remembered once per filling";
}

TEST(InternalCallTest, ASlotFilledFromALookupOlderThanTheLastRegistrationIsEmptiedAtOnce)
{
    // The lookup starts, a registration comes before the wrapper remembers its slot.
    InternalCalls::Add("Race.Camera::Render", A);
    const uint64_t generation = InternalCalls::GetGeneration();
    Function slot =
        reinterpret_cast<Function>(const_cast<void*>(InternalCalls::Resolve("Race.Camera::Render")));
    InternalCalls::Add("Race.Camera::Render", B);
    InternalCalls::RememberResolved(&slot, &ClearSlot, generation);
    EXPECT_EQ(slot, nullptr) << "the stale answer is not kept";
}

} // namespace

} // namespace qorv::vm::test
