// The stand-in of BoardScreenNeighbours.decl: the UI manager's previews as the screens last asked
// for them.
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/BoardScreenPreview.h"
#include "Skarrow/BoardScreenNeighbours.usages.h"

// --- BoardScreenPreview --------------------------------------------------------------------------------

extern "C" void Skarrow_BoardScreenPreview_ShowCharacter(int32_t mode, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardScreenPreview_ShowCharacter);
    // Each call overwrites the mode, so only the latest request can be read back.
    Skarrow_BoardScreenPreview_Statics(QORV_CLASS("Skarrow.BoardScreenPreview"))->characterMode = mode;
}

extern "C" void Skarrow_BoardScreenPreview_ShowBoard(int32_t board, bool first, bool second, int32_t value,
                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardScreenPreview_ShowBoard);
    auto* statics = Skarrow_BoardScreenPreview_Statics(QORV_CLASS("Skarrow.BoardScreenPreview"));
    // The four values belong to one request and are replaced together.
    statics->board = board;
    statics->firstFlag = first;
    statics->secondFlag = second;
    statics->previewValue = value;
    // Counts every call, so asking for the same board twice still shows up although the fields
    // above stay equal.
    ++statics->boardShows;
}

extern "C" void Skarrow_BoardScreenPreview_CleanUp(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardScreenPreview_CleanUp);
    // Only the counter moves. The board, its flags and the character mode keep the values of the
    // last request.
    ++Skarrow_BoardScreenPreview_Statics(QORV_CLASS("Skarrow.BoardScreenPreview"))->cleanUps;
}

extern "C" void Skarrow_BoardScreenPreview_Reset(const QorvMethod* method)
{
    // Clears the requests together with both counters, so that counting starts from zero again.
    // The fields are static and would otherwise carry over from one use to the next.
    QORV_METHOD_PROLOGUE(Skarrow_BoardScreenPreview_Reset);
    auto* statics = Skarrow_BoardScreenPreview_Statics(QORV_CLASS("Skarrow.BoardScreenPreview"));
    statics->characterMode = 0;
    statics->board = 0;
    statics->firstFlag = false;
    statics->secondFlag = false;
    statics->previewValue = 0;
    statics->boardShows = 0;
    statics->cleanUps = 0;
    // Of the methods here, only this one touches the flag, and it only clears it.
    statics->previewReady = false;
}

