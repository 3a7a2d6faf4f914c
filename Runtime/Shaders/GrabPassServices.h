#pragma once
// What pass application asks of the grab passes (the camera module's GrabPasses.h, offered through
// EngineServices::grabPasses): copying the screen for a grab pass now, or applying a grab that the
// forward render loop prepared before recording. Without the service a grab pass does nothing.
//
// Thread rules: GrabNow on the thread that records rendering (the main thread); ApplyPreparedGrab
// on the recording thread that owns the records (a render-loop job with its own context copy).
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"

class GlobalShaderState;
class GrabRecordMap;

class IGrabPasses
{
public:
    virtual ~IGrabPasses() = default;
    // The pass's grab name: -1 for the unnamed grab texture.
    virtual void GrabNow(FastPropertyName passGrabName, GlobalShaderState& context) = 0;
    virtual void ApplyPreparedGrab(FastPropertyName passGrabName, GlobalShaderState& context,
                                   GrabRecordMap& records) = 0;
};

inline IGrabPasses* GetIGrabPasses()
{
    return GetEngineServices().grabPasses;
}
