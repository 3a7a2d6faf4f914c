#pragma once
// Making the objects of a serialized file's entries, as loading a file makes them: consecutive
// entries of one class share one run of memory (Object::ProduceRun), each object made with its
// instance id, unregistered, under the file's object label. The persistent manager's load of a
// whole file makes its objects this way, kFileObjectRunLength entries at a time, each batch read
// before the next is made (the objects are still in the cache when their data is read).
#include <cstddef>
#include <cstdint>

class Object;
class SerializedFile;

constexpr size_t kFileObjectRunLength = 64;

// objects[i] is the object of pathIDs[i] with instanceIDs[i]; null for an entry the file does not
// hold, and (logged "Could not produce class ...") for an entry whose class can not be made.
// Answers how many objects were made.
size_t ProduceFileObjects(SerializedFile& file, const int64_t* pathIDs, const int32_t* instanceIDs,
                          size_t count, Object** objects);
