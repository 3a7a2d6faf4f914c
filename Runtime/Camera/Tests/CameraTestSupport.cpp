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

void RunRenderHook(std::function<void(Camera&)>& hook, Object* receiver)
{
    auto* component = static_cast<Vexel::Component*>(receiver);
    GameObject* gameObject = component != nullptr ? component->GetGameObjectPtr() : nullptr;
    Camera* camera = gameObject != nullptr ? gameObject->QueryComponent<Camera>() : nullptr;
    if (hook && camera != nullptr)
        hook(*camera);
}
void RunPreRenderHook(Object* receiver, int32_t, MessageData&)
{
    RunRenderHook(RenderListener::PreRenderHook(), receiver);
}
void RunPostRenderHook(Object* receiver, int32_t, MessageData&)
{
    RunRenderHook(RenderListener::PostRenderHook(), receiver);
}
} // namespace

std::function<void(Camera&)>& RenderListener::PreRenderHook()
{
    static std::function<void(Camera&)> s_Hook;
    return s_Hook;
}

std::function<void(Camera&)>& RenderListener::PostRenderHook()
{
    static std::function<void(Camera&)> s_Hook;
    return s_Hook;
}

void RenderListener::InitializeClass()
{
    GetMessageHandler().RegisterMessageCallback(*GetTypeStatic(), kOnPreRender, &RunPreRenderHook, nullptr);
    GetMessageHandler().RegisterMessageCallback(*GetTypeStatic(), kOnPostRender, &RunPostRenderHook, nullptr);
}

template <class TransferFunction> void RenderListener::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

SK_IMPLEMENT_OBJECT_SERIALIZE(RenderListener)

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
    RegisterObjectClass<RenderListener>(ClassID::FirstTest + 202, {&RenderListener::InitializeClass});
}
