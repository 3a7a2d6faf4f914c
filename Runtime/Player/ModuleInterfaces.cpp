#include "Runtime/Player/ModuleInterfaces.h"

// Plain pointers, zero at program load.
namespace
{
IAnimation* s_Animation;
IAnimationStateNetworkProvider* s_AnimationStateNetworkProvider;
IAudio* s_Audio;
IEnlighten* s_Enlighten;
IIMGUI* s_IMGUI;
IParticleSystem* s_ParticleSystem;
IPhysics* s_Physics;
IPhysics2D* s_Physics2D;
IRaycast* s_Raycast;
TextRendering::ITextRendering* s_TextRendering;
} // namespace

#define SK_MODULE_INTERFACE_SLOT(Type, Name, variable)                                                       \
    Type* Get##Name()                                                                                        \
    {                                                                                                        \
        return variable;                                                                                     \
    }                                                                                                        \
    void Set##Name(Type* module)                                                                             \
    {                                                                                                        \
        variable = module;                                                                                   \
    }

SK_MODULE_INTERFACE_SLOT(IAnimation, IAnimation, s_Animation)
SK_MODULE_INTERFACE_SLOT(IAnimationStateNetworkProvider, IAnimationStateNetworkProvider,
                         s_AnimationStateNetworkProvider)
SK_MODULE_INTERFACE_SLOT(IAudio, IAudio, s_Audio)
SK_MODULE_INTERFACE_SLOT(IEnlighten, IEnlighten, s_Enlighten)
SK_MODULE_INTERFACE_SLOT(IIMGUI, IIMGUI, s_IMGUI)
SK_MODULE_INTERFACE_SLOT(IParticleSystem, IParticleSystem, s_ParticleSystem)
SK_MODULE_INTERFACE_SLOT(IPhysics, IPhysics, s_Physics)
SK_MODULE_INTERFACE_SLOT(IPhysics2D, IPhysics2D, s_Physics2D)
SK_MODULE_INTERFACE_SLOT(IRaycast, IRaycast, s_Raycast)
SK_MODULE_INTERFACE_SLOT(TextRendering::ITextRendering, ITextRendering, s_TextRendering)

#undef SK_MODULE_INTERFACE_SLOT

ITerrainManager* GetTerrainManagerInterface()
{
    return nullptr;
}

IVRDevice* GetVRModuleInterface()
{
    return nullptr;
}
