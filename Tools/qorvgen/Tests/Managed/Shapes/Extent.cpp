// Shapes.Registry.ExtentArea: an engine value type passed by value as its C++ struct.
#include "Shapes/Extent.h"
#include "Shapes/Registry.h"
#include "Shapes/Span.h"

extern "C" float Shapes_Registry_ExtentArea(ShapesExtent extent, const QorvMethod* method)
{
    return extent.width * extent.height;
}

extern "C" float Shapes_Registry_SpanLength(ShapesSpan span, const QorvMethod* method)
{
    return span.bounds[1] - span.bounds[0];
}
