#pragma once
// RenderSort: the sort every render list goes through. Not stable. A range of more than 31 elements
// is partitioned around the median of three (of three medians of three above 64 elements) while its
// depth budget lasts, the budget shrinking to budget / 2 + budget / 4 at each level (the smaller part
// recursively, the larger part in the loop); a range that runs out of budget is heap-sorted and a
// range of at most 31 elements is insertion-sorted, so every sort stays within n log n.
//
// Thread rules: the caller owns the range; a sort job reads the nodes and objects its comparator
// names, which nobody changes until the job's fence has been waited on.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace RenderSortDetail
{
constexpr ptrdiff_t kInsertionSortLimit = 31;
constexpr ptrdiff_t kNintherLimit = 64;

template <class T, class Less> T* MedianOfThree(T* a, T* b, T* c, const Less& less)
{
    if (less(*a, *b))
    {
        if (less(*b, *c))
            return b;
        return less(*a, *c) ? c : a;
    }
    if (less(*a, *c))
        return a;
    return less(*b, *c) ? c : b;
}

template <class T, class Less> void InsertionSort(T* first, T* last, const Less& less)
{
    for (T* i = first + 1; i < last; ++i)
    {
        if (!less(*i, *(i - 1)))
            continue;
        T value = std::move(*i);
        T* j = i;
        do
        {
            *j = std::move(*(j - 1));
            --j;
        } while (j > first && less(value, *(j - 1)));
        *j = std::move(value);
    }
}
} // namespace RenderSortDetail

template <class T, class Less> void RenderSort(T* first, T* last, int64_t budget, const Less& less)
{
    using namespace RenderSortDetail;
    while (last - first > kInsertionSortLimit && budget > 0)
    {
        const ptrdiff_t n = last - first;
        T* middle = first + n / 2;
        T* pivot;
        if (n > kNintherLimit)
        {
            const ptrdiff_t step = n / 8;
            T* a = MedianOfThree(first, first + step, first + 2 * step, less);
            T* b = MedianOfThree(middle - step, middle, middle + step, less);
            T* c = MedianOfThree(last - 1 - 2 * step, last - 1 - step, last - 1, less);
            pivot = MedianOfThree(a, b, c, less);
        }
        else
            pivot = MedianOfThree(first, middle, last - 1, less);
        // The pivot waits in the last place while the rest is partitioned.
        T* const pivotPlace = last - 1;
        std::swap(*pivot, *pivotPlace);
        const T& p = *pivotPlace;
        T* i = first;
        T* j = pivotPlace;
        for (;;)
        {
            while (less(*i, p))
                ++i;
            do
                --j;
            while (j > i && less(p, *j));
            if (j <= i)
                break;
            std::swap(*i, *j);
            ++i;
        }
        std::swap(*i, *pivotPlace);
        budget = budget / 2 + budget / 4;
        if (i - first < last - (i + 1))
        {
            RenderSort(first, i, budget, less);
            first = i + 1;
        }
        else
        {
            RenderSort(i + 1, last, budget, less);
            last = i;
        }
    }
    if (last - first > kInsertionSortLimit)
    {
        std::make_heap(first, last, less);
        std::sort_heap(first, last, less);
        return;
    }
    if (last - first > 1)
        InsertionSort(first, last, less);
}
