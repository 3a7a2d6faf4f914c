/*
 * Stands in for the display engine so that display surface code can run against a real command
 * queue while its calls are counted. The surface functions get back handles that are really
 * addresses of records kept in one list. RenderFrame drives a whole frame: it opens a command
 * buffer, lets the surface begin, clears the colour target, then prepares, presents and commits.
 * The surface reaches that same command buffer through CurrentCommandBufferMTL or the blit, so
 * both are useful only while RenderFrame runs.
 */
#pragma once
// A recording Metal engine for the display surface tests: wrappers are plain records of the
// textures they name; the frame it renders is one pass that clears the engine's colour target
// (resolving when multisampled), then the surface's prepare and present.
#include <algorithm>
#include <memory>
#include <vector>
#include "Platform/Metal/DisplaySurfaceMTL.h"

struct RecordedMetalSurface
{
    bool isColor = true;
    mtl::TexturePtr texture, resolve, stencil;
    DisplaySurfaceDesc desc;
};

class RecordingMetalEngine : public DisplayEngineMTL
{
public:
    explicit RecordingMetalEngine(mtl::CommandQueuePtr queue) : queue(std::move(queue)) {}

    // The cast undoes the one in Make, so it is valid only for handles this engine returned. It
    // does no checking, and a null handle gives a null record.
    static RecordedMetalSurface* W(RenderSurfaceBase* surface)
    {
        return reinterpret_cast<RecordedMetalSurface*>(surface);
    }
    RenderSurfaceBase* Make(RenderSurfaceBase* surface)
    {
        // An existing handle is reused and its record overwritten by the caller, so pointers held
        // elsewhere stay valid across a re-creation and see the new textures.
        if (surface != nullptr)
            return surface;
        // Each record has its own allocation because its address is the handle: growth of the
        // vector moves the owning pointers but not the records.
        wrappers.push_back(std::make_unique<RecordedMetalSurface>());
        return reinterpret_cast<RenderSurfaceBase*>(wrappers.back().get());
    }
    RenderSurfaceBase* CreateColorSurfaceMTL(RenderSurfaceBase* surface, const mtl::TexturePtr& texture,
                                             const mtl::TexturePtr& resolve,
                                             const DisplaySurfaceDesc& desc) override
    {
        surface = Make(surface);
        *W(surface) = RecordedMetalSurface{true, texture, resolve, nullptr, desc};
        return surface;
    }
    RenderSurfaceBase* CreateDepthSurfaceMTL(RenderSurfaceBase* surface, const mtl::TexturePtr& depth,
                                             const mtl::TexturePtr& stencil,
                                             const DisplaySurfaceDesc& desc) override
    {
        surface = Make(surface);
        *W(surface) = RecordedMetalSurface{false, depth, nullptr, stencil, desc};
        return surface;
    }
    RenderSurfaceBase* CreateSurfaceWithoutStorage(RenderSurfaceBase* surface, bool isColor,
                                                   const DisplaySurfaceDesc& desc) override
    {
        surface = Make(surface);
        *W(surface) = RecordedMetalSurface{isColor, nullptr, nullptr, nullptr, desc};
        return surface;
    }
    // Only counts. The record stays in the list until the engine itself goes, so a handle can
    // still be inspected after its destruction.
    void DestroySurface(RenderSurfaceBase*) override { ++destroyed; }
    void BlitToSystemSurfaces(RenderSurfaceBase* src, RenderSurfaceBase* dstColor,
                              RenderSurfaceBase*) override
    {
        const RecordedMetalSurface& from = *W(src);
        const RecordedMetalSurface& to = *W(dstColor);
        // A Metal texture copy needs equal sample counts, so a multisampled source is read through
        // its resolve texture.
        mtl::TexturePtr source = from.resolve != nullptr ? from.resolve : from.texture;
        // The copy is clipped to the smaller extent on each axis, since a region outside either
        // texture is invalid: 1920x1080 into 1280x1440 copies 1280x1080, unscaled.
        const uint32_t w = std::min(source->width(), to.texture->width());
        const uint32_t h = std::min(source->height(), to.texture->height());
        frame->blitCommandEncoder()->copyFromTexture(source, 0, 0, {}, {w, h, 1}, to.texture, 0, 0, {});
        ++blits;
    }
    mtl::CommandBufferPtr CurrentCommandBufferMTL() override { return frame; }
    void ForgetDisplaySurfaces(RenderSurfaceBase*, RenderSurfaceBase*) override { ++forgotten; }

    // One frame: a pass clearing the engine colour target to the colour, then the surface's present.
    void RenderFrame(VexelDisplaySurfaceMTL& surface, const mtl::ClearColor& color)
    {
        // Created before the surface begins its frame, because the calls below may ask this engine
        // for the current command buffer.
        frame = queue->commandBuffer();
        BeginDisplayFrameMTL(surface, *this);
        // With no drawable the clear pass is left out, but prepare, present and commit still run,
        // so that path is exercised too.
        if (surface.drawable != nullptr && surface.drawableTexture != nullptr)
        {
            const RecordedMetalSurface& target = *W(surface.engineColorBuffer);
            mtl::RenderPassDescriptor pass;
            pass.colorAttachments[0].texture = target.texture;
            pass.colorAttachments[0].resolveTexture = target.resolve;
            pass.colorAttachments[0].loadAction = mtl::LoadActionClear;
            // The resolve action writes the samples into the resolve texture at the end of the
            // pass; a plain store would leave that texture, which the blit reads, without the
            // clear colour.
            pass.colorAttachments[0].storeAction =
                target.resolve != nullptr ? mtl::StoreActionMultisampleResolve : mtl::StoreActionStore;
            pass.colorAttachments[0].clearColor = color;
            frame->renderCommandEncoderWithDescriptor(pass)->endEncoding();
        }
        PrepareFrameMTL(surface, *this, [this] { ++resolvedCallbacks; });
        PresentFrameMTL(surface, *this);
        // Taken before the frame is ended, so it keeps the presented texture alive whatever ending
        // does to the surface's own reference. It is null when there was no drawable.
        presented = surface.drawableTexture;
        frame->commit();
        EndDisplayFrameMTL(surface);
        // Between frames the current command buffer is null.
        frame.reset();
    }

    mtl::CommandQueuePtr queue;
    mtl::CommandBufferPtr frame;
    mtl::TexturePtr presented;
    std::vector<std::unique_ptr<RecordedMetalSurface>> wrappers;
    int destroyed = 0, blits = 0, forgotten = 0, resolvedCallbacks = 0;
};
