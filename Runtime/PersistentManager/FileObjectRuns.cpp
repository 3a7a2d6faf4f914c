#include "Runtime/PersistentManager/FileObjectRuns.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/RTTI.h"
#include "Runtime/SerializedFile/SerializedFile.h"

namespace
{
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

size_t ProduceFileObjects(SerializedFile& file, const int64_t* pathIDs, const int32_t* instanceIDs, size_t count,
                          Object** objects)
{
    const MemLabelId label = file.GetObjectMemoryLabel();
    size_t made = 0;
    size_t runStart = 0;
    const RTTI* runType = count != 0 ? file.GetTypeRecord(pathIDs[0]) : nullptr;
    for (size_t i = 1; i <= count; ++i)
    {
        const RTTI* type = i < count ? file.GetTypeRecord(pathIDs[i]) : nullptr;
        if (i < count && type == runType)
            continue;
        // The entries [runStart, i) are of one class (or all without one).
        if (runType != nullptr && !runType->isAbstract)
        {
            made += Object::ProduceRun(runType, instanceIDs + runStart, i - runStart, label,
                                       kCreateObjectWithoutRegistering, objects + runStart);
            for (size_t k = runStart; k < i; ++k)
                if (objects[k] == nullptr)
                    ReportUnproducible(file, pathIDs[k]);
        }
        else
        {
            for (size_t k = runStart; k < i; ++k)
            {
                objects[k] = nullptr;
                ReportUnproducible(file, pathIDs[k]);
            }
        }
        runStart = i;
        runType = type;
    }
    return made;
}
