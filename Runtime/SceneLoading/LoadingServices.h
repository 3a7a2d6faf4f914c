#pragma once
// What loading asks of the modules above it, through EngineServices (null: the feature is absent).
//
//   asyncUploadManager     textures and meshes whose upload to the graphics device finishes over
//                          frames: a loaded object with an upload in flight is integrated only once
//                          the upload is done.
//   proceduralMaterials    materials generated after loading: a load is finished only when none
//                          is pending; the preload manager gives it a step every frame.
//   loadingThreadScripting the script runtime's domain, which the loading thread joins while it
//                          runs.
#include <cstdint>

class Object;

class IAsyncUploadManager
{
public:
    virtual ~IAsyncUploadManager() = default;
    // The per-frame work.
    virtual void Step() = 0;
    // True and the upload's handle and ticket when the object has an upload in flight.
    virtual bool FindPendingUpload(Object& object, uint32_t& handle, uint32_t& ticket) = 0;
    // An upload is finished when its handle's current ticket differs from the recorded one.
    virtual bool IsUploadFinished(uint32_t handle, uint32_t ticket) = 0;
};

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
