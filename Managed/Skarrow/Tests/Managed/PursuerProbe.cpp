// SkarrowTests.PursuerProbe (PursuerProbe.decl).
#include <cstdio>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Skarrow/CatchMove.h"
#include "Skarrow/Pursuer.h"
#include "Skarrow/PursuerCaughtHandler.h"
#include "SkarrowTests/PursuerProbe.h"
#include "VexelEngine/GameObject.h"
#include "SkarrowTests/PursuerProbe.usages.h"

namespace
{
// A pursuer is given the data it needs for a test, and its caught callback is written to the
// shared test record. Furnish fills the child array and both sets of catch moves, using ProbeMoves
// to build arrays of equal moves, while CaughtRecorder hands out a delegate that leads to
// OnCaught.
QorvArray* ProbeMoves(int32_t count, float frames, QorvClass* moveClass)
{
    QorvArray* moves = qorv::codegen::NewArray(moveClass, count);
    for (int32_t i = 0; i < count; ++i)
    {
        auto* move = qorv::codegen::New<Skarrow_CatchMove_t>(moveClass);
        // The constructor runs before frames is set, so it cannot overwrite the value given here.
        // Each slot gets its own move object.
        Skarrow_CatchMove_ctor(move, nullptr);
        move->frames = frames;
        qorv::codegen::ArrayElement<Skarrow_CatchMove_t*>(moves, i) = move;
    }
    return moves;
}
} // namespace

extern "C" void SkarrowTests_PursuerProbe_Furnish(Skarrow_Pursuer_t* pursuer, VexelEngine_GameObject_t* body,
                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_PursuerProbe_Furnish);
    QorvArray* children = qorv::codegen::NewArray(QORV_CLASS("VexelEngine.GameObject"), 1);
    qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(children, 0) = body;
    // This is the one null check on the pursuer; the two assignments further down rely on it.
    qorv::codegen::NullCheck(pursuer)->children = reinterpret_cast<decltype(pursuer->children)>(children);
    QorvClass* moveClass = QORV_CLASS("Skarrow.CatchMove");
    // One slow move of 30 frames and three fast moves of 10 each: both sets add up to 30 frames,
    // but differ in count and length.
    pursuer->catchesSlow = reinterpret_cast<decltype(pursuer->catchesSlow)>(ProbeMoves(1, 30.0f, moveClass));
    pursuer->catchesFast = reinterpret_cast<decltype(pursuer->catchesFast)>(ProbeMoves(3, 10.0f, moveClass));
}

extern "C" void SkarrowTests_PursuerProbe_OnCaught(QorvString* clip, float seconds, VexelEngine_Object_t*,
                                                   const QorvMethod*)
{
    char text[32];
    // Two fixed decimals keep the text stable: 1.5 becomes "1.50".
    std::snprintf(text, sizeof text, "%.2f", double(seconds));
    // A null clip leaves an empty name here, not "null", so 1.5 seconds without a clip gives
    // "caught", two spaces and "1.50;". The object argument is not recorded.
    SkarrowTestRecord::Calls() +=
        "caught " + (clip != nullptr ? qorv::utils::StringUtils::Utf16ToUtf8(clip->chars, clip->length) : std::string()) +
        " " + text + ";";
}

extern "C" Skarrow_PursuerCaughtHandler_t* SkarrowTests_PursuerProbe_CaughtRecorder(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_PursuerProbe_CaughtRecorder);
    auto* made = qorv::codegen::New<Skarrow_PursuerCaughtHandler_t>(QORV_CLASS("Skarrow.PursuerCaughtHandler"));
    // The static handler is passed as an integer-sized method pointer, with null as the target.
    Skarrow_PursuerCaughtHandler_ctor(made, nullptr,
                                      reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.PursuerProbe::OnCaught")),
                                      nullptr);
    return made;
}
