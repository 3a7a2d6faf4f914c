#pragma once
// Managed stack traces: the methods of the converted code on the calling thread's native stack,
// found by mapping each return address back to a method (MetadataCache::GetMethodFromNativeAddress).
//
// Thread rules: each thread has its own frame list, made when the thread attaches and freed when
// it detaches; a thread that never attached sees an empty list.
#include <vector>
#include "Libraries/libqorv/utils/RuntimeAllocator.h"
#include "Libraries/libqorv/vm/ClassRecords.h"

namespace qorv::vm
{

class StackTrace
{
public:
    using FrameList = std::vector<const QorvMethod*, utils::RuntimeAllocator<const QorvMethod*>>;

    // The calling thread's managed frames, outermost first; addresses without a method are
    // left out. Valid until the next call on the same thread.
    static const FrameList& GetStackFrames();
    static void InitializeStackFrames();
    static void CleanupStackFrames();
};

} // namespace qorv::vm
