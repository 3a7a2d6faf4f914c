/*
 * Connects engine messages to hooks that a test can set, and builds small shaders for tests that
 * draw. RegisterCameraTestClasses is handed to the engine start by the fixture; it registers the
 * component classes, whose InitializeClass functions then tie a message to a callback. When the
 * message arrives, the callback runs the class's static hook if one is set. A hook is shared by
 * all instances of its class and outlives a test, so CameraTest clears the hooks of both listeners
 * in SetUp and TearDown.
 */
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
// The receiver is ignored because this hook takes no argument; a test that needs an object
// captures it in the hook.
void RunPreCullHook(Object*, int32_t, MessageData&)
{
    if (PreCullListener::Hook())
        PreCullListener::Hook()();
}

// Finds the camera through the receiver's game object each time a message arrives, so the listener
// keeps no pointer to it. Without a game object, a camera or a hook the message does nothing.
void RunRenderHook(std::function<void(Camera&)>& hook, Object* receiver)
{
    auto* component = static_cast<Vexel::Component*>(receiver);
    GameObject* gameObject = component != nullptr ? component->GetGameObjectPtr() : nullptr;
    Camera* camera = gameObject != nullptr ? gameObject->QueryComponent<Camera>() : nullptr;
    // Nothing is read after this call, since a hook may destroy the camera or the whole game
    // object, and the receiver with it.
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

// Returned by reference so that a test sets or clears the hook by assigning to the call.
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

// Only the base class's data is transferred; the hook belongs to the class and is not part of the
// stored form.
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

std::function<void(TestGUIElement&, const Rectf&)>& TestGUIElement::RenderHook()
{
    static std::function<void(TestGUIElement&, const Rectf&)> hook;
    return hook;
}

void RegisterCameraTestClasses()
{
    // Each class needs an id of its own. The two listeners also pass InitializeClass, without
    // which their messages would reach no hook; the GUI element is driven through virtual calls
    // and needs none.
    RegisterObjectClass<PreCullListener>(ClassID::FirstTest + 200, {&PreCullListener::InitializeClass});
    RegisterObjectClass<TestGUIElement>(ClassID::FirstTest + 201);
    RegisterObjectClass<RenderListener>(ClassID::FirstTest + 202, {&RenderListener::InitializeClass});
}

Shadrix::RuntimeShader* BuildProgramPassShader(Shader& shader, const char* name, int passCount,
                                               int32_t instances)
{
    shader.SetName(name);
    SerializedShader& parsed = shader.GetParsedForm();
    parsed.m_Name = name;
    // A sub-shader is appended, not replaced, so a second call on the same shader would leave it
    // with two.
    SerializedSubShader& sub = parsed.m_SubShaders.emplace_back();
    for (int i = 0; i < passCount; ++i)
    {
        SerializedPass& pass = sub.m_Passes.emplace_back();
        pass.m_Type = Shadrix::kPassNormal;
        // One bit for each program slot; the mask has to name the same slots that the loop below
        // fills.
        pass.m_ProgramMask = (1u << kProgramSlotVertex) | (1u << kProgramSlotFragment);
        for (int32_t slot : {kProgramSlotVertex, kProgramSlotFragment})
        {
            SerializedSubProgram& variant = pass.m_Programs[slot].m_SubPrograms.emplace_back();
            variant.m_GpuProgramType = 4;
            variant.m_ShaderHardwareTier = 3;
            const char* code = "ok";
            // Copies the two letters without the terminating zero.
            variant.m_ProgramCode.assign(reinterpret_cast<const uint8_t*>(code),
                                         reinterpret_cast<const uint8_t*>(code) + 2);
            if (instances > 0 && slot == kProgramSlotVertex)
            {
                // A 4x4 matrix of floats takes 64 bytes, so 10 instances need a buffer of 640.
                variant.AddConstantBuffer("VexelInstancing_Props", 64 * instances);
                variant.AddMatrixParam("vexel_ObjectToWorldArray", 0, instances, 0, 4);
            }
        }
    }
    // The parsed form was edited in place, so the shader is marked before the runtime shader is
    // asked for; the answer is then built from the passes added above.
    shader.MarkForRebuild();
    return shader.EnsureRuntimeShader();
}
