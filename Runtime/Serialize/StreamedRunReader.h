#pragma once
// Reading a run of objects of one class with one call: every object from its own range of memory
// that a StreamedReader reads in place, the class's transfer compiled into the loop, so that no
// object costs a virtual transfer call. SK_IMPLEMENT_OBJECT_SERIALIZE gives every class its run
// reader (the class's static ReadStreamedRun, kept in its type record); the serialized-file reader
// hands it the runs whose objects are all of exactly that class and whose stored layout and byte
// order are the running ones.
//
// Each object is read as a read of its own through the same reader would read it: the persistent
// bit set, the reader restarted with the run's flags and the object's label, the range read, the
// mismatch reported when the read does not end at the range's end (the object keeps what was
// read), the hide flags set for a built-in resource file, then the caller's call for it. A name
// (SharedString) is taken from the memory where it lies and copied only into the string the object
// keeps (or shared with the file's string cache).
#include <cstddef>
#include <cstdint>
#include "Runtime/Serialize/StreamedReader.h"

class CacheReaderBase;
class Object;

struct StreamedRunRange
{
    size_t position;
    size_t size;
};

struct StreamedRun
{
    // Restarted for every object; its cached reader may hold the memory from an earlier range
    // (it then moves on to the next range) or not (it is started in place).
    StreamedReader* reader = nullptr;
    CacheReaderBase* source = nullptr;
    const uint8_t* memory = nullptr;
    size_t memorySize = 0;
    Object* const* objects = nullptr;
    // ranges[i] is the bytes of objects[i], offsets from `memory`, each within its `memorySize`.
    const StreamedRunRange* ranges = nullptr;
    size_t count = 0;
    uint32_t flags = 0;
    bool persistent = false;
    // Hide flags 0x3F on every object (the objects of a built-in resource file).
    bool hideAll = false;
    // Called for an object whose read went out of bounds or ended elsewhere than its range's end,
    // with the number of bytes read.
    void (*mismatch)(void* context, size_t index, Object& object, size_t read) = nullptr;
    void* mismatchContext = nullptr;
    // Called (when not null) for every object once it is read, before the next one is.
    void (*afterRead)(Object& object, void* context) = nullptr;
    void* afterReadContext = nullptr;
};

using StreamedRunReadFunction = void (*)(const StreamedRun& run);

// The loop of a class's run reader. T is the class; every object of the run is exactly a T. The
// run's fields are taken into locals first: the object's transfer could (for all the compiler
// knows) change the run, which would make it load every field again after each object.
template <class T> [[gnu::flatten]] void ReadStreamedRunOf(const StreamedRun& run)
{
    StreamedReader& reader = *run.reader;
    CachedReader& cache = reader.GetCachedReader();
    Object* const* const objects = run.objects;
    const StreamedRunRange* const ranges = run.ranges;
    const size_t count = run.count;
    const uint32_t flags = run.flags;
    const bool persistent = run.persistent;
    const bool hideAll = run.hideAll;
    const auto afterRead = run.afterRead;
    for (size_t k = 0; k < count; ++k)
    {
        T& object = *static_cast<T*>(objects[k]);
        const StreamedRunRange range = ranges[k];
        object.SetIsPersistent(persistent);
        reader.Restart(flags, object.GetMemoryLabel());
        if (!cache.NextRangeWithinMemory(range.position, range.size))
            cache.InitReadInPlace(*run.source, run.memory, run.memorySize, range.position, range.size);
        object.Transfer(reader);
        // Mostly the read ends in place at the range's end, where EndRange has nothing to do.
        if (__builtin_expect(!cache.EndsInPlaceAt(range.position + range.size), 0))
        {
            const bool outOfBounds = cache.IsOutOfBounds();
            const size_t end = cache.EndRange();
            if (outOfBounds || end != range.position + range.size)
                run.mismatch(run.mismatchContext, k, object, end - range.position);
        }
        if (hideAll)
            object.SetHideFlags(0x3F);
        if (afterRead != nullptr)
            afterRead(object, run.afterReadContext);
    }
}
