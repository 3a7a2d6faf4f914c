/*
 * Turns the visibility messages sent to a recorder into process-wide counts and gives the test
 * classes their class IDs. Registration hands over InitializeClass, which ties one callback to
 * each of the two messages; a callback then raises its counter and runs the matching hook.
 * Counters and hooks are static, so all recorders share them and a hook has to tell receivers
 * apart by its argument.
 */
#include "Runtime/Graphics/Tests/RendererTestSupport.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"

namespace RendererTest
{
int32_t VisibilityRecorder::becameVisible = 0;
int32_t VisibilityRecorder::becameInvisible = 0;
std::function<void(VisibilityRecorder&)> VisibilityRecorder::afterBecameVisible;
std::function<void(VisibilityRecorder&)> VisibilityRecorder::afterBecameInvisible;

namespace
{
void CountBecameVisible(Object* receiver, int32_t, MessageData&)
{
    // Counting comes before the hook, so a hook that destroys objects cannot lose the message that
    // started it.
    ++VisibilityRecorder::becameVisible;
    // An unset hook is skipped, since calling an empty std::function throws.
    if (VisibilityRecorder::afterBecameVisible)
        VisibilityRecorder::afterBecameVisible(*static_cast<VisibilityRecorder*>(receiver));
}

void CountBecameInvisible(Object* receiver, int32_t, MessageData&)
{
    ++VisibilityRecorder::becameInvisible;
    if (VisibilityRecorder::afterBecameInvisible)
        VisibilityRecorder::afterBecameInvisible(*static_cast<VisibilityRecorder*>(receiver));
}
} // namespace

void VisibilityRecorder::InitializeClass()
{
    MessageHandler& handler = GetMessageHandler();
    handler.RegisterMessageCallback(*GetTypeStatic(), kOnBecameVisible, &CountBecameVisible, nullptr);
    handler.RegisterMessageCallback(*GetTypeStatic(), kOnBecameInvisible, &CountBecameInvisible, nullptr);
}

template <class TransferFunction> void TestRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

template <class TransferFunction> void VisibilityRecorder::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

template <class TransferFunction> void WillRenderListener::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

SK_IMPLEMENT_OBJECT_SERIALIZE(TestRenderer)
SK_IMPLEMENT_OBJECT_SERIALIZE(WillRenderListener)
SK_IMPLEMENT_OBJECT_SERIALIZE(VisibilityRecorder)

void RegisterRendererTestClasses()
{
    RegisterObjectClass<TestRenderer>(ClassID::FirstTest);
    // Only the recorder passes an initializer, as it alone has message callbacks to install.
    RegisterObjectClass<VisibilityRecorder>(ClassID::FirstTest + 1, {&VisibilityRecorder::InitializeClass});
    RegisterObjectClass<WillRenderListener>(ClassID::FirstTest + 2);
}
} // namespace RendererTest
