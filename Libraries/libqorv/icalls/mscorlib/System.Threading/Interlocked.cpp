// System.Threading.Interlocked: compare-and-exchange of a reference or a 32-bit integer, with full
// barriers before and after.
#include <cstdint>
#include "Libraries/libqorv/vm/ObjectRecords.h"

namespace qorv::icalls::mscorlib::System::Threading::Interlocked
{

QorvObject* CompareExchange(QorvObject** location, QorvObject* value, QorvObject* comparand)
{
    __atomic_compare_exchange_n(location, &comparand, value, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return comparand;
}

int32_t CompareExchange(int32_t* location, int32_t value, int32_t comparand)
{
    __atomic_compare_exchange_n(location, &comparand, value, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return comparand;
}

} // namespace qorv::icalls::mscorlib::System::Threading::Interlocked
