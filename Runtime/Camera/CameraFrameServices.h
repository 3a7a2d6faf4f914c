#pragma once
// What the frame's phases ask of the cameras, the render manager and the renderer scene
// (IRenderLoopServices, Runtime/Player/PlayerLoopServices.h), answered by the camera module:
// - frame start: when an enabled camera wants motion vectors, every renderer stores its world
//   matrix as the previous frame's and every camera its previous view-projection;
// - the renderer-scene phase: the scene's became-invisible step and visibility ageing;
// - renderer preparation: trails add and expire their points (TrailRenderer::ProcessTrailUpdates),
//   then the renderers waiting to enter or leave the scene are processed;
// - rendering: the off-screen cameras, then per display its on-screen cameras (one display);
// - batch mode: the scene's bounds refresh and the cameras' one-frame renderers cleared;
// - end of frame: the scene's one-frame renderers of all cameras are dropped;
// - a screen size change: the on-screen cameras with an automatic aspect recompute it.
//
// The slot EngineServices::renderLoop is filled while the Camera class is initialised.
//
// Thread rules: main thread.

// Puts the camera module's answers into EngineServices::renderLoop; the reverse (the slot is
// cleared only when it still holds them).
void InstallCameraFrameServices();
void UninstallCameraFrameServices();

// Puts the cameras' answers to script behaviours (CameraBehaviourServices.h) into
// EngineServices::cameraBehaviours, also while the Camera class is initialised; the reverse.
void InstallCameraBehaviours();
void UninstallCameraBehaviours();
