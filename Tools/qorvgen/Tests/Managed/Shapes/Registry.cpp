// Shapes.Registry: static methods over the other classes, called through their invokers.
#include "Shapes/Registry.h"
#include "Shapes/Registry.usages.h"
#include "Shapes/IArea.h"
#include "Shapes/Point.h"
#include "Shapes/Shape.h"
#include "mscorlib/Exception.h"

extern "C" QorvString* Shapes_Registry_Greeting(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Shapes_Registry_Greeting);
    Shapes_Registry_Statics(QORV_CLASS("Shapes.Registry"))->calls += 1;
    return QORV_STRING("hello from \"Shapes\"");
}

extern "C" int32_t Shapes_Registry_Sum(Shapes_Point_t p, const QorvMethod* method)
{
    return p.x + p.y;
}

extern "C" Shapes_Point_t Shapes_Registry_MakePoint(int32_t x, int32_t y, const QorvMethod* method)
{
    Shapes_Point_t point;
    Shapes_Point_ctor(&point, x, y, nullptr);
    return point;
}

extern "C" double Shapes_Registry_TotalArea(Shapes_Shape_t* a, Shapes_Shape_t* b, const QorvMethod* method)
{
    return qorv::codegen::CallVirtual<double>(a, Shapes_Shape_Area_Slot) +
           qorv::codegen::CallVirtual<double>(b, Shapes_Shape_Area_Slot);
}

extern "C" double Shapes_Registry_AreaThroughInterface(QorvObject* shape, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Shapes_Registry_AreaThroughInterface);
    return qorv::codegen::CallInterface<double>(shape, QORV_CLASS("Shapes.IArea"), Shapes_IArea_Area_Slot);
}

extern "C" int32_t Shapes_Registry_Fail(QorvString* message, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Shapes_Registry_Fail);
    System_Exception_t* exception = qorv::codegen::New<System_Exception_t>(QORV_CLASS("System.Exception"));
    System_Exception_ctor_String(exception, message, QORV_METHOD("System.Exception::.ctor(System.String)"));
    qorv::codegen::Throw(exception);
}
