#pragma once
// The platform's Metal side for the engine's Metal device: the one GPU device, the main display's
// command queue, its colour drawable and depth texture, and the frame-rendering notifications.
// On Linux the platform answers OpenGL ES 3 as its graphics API unless the Metal layer is asked
// for (SetMetalPlatformRequested, or the command-line option "force-metal" read by the engine's
// Metal module); then it answers 4 (Metal) and the recording layer of MetalLayer.h stands in for
// the GPU.
//
// Thread rules: initialisation, shutdown and the setters on one thread while no device renders;
// the getters on the device's thread. The present record and the frame counters may be read from
// any thread (a lock and atomics).
#include <cstdint>
#include "Platform/Metal/MetalLayer.h"

constexpr int32_t kPlatformAPIMetal = 4;

void SetMetalPlatformRequested(bool requested);
bool IsMetalPlatformRequested();
// 4 when the Metal layer is asked for, else 3 (OpenGL ES 3).
int32_t GetMetalPlatformRenderingAPI();

// Whether the system is version 8.1 or later (the flag the Metal device reads for stencil faces).
// Default true; tests set older systems.
void SetMetalSystemVersionAtLeast8_1(bool atLeast);
bool IsMetalSystemVersionAtLeast8_1();

// Whether InitializeMetalRendering finds a GPU (tests of a machine without one). Default true.
void SetMetalDeviceAvailable(bool available);
// The screen size of the main display (default 1136 x 640). Sizes of 0 or less are refused.
bool SetMetalScreenSize(int32_t width, int32_t height);
void GetMetalScreenSize(int32_t& width, int32_t& height);

// Creates the device, the main display's queue, drawable (BGRA 8-bit, label "drawable"), depth
// texture (32-bit float, label "drawableDepth") and stencil texture (8-bit, label
// "drawableStencil") when needed.
void InitializeMetalRendering();
// Drops everything InitializeMetalRendering made.
void ShutdownMetalRendering();

// Null before initialisation or without a GPU.
mtl::DevicePtr GetMetalDevice();
mtl::CommandQueuePtr GetMainDisplayCommandQueue();
mtl::TexturePtr GetMainDisplayDrawable();
mtl::TexturePtr GetMainDisplayDepthTexture();
mtl::TexturePtr GetMainDisplayStencilTexture();

// The pixel format of the main display's drawable (default BGRA 8-bit); takes effect at the next
// InitializeMetalRendering.
void SetMetalDrawablePixelFormat(mtl::PixelFormat format);

// The frame record the device hands over at each present: the frame's statistics.
struct MetalPresentRecord
{
    int32_t drawCalls = 0;
    int32_t batches = 0;
    int32_t primitives = 0;
    int32_t vertices = 0;
};
void MetalPresentCallback(const MetalPresentRecord& record);
MetalPresentRecord GetLastMetalPresentRecord();
uint64_t GetMetalPresentCount();

// The frame notifications the device sends, counted.
void MetalStartFrameRendering();
void MetalEndFrameRendering();
uint64_t GetMetalFramesStarted();
uint64_t GetMetalFramesEnded();
