// The handlers of the board tests (BoardHandlers.decl).
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Skarrow/GenericInstances.h"
#include "SkarrowTests/BoardHandlers.h"
#include "SkarrowTests/GenericInstances.h"
#include "SkarrowTests/TestBoardFactory.h"
#include "VexelEngine/Behaviour.h"
#include "mscorlib/Action.h"
#include "SkarrowTests/BoardHandlers.usages.h"

// Provides selection and preview handlers that log to the shared call text, and a board factory
// that hands back a board prepared in advance. The factory counts calls separately for each way of
// asking, so a test can see which route was taken even though the result is the same object.
extern "C" void SkarrowTests_BoardHandlers_OnSelected(const QorvMethod*)
{
    SkarrowTestRecord::Calls() += "selected;";
}

extern "C" System_Action_t* SkarrowTests_BoardHandlers_Selected(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_BoardHandlers_Selected);
    auto* action = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
    // The handler is static, so the action needs no target.
    System_Action_ctor(action, nullptr,
                       reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.BoardHandlers::OnSelected")), nullptr);
    return action;
}

extern "C" void SkarrowTests_BoardHandlers_OnPreviewed(QorvObject* argument, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_BoardHandlers_OnPreviewed);
    // The cast gives null both for a null argument and for an object that is not a string, which
    // is why argument is tested again below.
    auto* text = qorv::codegen::IsInst<QorvString>(argument, QORV_CLASS("System.String"));
    // The text Abc gives "previewed(Abc);", a null argument "previewed(null);" and any other
    // object "previewed(object);". A string reading null is recorded just like a null argument.
    SkarrowTestRecord::Calls() +=
        "previewed(" +
        (text != nullptr ? qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length)
                         : std::string(argument == nullptr ? "null" : "object")) +
        ");";
}

extern "C" System_Action_1_Object_t* SkarrowTests_BoardHandlers_Previewed(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_BoardHandlers_Previewed);
    auto* action = qorv::codegen::New<System_Action_1_Object_t>(QORV_CLASS("System.Action<System.Object>"));
    System_Action_1_ctor_Object(
        action, nullptr, reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.BoardHandlers::OnPreviewed")),
        nullptr);
    return action;
}

extern "C" VexelEngine_Behaviour_t* SkarrowTests_TestBoardFactory_CreateSelectedBoard(SkarrowTests_TestBoardFactory_t* self,
                                                                                      const QorvMethod*)
{
    // Nothing is created: the board field is returned as it stands, null included, and repeated
    // calls give the same instance.
    ++qorv::codegen::NullCheck(self)->selectedCalls;
    return self->board;
}

extern "C" VexelEngine_Behaviour_t* SkarrowTests_TestBoardFactory_CreateRandomBoard(SkarrowTests_TestBoardFactory_t* self,
                                                                                    const QorvMethod*)
{
    ++qorv::codegen::NullCheck(self)->randomCalls;
    return self->board;
}

extern "C" VexelEngine_Behaviour_t* SkarrowTests_TestBoardFactory_CreateBoard(SkarrowTests_TestBoardFactory_t* self,
                                                                              QorvString* boardName, const QorvMethod*)
{
    ++qorv::codegen::NullCheck(self)->namedCalls;
    // Only the latest name is kept, and it is stored without a check, so a null name is recorded
    // as null. The other two creation methods leave it untouched.
    self->lastName = boardName;
    return self->board;
}
