/*
 * Checks growth, external buffers, copies, moves, refusals and self-referring edits of
 * dynamic_array through its public interface. Fill builds arrays holding 0, 1, 2 and so on, and
 * Values turns an array into a std::vector<int>, so one comparison covers both size and order.
 * Tracked plays the element that owns memory, and its live count has to return to zero once the
 * arrays holding it are emptied or destroyed. The typed tests at the end run the same edits on int
 * and on Tracked, with a std::vector as the model.
 */
#include <gtest/gtest.h>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>
#include "Runtime/Memory/DynamicArray.h"
#include "TestSupport/LogCapture.h"

namespace
{
// A non-trivial element that owns a heap value: double destruction or use after destruction shows
// up as a double free or a sanitizer report, and the live count catches leaked or lost elements.
struct Tracked
{
    // Counts objects, not heap values: a moved-from Tracked has a null value but still counts
    // until its destructor runs.
    static int s_Live;
    int* value;

    Tracked(int v = 0) : value(new int(v)) { ++s_Live; }
    Tracked(const Tracked& other) : value(new int(*other.value)) { ++s_Live; }
    Tracked(Tracked&& other) noexcept : value(other.value)
    {
        other.value = nullptr;
        ++s_Live;
    }
    Tracked& operator=(const Tracked& other)
    {
        if (this != &other)
        {
            delete value;
            value = new int(*other.value);
        }
        return *this;
    }
    Tracked& operator=(Tracked&& other) noexcept
    {
        // The old value goes to the source, whose destructor frees it; no object is created or
        // destroyed, so s_Live stays put.
        std::swap(value, other.value);
        return *this;
    }
    ~Tracked()
    {
        delete value;
        --s_Live;
    }
    // Moved-from elements read as -1, a value the tests never store in a Tracked, so a lost
    // element shows in a comparison.
    int Get() const { return value != nullptr ? *value : -1; }
};
int Tracked::s_Live = 0;

int ValueOf(int v)
{
    return v;
}
int ValueOf(const Tracked& t)
{
    return t.Get();
}

template <class T> std::vector<int> Values(const dynamic_array<T>& array)
{
    std::vector<int> values;
    for (const T& element : array)
        values.push_back(ValueOf(element));
    return values;
}

// Elements 0..n-1.
template <class T> void Fill(dynamic_array<T>& array, int n)
{
    for (int i = 0; i < n; ++i)
        array.push_back(T(i));
}
} // namespace

