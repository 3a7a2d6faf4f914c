// System.GC: full collections, the collection count and finaliser suppression; the collector has
// a single generation.
#include "Libraries/libqorv/gc/GarbageCollector.h"
#include "Libraries/libqorv/icalls/IcallSupport.h"

namespace qorv::icalls::mscorlib::System::GC
{

void InternalCollect(int32_t)
{
    gc::GarbageCollector::Collect();
}

int32_t get_MaxGeneration()
{
    return 0;
}

int32_t CollectionCount(int32_t)
{
    return static_cast<int32_t>(gc::GarbageCollector::GetCollectionCount());
}

void SuppressFinalize(QorvObject* obj)
{
    if (obj == nullptr)
        RaiseArgumentNull("obj");
    gc::GarbageCollector::SuppressFinalize(obj);
}

} // namespace qorv::icalls::mscorlib::System::GC
