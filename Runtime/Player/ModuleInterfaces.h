#pragma once
// The accessors of the optional feature modules' slots (animation, audio, physics, particles, GUI,
// text rendering, global illumination). The slots live in the service registry
// (Runtime/Engine/EngineServices.h, "Optional feature modules"), which names each slot's provider
// and consumers; these accessors read and write them. A present module creates its interface
// object at start-up and stores it with the setter; core code asks the getter and skips the
// feature when it answers null. At shutdown the module asks the getter, frees the object under its
// own memory label and stores null. Tests put fakes in with ScopedEngineService.
//
// Slots hold non-owning pointers; the setter overwrites without freeing. Thread rules: written
// only during start-up and shutdown (main thread), read freely in between; no lock.
//
// The interface classes belong to the modules that implement them. Only IParticleSystem
// (ParticleSystemInterface.h), IAudio (AudioInterface.h), the binding registry of IAnimation
// (AnimationInterface.h), the fonts of TextRendering::ITextRendering (TextRenderingInterface.h) and
// the renderer emission of IGIRuntime (EnlightenInterface.h) are declared by the core: the frame
// calls the first, the shut-down and the single-mode scene load call the second, class start-up
// registers animation bindings with the third, the script bindings of fonts call the fourth, and
// the animated emission colour of renderers reaches the fifth.
// IIMGUI is declared beside the input manager (Runtime/Input/IMGUIInterface.h), where the script
// bindings of the GUI find it.
#include "Runtime/Engine/EngineServices.h"

class ITerrainManager;
class IVRDevice;

#define SK_MODULE_INTERFACE_SLOT(Type, Name, slot)                                                           \
    inline Type* Get##Name()                                                                                 \
    {                                                                                                        \
        return GetEngineServices().slot;                                                                     \
    }                                                                                                        \
    inline void Set##Name(Type* module)                                                                      \
    {                                                                                                        \
        GetEngineServices().slot = module;                                                                   \
    }

SK_MODULE_INTERFACE_SLOT(IAnimation, IAnimation, animation)
SK_MODULE_INTERFACE_SLOT(IAnimationStateNetworkProvider, IAnimationStateNetworkProvider,
                         animationStateNetworkProvider)
SK_MODULE_INTERFACE_SLOT(IAudio, IAudio, audio)
SK_MODULE_INTERFACE_SLOT(IGIRuntime, IGIRuntime, enlighten)
SK_MODULE_INTERFACE_SLOT(IIMGUI, IIMGUI, imgui)
SK_MODULE_INTERFACE_SLOT(IParticleSystem, IParticleSystem, particleSystem)
SK_MODULE_INTERFACE_SLOT(IPhysics, IPhysics, physics)
SK_MODULE_INTERFACE_SLOT(IPhysics2D, IPhysics2D, physics2D)
SK_MODULE_INTERFACE_SLOT(IRaycast, IRaycast, raycast)
SK_MODULE_INTERFACE_SLOT(TextRendering::ITextRendering, ITextRendering, textRendering)

#undef SK_MODULE_INTERFACE_SLOT

// Nothing in this program registers these: they always answer null, and their callers keep their
// null checks.
ITerrainManager* GetTerrainManagerInterface();
IVRDevice* GetVRModuleInterface();
