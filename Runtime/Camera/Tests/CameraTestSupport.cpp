#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"

namespace
{
void RunPreCullHook(Object*, int32_t, MessageData&)
{
    if (PreCullListener::Hook())
        PreCullListener::Hook()();
}
} // namespace

std::function<void()>& PreCullListener::Hook()
{
    static std::function<void()> s_Hook;
    return s_Hook;
}

void PreCullListener::InitializeClass()
{
    GetMessageHandler().RegisterMessageCallback(*GetTypeStatic(), kOnPreCull, &RunPreCullHook, nullptr);
}

template <class TransferFunction> void PreCullListener::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

SK_IMPLEMENT_OBJECT_SERIALIZE(PreCullListener)

template <class TransferFunction> void TestGUIElement::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

SK_IMPLEMENT_OBJECT_SERIALIZE(TestGUIElement)

void RegisterCameraTestClasses()
{
    RegisterObjectClass<PreCullListener>(ClassID::FirstTest + 200, {&PreCullListener::InitializeClass});
    RegisterObjectClass<TestGUIElement>(ClassID::FirstTest + 201);
}
