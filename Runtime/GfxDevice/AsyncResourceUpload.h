#pragma once
// What the render device and the loading code ask of the asynchronous texture upload, which the
// graphics assets provide (AsyncUploadManager.h) through EngineServices:
//
//   asyncResourceUpload  the step and the wait that GfxDevice::AsyncResourceUpload and
//                        GfxDevice::SyncAsyncResourceUpload run on the thread that executes device
//                        commands;
//   asyncUploadManager   the per-frame step for the loading code, and whether a loaded object
//                        still has an upload in flight (it is integrated only once the upload is
//                        done).
#include <cstdint>

class GfxDevice;
class Object;

struct AsyncResourceUploadHooks
{
    // One step: uploads for at most the time slice, stopping after the texture stopTextureID (0:
    // none) has been uploaded.
    void (*step)(GfxDevice& device, int32_t timeSliceMs, int32_t bufferSizeMB, int32_t stopTextureID);
    // Steps until the request has left the version.
    void (*sync)(GfxDevice& device, int32_t textureID, uintptr_t request, int32_t version,
                 int32_t bufferSizeMB);
};

class IAsyncUploadManager
{
public:
    virtual ~IAsyncUploadManager() = default;
    // The per-frame work.
    virtual void Step() = 0;
    // True and the upload's request and version when the object has an upload in flight.
    virtual bool FindPendingUpload(Object& object, uintptr_t& request, int32_t& version) = 0;
    // An upload is finished when its request's version differs from the recorded one (any thread).
    virtual bool IsUploadFinished(uintptr_t request, int32_t version) = 0;
};
