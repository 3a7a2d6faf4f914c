#pragma once
// The process-wide FreeType 2 library of the text rendering module, with the engine allocator as
// FreeType's memory manager: every block FreeType allocates is accounted under memory label "Font",
// 16-byte aligned. The engine's own start and stop functions carry their own names because
// FreeType exports FT_Init_FreeType and FT_Done_FreeType itself.
//
// Texts logged: "Could not initialize FreeType", "FT_Init_FreeType: cannot allocate memory
// manager" (the start then answers FreeType's out-of-memory error, 7).
//
// Thread rules: main thread; FreeType is used from the main thread only.
#include <cstdint>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H

namespace TextRendering
{
constexpr FT_Error kFreeTypeOutOfMemory = 7;

// The memory record with the three hooks over label "Font" (user data null).
FT_MemoryRec_ GetFontMemoryRecord();

// Allocates a copy of `memory` as the library's manager (label "Font"; allocateManager, when
// given, replaces that allocation), creates the library and adds FreeType's default modules.
FT_Error InitFreeTypeLibrary(FT_Library* library, const FT_MemoryRec_& memory,
                             void* (*allocateManager)(size_t) = nullptr);
// Done with the library and its manager; nothing for null. Answers 0.
FT_Error DoneFreeTypeLibrary(FT_Library library);

// The class start-up and clean-up of TextRendering::Font: the library (created once per start,
// null when it could not start), the scratch bitmap of glyph conversion, the system font registry
// and the name lists.
void InitializeTextRendering();
void CleanupTextRendering();

FT_Library GetFreeTypeLibrary();
// Changes whenever the library starts or stops: a face opened under another generation was
// closed with its library and is not closed again.
uint32_t GetFreeTypeGeneration();
// The scratch bitmap of conversions to 8-bit grey, made on first use.
FT_Bitmap& GetScratchBitmap();
} // namespace TextRendering