TEST(DynamicArray, PushBackGrowsByDoubling)
{
    dynamic_array<int> array(kMemTest);
    std::vector<size_t> capacities;
    for (int i = 0; i < 5; ++i)
    {
        array.push_back(i);
        capacities.push_back(array.capacity());
    }
    // The fourth push fits in the block of 4; the fifth finds it full and doubles it to 8.
    EXPECT_EQ(capacities, (std::vector<size_t>{1, 2, 4, 4, 8}));
    EXPECT_EQ(Values(array), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(array.get_memory_label(), kMemTest);
}

TEST(DynamicArray, GrowingPastExternalMemoryCopiesAndNeverTouchesIt)
{
    // A stack buffer: freeing or resizing it would be refused with a logged error (or abort).
    LogCapture log;
    int external[10];
    for (int i = 0; i < 10; ++i)
        external[i] = i;
    {
        dynamic_array<int> array(kMemTest);
        ASSERT_TRUE(array.assign_external(external, external + 10));
        EXPECT_EQ(array.data(), external);
        EXPECT_FALSE(array.owns_data());
        EXPECT_EQ(array.size(), 10u);
        EXPECT_EQ(array.capacity(), 10u);

        array.push_back(10);
        EXPECT_NE(array.data(), external);
        EXPECT_TRUE(array.owns_data());
        EXPECT_EQ(array.capacity(), 20u);
        EXPECT_EQ(Values(array), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

        array[0] = 100; // the owned copy, not the external block
    }
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(external[i], i);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.Messages().empty()) << log.Messages().front().message;
}

TEST(DynamicArray, ExternalMemoryIsUsedInPlaceAndNeverFreed)
{
    LogCapture log;
    int external[8] = {};
    {
        dynamic_array<int> array(kMemTest);
        // Size 0 with capacity 8: the eight pushes below fit exactly and write straight into the
        // buffer.
        ASSERT_TRUE(array.assign_external(external, 0, 8));
        for (int i = 0; i < 8; ++i)
            array.push_back(i + 1);
        EXPECT_EQ(array.data(), external);
        EXPECT_EQ(external[7], 8);
        array.shrink_to_fit(); // not owned: stays as it is
        EXPECT_EQ(array.data(), external);
    }
    {
        dynamic_array<int> array(kMemTest);
        ASSERT_TRUE(array.assign_external(external, external + 8));
        // Dropping an external block only forgets the pointer; external[0] still holds the 1
        // written in the first scope.
        array.clear_dealloc();
        EXPECT_EQ(array.data(), nullptr);
        EXPECT_EQ(array.capacity(), 0u);
    }
    EXPECT_EQ(external[0], 1);
    EXPECT_TRUE(log.Messages().empty()) << log.Messages().front().message;
}

TEST(DynamicArray, CopiesKeepTheLabelAndOwnTheirStorage)
{
    int external[3] = {7, 8, 9};
    dynamic_array<int> wrapped(kMemTest);
    wrapped.assign_external(external, external + 3);
    dynamic_array<int> owned(kMemAudio);
    Fill(owned, 5);

    for (dynamic_array<int>* source : {&wrapped, &owned})
    {
        dynamic_array<int> copy(*source);
        EXPECT_EQ(copy.get_memory_label(), source->get_memory_label());
        EXPECT_TRUE(copy.owns_data());
        EXPECT_NE(copy.data(), source->data());
        // Copies are sized to the elements, not to the source's capacity: owned holds 5 in a block
        // of 8 and its copy gets 5.
        EXPECT_EQ(copy.capacity(), source->size());
        EXPECT_EQ(Values(copy), Values(*source));
        copy[0] = -1;
        EXPECT_NE((*source)[0], -1);
    }

    // Assignment copies into the destination's storage under the destination's label.
    dynamic_array<int> destination(kMemPhysics);
    destination = owned;
    EXPECT_EQ(destination.get_memory_label(), kMemPhysics);
    EXPECT_NE(destination.data(), owned.data());
    EXPECT_EQ(Values(destination), Values(owned));
    destination = destination;
    EXPECT_EQ(Values(destination), Values(owned));
}

TEST(DynamicArray, MoveAssignmentAdoptsOnlyStorageOfItsOwnLabel)
{
    dynamic_array<Tracked> sameLabel(kMemTest);
    Fill(sameLabel, 3);
    const Tracked* block = sameLabel.data();
    dynamic_array<Tracked> destination(kMemTest);
    // Gives the destination an element of its own, which the move must destroy; a leaked one would
    // show in s_Live at the end.
    Fill(destination, 1);
    destination = std::move(sameLabel);
    EXPECT_EQ(destination.data(), block);
    EXPECT_TRUE(sameLabel.empty());

    // A temporary-label block must not be adopted by a longer-lived array.
    dynamic_array<Tracked> temporary(kMemTempAlloc);
    Fill(temporary, 4);
    block = temporary.data();
    // The labels differ, so the four elements move into storage under kMemTest and the destination
    // keeps its label.
    destination = std::move(temporary);
    EXPECT_NE(destination.data(), block);
    EXPECT_EQ(destination.get_memory_label(), kMemTest);
    EXPECT_EQ(Values(destination), (std::vector<int>{0, 1, 2, 3}));

    dynamic_array<Tracked> constructed(std::move(destination));
    EXPECT_EQ(constructed.get_memory_label(), kMemTest);
    EXPECT_EQ(constructed.size(), 4u);
    EXPECT_TRUE(destination.empty());
    // The arrays are still in scope, so those that may hold elements are emptied before the live
    // count is read; moved-from elements would count too.
    constructed.clear_dealloc();
    temporary.clear_dealloc();
    EXPECT_EQ(Tracked::s_Live, 0);
}

TEST(DynamicArray, ResizeGrowsExactlyOrByDoubling)
{
    struct Case
    {
        int initial; // elements pushed first (capacity 1, 2, 4, ...)
        size_t newSize;
        bool exact;
        size_t capacity;
    };
    // Growing from 2 to 3 doubles to 4 unless exact is set, which gives 3. For 9, doubling to 4 is
    // not enough, so the capacity becomes 9. Shrinking from 4 to 2 keeps the block.
    const Case cases[] = {
        {2, 3, false, 4}, {2, 3, true, 3}, {2, 9, false, 9}, {4, 2, false, 4}, {0, 5, false, 5},
    };
    for (const Case& c : cases)
    {
        dynamic_array<int> array(kMemTest);
        Fill(array, c.initial);
        ASSERT_TRUE(array.resize_uninitialized(c.newSize, c.exact));
        EXPECT_EQ(array.size(), c.newSize);
        EXPECT_EQ(array.capacity(), c.capacity) << c.initial << " -> " << c.newSize << " exact " << c.exact;
    }

    dynamic_array<int> array(kMemTest);
    Fill(array, 2);
    ASSERT_TRUE(array.resize_initialized(5, 7));
    EXPECT_EQ(array.capacity(), 5u);
    EXPECT_EQ(Values(array), (std::vector<int>{0, 1, 7, 7, 7}));
    ASSERT_TRUE(array.resize(6));
    EXPECT_EQ(array.back(), 0);
}

TEST(DynamicArray, RefusesCountsBeyondTheLimitAndStaysUnchanged)
{
    LogCapture log;
    // One past the limit of 2147483647 elements. The SIZE_MAX requests below would also wrap if
    // multiplied by the element size.
    const size_t tooMany = dynamic_array<int>::kMaxSize + 1;
    dynamic_array<int> array(kMemTest);
    Fill(array, 3);
    const int* block = array.data();

    EXPECT_FALSE(array.reserve(tooMany));
    EXPECT_FALSE(array.resize_uninitialized(tooMany));
    EXPECT_FALSE(array.resize_initialized(SIZE_MAX, 1));
    EXPECT_FALSE(array.resize(SIZE_MAX));
    int one = 1;
    EXPECT_FALSE(array.assign_external(&one, 0, tooMany));
    EXPECT_EQ(array.data(), block);
    EXPECT_EQ(Values(array), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(log.Count(kLogTypeError), 5u);
    EXPECT_TRUE(log.Contains("dynamic_array cannot hold 2147483648 elements"));
}

TEST(DynamicArray, GrowingAFullArrayThrowsWithoutWrapping)
{
    // size = capacity = 2^31 - 1 over a one-byte buffer: growth must be refused before any
    // element or byte count is computed or any memory touched.
    LogCapture log;
    char external[1] = {'x'};
    dynamic_array<char> array(kMemTest);
    // The array claims 2147483647 elements over one real byte, so any read, copy or fill past the
    // first would leave the buffer.
    ASSERT_TRUE(
        array.assign_external(external, dynamic_array<char>::kMaxSize, dynamic_array<char>::kMaxSize));

    EXPECT_THROW(array.push_back('y'), std::length_error);
    EXPECT_THROW(array.emplace_back('y'), std::length_error);
    EXPECT_THROW(array.insert(array.begin(), 2, 'y'), std::length_error);
    EXPECT_EQ(array.size(), dynamic_array<char>::kMaxSize);
    EXPECT_EQ(array.data(), external);
    EXPECT_FALSE(array.owns_data());
    EXPECT_TRUE(array.reserve(dynamic_array<char>::kMaxSize));
    EXPECT_EQ(log.Count(kLogTypeError), 3u);
}

TEST(DynamicArray, ShrinkToFitAndSwap)
{
    dynamic_array<int> array(kMemTest);
    Fill(array, 5);
    ASSERT_EQ(array.capacity(), 8u);
    ASSERT_TRUE(array.shrink_to_fit());
    EXPECT_EQ(array.capacity(), 5u);
    EXPECT_EQ(Values(array), (std::vector<int>{0, 1, 2, 3, 4}));

    dynamic_array<int> other(kMemAudio);
    other.push_back(42);
    // Labels travel with the storage, so each block is still released under the label it was
    // allocated with.
    array.swap(other);
    EXPECT_EQ(array.get_memory_label(), kMemAudio);
    EXPECT_EQ(other.get_memory_label(), kMemTest);
    EXPECT_EQ(Values(array), (std::vector<int>{42}));
    EXPECT_EQ(other.size(), 5u);

    other.clear();
    ASSERT_TRUE(other.shrink_to_fit());
    EXPECT_EQ(other.data(), nullptr);
}

TEST(DynamicArray, HoldsMoveOnlyElements)
{
    dynamic_array<std::unique_ptr<int>> array(kMemTest);
    for (int i = 0; i < 5; ++i)
        array.emplace_back(new int(i));
    // Gives 0, 10, 1, 2, 3, 4; erasing index 3 then removes the 2.
    array.insert(array.begin() + 1, std::make_unique<int>(10));
    array.erase(array.begin() + 3);
    std::vector<int> values;
    for (const auto& p : array)
        values.push_back(*p);
    EXPECT_EQ(values, (std::vector<int>{0, 10, 1, 3, 4}));

    dynamic_array<std::unique_ptr<int>> other(kMemAudio);
    other = std::move(array); // different labels: the elements move one by one
    EXPECT_EQ(*other[1], 10);
}

// The same behaviour for plain data (moved with memmove/realloc) and for non-trivial elements
// (constructed, moved and destroyed one by one).
template <class T> class DynamicArrayElements : public testing::Test
{
protected:
    // Runs after the test body, when its local arrays are gone, so any Tracked still alive was
    // leaked; for int the count is trivially zero.
    void TearDown() override { EXPECT_EQ(Tracked::s_Live, 0); }
};
using ElementTypes = testing::Types<int, Tracked>;
TYPED_TEST_SUITE(DynamicArrayElements, ElementTypes);

TYPED_TEST(DynamicArrayElements, ArgumentsReferringToOwnElementsSurviveReallocation)
{
    // Each edit runs on a full array, so the storage moves while the argument points into it.
    dynamic_array<TypeParam> array(kMemTest);
    std::vector<int> model;
    // Pads array and model with 5s until no place is free, so the edit that follows has to
    // reallocate.
    auto fillToCapacity = [&]
    {
        while (array.size() < array.capacity())
        {
            array.push_back(TypeParam(5));
            model.push_back(5);
        }
    };
    Fill(array, 4);
    model = {0, 1, 2, 3};

    // The argument is a reference into the block about to be replaced, so its value must be taken
    // before the old elements are moved or released.
    array.push_back(array[1]);
    model.push_back(model[1]);
    fillToCapacity();
    array.emplace_back(array[2]);
    model.emplace_back(model[2]);
    fillToCapacity();
    array.insert(array.begin(), array[3]);
    model.insert(model.begin(), model[3]);
    fillToCapacity();
    array.insert(array.begin() + 1, 2, array[4]);
    model.insert(model.begin() + 1, 2, model[4]);
    fillToCapacity();
    ASSERT_TRUE(array.resize_initialized(array.size() + 1, array[0]));
    model.resize(model.size() + 1, model[0]);

    EXPECT_EQ(Values(array), model);
    // The full blocks were 4, 8, 16, 32 and 64; the last resize adds one element and grows
    // exactly, giving 65 and not 128.
    EXPECT_EQ(array.capacity(), 65u);
}

TYPED_TEST(DynamicArrayElements, EditsKeepOrderLikeAStandardVector)
{
    // A deterministic sequence of inserts, erases and self-referencing range edits, checked against
    // std::vector after every step.
    dynamic_array<TypeParam> array(kMemTest);
    std::vector<int> model;
    // A fixed seed makes each run repeat the same edits, so a failing step number can be
    // reproduced.
    uint32_t seed = 12345;
    auto next = [&](uint32_t bound)
    {
        seed = seed * 1664525u + 1013904223u;
        // A zero bound gives 0 instead of dividing by zero. The low bits of such a generator
        // repeat quickly, so they are shifted out.
        return bound == 0 ? 0u : (seed >> 8) % bound;
    };
    for (int step = 0; step < 2000; ++step)
    {
        uint32_t size = static_cast<uint32_t>(model.size());
        uint32_t at = next(size + 1);
        // Up to 40 elements only the inserting cases 0 to 4 are drawn; above that the erasing and
        // assigning cases 5 to 7 join in and keep the arrays small.
        switch (next(size > 40 ? 8 : 5))
        {
        case 0:
        case 1:
            array.insert(array.begin() + at, TypeParam(step));
            model.insert(model.begin() + at, step);
            break;
        case 2:
        {
            uint32_t count = next(4);
            array.insert(array.begin() + at, count, TypeParam(step));
            model.insert(model.begin() + at, count, step);
            break;
        }
        case 3:
        {
            // A range of this array inserted into itself.
            uint32_t first = next(size + 1), last = first + next(size - first + 1);
            array.insert(array.begin() + at, array.begin() + first, array.begin() + last);
            // std::vector does not allow inserting a range of itself, so the model works from a
            // copy.
            std::vector<int> range(model.begin() + first, model.begin() + last);
            model.insert(model.begin() + at, range.begin(), range.end());
            break;
        }
        case 4:
            array.push_back(TypeParam(step));
            model.push_back(step);
            break;
        case 5:
            if (at < size)
            {
                array.erase(array.begin() + at);
                model.erase(model.begin() + at);
            }
            break;
        case 6:
        {
            uint32_t last = at + next(size - at + 1);
            array.erase(array.begin() + at, array.begin() + last);
            model.erase(model.begin() + at, model.begin() + last);
            break;
        }
        case 7:
        {
            // Case 7 needs more than 40 elements, so next(size) picks an existing first element;
            // last lies after it or equals it.
            uint32_t first = next(size), last = first + next(size - first + 1);
            ASSERT_TRUE(array.assign(array.begin() + first, array.begin() + last));
            model = std::vector<int>(model.begin() + first, model.begin() + last);
            break;
        }
        }
        // Stops at the first mismatch, since later offsets are computed from the model's size and
        // must be valid for the array.
        ASSERT_EQ(Values(array), model) << "step " << step;
    }
    array.pop_back();
    model.pop_back();
    EXPECT_EQ(Values(array), model);
}
