#pragma once
// The slots through which optional feature modules (animation, audio, physics, particles, GUI,
// text rendering, global illumination) publish themselves. A present module creates its interface
// object at start-up and stores it with the setter; core code asks the getter and skips the
// feature when it answers null. At shutdown the module asks the getter, frees the object under its
// own memory label and stores null.
//
// Slots hold non-owning pointers; the setter overwrites without freeing. Thread rules: written
// only during start-up and shutdown (main thread), read freely in between; no lock.
//
// The interface classes belong to the modules that implement them. Only IParticleSystem
// (ParticleSystemInterface.h), IAudio (AudioInterface.h), the binding registry of IAnimation
// (AnimationInterface.h), the fonts of TextRendering::ITextRendering (TextRenderingInterface.h) and
// the renderer emission of IEnlighten (EnlightenInterface.h) are declared by the core: the frame
// calls the first, the shut-down and the single-mode scene load call the second, class start-up
// registers animation bindings with the third, the script bindings of fonts call the fourth, and
// the animated emission colour of renderers reaches the fifth.
// IIMGUI is declared beside the input manager (Runtime/Input/IMGUIInterface.h), where the script
// bindings of the GUI find it.
class IAnimation;
class IAnimationStateNetworkProvider;
class IAudio;
class IEnlighten;
class IIMGUI;
class IParticleSystem;
class IPhysics;
class IPhysics2D;
class IRaycast;
namespace TextRendering
{
class ITextRendering;
}
class ITerrainManager;
class IVRDevice;

IAnimation* GetIAnimation();
void SetIAnimation(IAnimation* module);
IAnimationStateNetworkProvider* GetIAnimationStateNetworkProvider();
void SetIAnimationStateNetworkProvider(IAnimationStateNetworkProvider* module);
IAudio* GetIAudio();
void SetIAudio(IAudio* module);
IEnlighten* GetIEnlighten();
void SetIEnlighten(IEnlighten* module);
IIMGUI* GetIIMGUI();
void SetIIMGUI(IIMGUI* module);
IParticleSystem* GetIParticleSystem();
void SetIParticleSystem(IParticleSystem* module);
IPhysics* GetIPhysics();
void SetIPhysics(IPhysics* module);
IPhysics2D* GetIPhysics2D();
void SetIPhysics2D(IPhysics2D* module);
IRaycast* GetIRaycast();
void SetIRaycast(IRaycast* module);
TextRendering::ITextRendering* GetITextRendering();
void SetITextRendering(TextRendering::ITextRendering* module);

// Nothing in this program registers these: they always answer null, and their callers keep their
// null checks.
ITerrainManager* GetTerrainManagerInterface();
IVRDevice* GetVRModuleInterface();
