/*
 * Drains one work item on the calling thread, asking the cancel query between tasks.
 */
#include "Platform/GIKit/ThreadGroup.h"

namespace gikit
{
void RunWorkItem(const WorkItem& item)
{
    if (item.context == nullptr)
        return;
    while (item.context->RunNextTask(item.taskParameter))
        if (item.cancel != nullptr && item.cancel->ShouldStop())
            break;
}
} // namespace gikit
