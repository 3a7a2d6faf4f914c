/*
 * Collects the methods on the calling thread's native stack into a list that belongs to that
 * thread. InitializeStackFrames has to run on a thread before GetStackFrames can report anything
 * there; each walk then refills the same list through AppendFrame, until CleanupStackFrames frees
 * it.
 */
#include "Libraries/libqorv/vm/StackTrace.h"
#include "Libraries/libqorv/os/StackTrace.h"
#include "Libraries/libqorv/vm/MetadataCache.h"

namespace qorv::vm
{

namespace
{

constexpr size_t kInitialFrames = 64;

thread_local StackTrace::FrameList* t_Frames = nullptr;

bool AppendFrame(uintptr_t address, void* context)
{
    if (const QorvMethod* method = MetadataCache::GetMethodFromNativeAddress(address))
        static_cast<StackTrace::FrameList*>(context)->push_back(method);
    return true;
}

} // namespace

const StackTrace::FrameList& StackTrace::GetStackFrames()
{
    static const FrameList kNoFrames;
    FrameList* frames = t_Frames;
    if (frames == nullptr)
        return kNoFrames;
    // Clearing keeps the vector's capacity, so later walks reuse its storage.
    frames->clear();
    os::StackTrace::WalkStack(&AppendFrame, frames, os::StackTrace::kOutermostFirst);
    return *frames;
}

void StackTrace::InitializeStackFrames()
{
    if (t_Frames != nullptr)
        return;
    t_Frames = new FrameList();
    t_Frames->reserve(kInitialFrames);
}

void StackTrace::CleanupStackFrames()
{
    delete t_Frames;
    t_Frames = nullptr;
}

} // namespace qorv::vm
