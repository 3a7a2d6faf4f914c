#pragma once
// What script behaviours ask of the cameras (EngineServices::cameraBehaviours): their OnRenderImage
// filters on the camera of their game object, and the render manager's OnRenderObject list, which
// every camera render calls once after its halos. The camera module installs it while the Camera
// class is initialised; a null slot means no cameras and the behaviours skip both.
//
// Thread rules: main thread; the slot is set while the engine starts or stops.

class Behaviour;
class GameObject;
class ListNode;
class Object;
class RenderTexture;

// The camera's call of an image filter: the behaviour and the source and destination textures.
using ImageFilterCallback = void (*)(Object* behaviour, RenderTexture* source, RenderTexture* destination);
// The render manager's call of a node on its OnRenderObject list (the node's owner).
using RenderObjectCallback = void (*)(Behaviour& behaviour);

class ICameraBehaviours
{
public:
    virtual ~ICameraBehaviours() = default;
    // Adds the behaviour's image filter to the camera on the game object; nothing without one.
    virtual void AddImageFilter(GameObject& gameObject, Behaviour& behaviour, ImageFilterCallback callback,
                                bool transformsToLDR, bool opaque) = 0;
    // Takes the behaviour's filters off the camera on the game object; nothing without one.
    virtual void RemoveImageFilter(GameObject& gameObject, Behaviour& behaviour) = 0;
    // Links the behaviour's render-object node into the render manager's OnRenderObject list; each
    // camera render calls `call` with the node's owner. The node leaves the list by unlinking.
    virtual void AddRenderObject(ListNode& node, RenderObjectCallback call) = 0;
};
