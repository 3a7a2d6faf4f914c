/*
 * Makes the objects for a list of file entries by cutting it into runs of one stored type and
 * producing each run with one call. Each slot of the result ends up with an object or null, and
 * null slots are reported if the file holds the entry.
 */
#include "Runtime/PersistentManager/FileObjectRuns.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/RTTI.h"
#include "Runtime/SerializedFile/SerializedFile.h"

namespace
{
// An entry the file does not hold has no produce data and is passed over silently; only a class
// that can not be made is logged.
void ReportUnproducible(SerializedFile& file, int64_t pathID)
{
    int32_t classID = -1;
    ScriptReference script;
    MemLabelId label = kMemBaseObject;
    if (!file.GetProduceData(pathID, classID, script, label))
        return;
    FormatBuffer text(
        "Could not produce class with ID %d.\nThis could be caused by a class being stripped from "
        "the build even though it is needed. Try disabling 'Strip Engine Code' in Player Settings.",
        classID);
    LogMessage(text.Text(), 0, __FILE__, __LINE__, kLogModeError);
}
} // namespace

size_t ProduceFileObjects(SerializedFile& file, const int64_t* pathIDs, const int32_t* instanceIDs,
                          size_t count, Object** objects)
{
    const MemLabelId label = file.GetObjectMemoryLabel();
    size_t made = 0;
    for (size_t start = 0; start < count;)
    {
        // The entries [start, end) are of one stored type.
        const RTTI* type = nullptr;
        // The run length counts from start, so end is an index into the full arrays. Five entries
        // of types A A B B B give the runs [0, 2) and [2, 5).
        const size_t end = start + file.GetTypeRun(pathIDs + start, count - start, type);
        if (type != nullptr && !type->isAbstract)
        {
            made += Object::ProduceRun(type, instanceIDs + start, end - start, label,
                                       kCreateObjectWithoutRegistering, objects + start);
            // A run may come back with gaps, so each slot is looked at instead of trusting the
            // count.
            for (size_t k = start; k < end; ++k)
                if (objects[k] == nullptr)
                    ReportUnproducible(file, pathIDs[k]);
        }
        else
        {
            for (size_t k = start; k < end; ++k)
            {
                // Without a type, or with an abstract one, nothing is produced, so the slots are
                // cleared here.
                objects[k] = nullptr;
                ReportUnproducible(file, pathIDs[k]);
            }
        }
        start = end;
    }
    return made;
}
