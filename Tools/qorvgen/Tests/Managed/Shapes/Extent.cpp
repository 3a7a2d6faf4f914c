// Shapes.Registry.ExtentArea: an engine value type passed by value as its C++ struct.
#include "Shapes/Extent.h"
#include "Shapes/Registry.h"

extern "C" float Shapes_Registry_ExtentArea(ShapesExtent extent, const QorvMethod* method)
{
    return extent.width * extent.height;
}
