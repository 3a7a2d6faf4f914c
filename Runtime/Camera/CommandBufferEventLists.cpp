/*
 * Keeps, runs and frees the command buffers attached to the events of a camera or a light. Adding
 * a buffer takes a reference for the new entry, and clearing or removing that entry gives it back.
 * Functions that take an event index do nothing when it is out of range; adding also reports the
 * refusal. The three execute forms walk the same list in order and differ in which buffer method
 * they call.
 */
#include "Runtime/Camera/CommandBufferEventLists.h"
#include "Runtime/Camera/RenderingCommandBuffer.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Memory/Memory.h"

namespace
{
// Valid indexes run from 0 to count - 1, so a light's four events accept 3 and refuse 4. The null
// test covers a set made with no events, which has no array.
bool ValidEvent(const CommandBufferEventLists& lists, int32_t event)
{
    return event >= 0 && event < lists.count && lists.lists != nullptr;
}
} // namespace

CommandBufferEventLists* CreateCommandBufferEventLists(int32_t eventCount)
{
    // A negative count has to stop here: converted to size_t for the array below, -1 would become
    // the largest size.
    SK_REFUSE_IF(eventCount < 0, nullptr, "CreateCommandBufferEventLists: %d events refused",
                 int(eventCount));
    CommandBufferEventLists* lists = SK_NEW(CommandBufferEventLists, kMemRenderer)();
    lists->count = eventCount;
    lists->lists = eventCount > 0 ? new dynamic_array<RenderingCommandBuffer*>[size_t(eventCount)] : nullptr;
    return lists;
}

void DestroyCommandBufferEventLists(CommandBufferEventLists* lists)
{
    if (lists == nullptr)
        return;
    // The lists hold plain pointers, so deleting the arrays would give back no references; that
    // has to happen first.
    ClearAllCommandBuffers(*lists);
    delete[] lists->lists;
    SK_DELETE(lists, kMemRenderer);
}

void ClearEventCommandBuffers(CommandBufferEventLists& lists, int32_t event)
{
    if (!ValidEvent(lists, event))
        return;
    dynamic_array<RenderingCommandBuffer*>& list = lists.lists[event];
    for (RenderingCommandBuffer* buffer : list)
        ThreadSharedObject::Release(buffer, kMemRenderer);
    list.clear();
    list.shrink_to_fit();
}

void ClearAllCommandBuffers(CommandBufferEventLists& lists)
{
    for (int32_t event = 0; event < lists.count; ++event)
        ClearEventCommandBuffers(lists, event);
}

bool AddEventCommandBuffer(CommandBufferEventLists& lists, int32_t event, RenderingCommandBuffer* buffer)
{
    SK_REFUSE_IF(buffer == nullptr || !ValidEvent(lists, event), false,
                 "AddCommandBuffer: event %d refused (%d events)", int(event), int(lists.count));
    // Adding the same buffer twice makes two entries with two references, and the buffer then runs
    // twice.
    buffer->AddRef();
    lists.lists[event].push_back(buffer);
    return true;
}

void RemoveEventCommandBuffer(CommandBufferEventLists& lists, int32_t event, RenderingCommandBuffer* buffer)
{
    if (!ValidEvent(lists, event))
        return;
    dynamic_array<RenderingCommandBuffer*>& list = lists.lists[event];
    // Compacts in place and keeps the order: removing A from [A, B, A, C] releases A twice, moves
    // B to 0 and C to 1, and ends with kept = 2.
    size_t kept = 0;
    for (size_t i = 0; i < list.size(); ++i)
    {
        if (list[i] == buffer)
            ThreadSharedObject::Release(list[i], kMemRenderer);
        else
            list[kept++] = list[i];
    }
    list.resize_uninitialized(kept);
}

size_t GetEventCommandBufferCount(const CommandBufferEventLists& lists, int32_t event)
{
    return ValidEvent(lists, event) ? lists.lists[event].size() : 0;
}

void ExecuteEventCommandBuffers(CommandBufferEventLists& lists, int32_t event)
{
    if (!ValidEvent(lists, event))
        return;
    for (RenderingCommandBuffer* buffer : lists.lists[event])
        buffer->Prepare();
}

void ExecuteEventCommandBuffers(CommandBufferEventLists& lists, int32_t event, GlobalShaderState& context)
{
    if (!ValidEvent(lists, event))
        return;
    for (RenderingCommandBuffer* buffer : lists.lists[event])
        buffer->Execute(context);
}

void ExecuteEventCommandBuffers(CommandBufferEventLists& lists, int32_t event, GlobalShaderState& context,
                                ShaderPropertySheet& sheet)
{
    if (!ValidEvent(lists, event))
        return;
    for (RenderingCommandBuffer* buffer : lists.lists[event])
        buffer->ApplyGlobals(context, sheet);
}

void ReleaseCommandBufferTemporaries(CommandBufferEventLists& lists)
{
    for (int32_t event = 0; event < lists.count; ++event)
        for (RenderingCommandBuffer* buffer : lists.lists[event])
            buffer->Cleanup();
}

void CopyCommandBufferEventLists(CommandBufferEventLists& target, CommandBufferEventLists& source)
{
    SK_REFUSE_IF_VOID(target.count != source.count, "CopyCommandBufferEventLists: %d events into %d refused",
                      int(source.count), int(target.count));
    for (int32_t event = 0; event < source.count; ++event)
    {
        ClearEventCommandBuffers(target, event);
        dynamic_array<RenderingCommandBuffer*>& from = source.lists[event];
        // The loop variable refers to the source's own slot, so assigning the copy swaps the entry
        // in place. The original moves across without AddRef or Release, since its reference
        // merely changes holder.
        for (RenderingCommandBuffer*& buffer : from)
        {
            // The target takes over the source's reference; the source gets a copy of its own.
            target.lists[event].push_back(buffer);
            buffer = SK_NEW(RenderingCommandBuffer, kMemRenderer)(*buffer);
        }
    }
}
