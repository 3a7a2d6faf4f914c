#pragma once
// What loading asks of the modules above it, through EngineServices (null: the feature is absent).
//
//   asyncUploadManager     textures and meshes whose upload to the graphics device finishes over
//                          frames: a loaded object with an upload in flight is integrated only once
//                          the upload is done (IAsyncUploadManager, AsyncResourceUpload.h).
//   proceduralMaterials    materials generated after loading: a load is finished only when none
//                          is pending; the preload manager gives it a step every frame.
//   loadingThreadScripting the script runtime's domain, which the loading thread joins while it
//                          runs.
#include <cstdint>
#include "Runtime/GfxDevice/AsyncResourceUpload.h"

class Object;

class IProceduralMaterials
{
public:
    virtual ~IProceduralMaterials() = default;
    virtual bool HasPendingWork() = 0;
    virtual void Step(bool stopping) = 0;
    // Scene and object loads count themselves here.
    virtual void IncrementLoadCounter() = 0;
};

struct LoadingThreadScripting
{
    // The current domain, captured when the loading thread starts.
    void* (*captureDomain)();
    void (*attachThread)(void* domain);
    void (*detachThread)(void* domain);
};
