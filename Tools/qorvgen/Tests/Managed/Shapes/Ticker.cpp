// Shapes.Ticker: a thread-static counter beside an ordinary static one.
#include "Shapes/Ticker.h"
#include "Shapes/Ticker.usages.h"

// Adds `by` to this thread's count and to the shared one; returns this thread's count.
extern "C" int32_t Shapes_Ticker_Tick(int32_t by, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Shapes_Ticker_Tick);
    QorvClass* ticker = QORV_CLASS("Shapes.Ticker");
    Shapes_Ticker_ThreadStaticFields* mine = Shapes_Ticker_ThreadStatics(ticker);
    mine->ticks += by;
    mine->last = QORV_STRING("ticked");
    __atomic_add_fetch(&Shapes_Ticker_Statics(ticker)->shared, by, __ATOMIC_RELAXED);
    return mine->ticks;
}
