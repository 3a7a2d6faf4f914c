#pragma once
// The 2D physics module's test world: the object model started afresh with the 2D classes and a
// message recorder, a time manager and 2D settings in their slots, the world playing. The
// recorder logs every 2D collision and trigger message it receives ("receiver:message") and may
// run an action inside a handler, as a script would.
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "TestSupport/ObjectWorldTest.h"

class TimeManager;

namespace Physics2DTest
{
struct Received2D
{
    std::string message;
    std::string receiver;
    // The other collider's game object name (triggers); the receiving side ("A" or "B") otherwise.
    std::string argument;
    int32_t contactCount = 0;
};
std::vector<Received2D>& Received();
std::vector<std::string> MessageNames();

class MessageRecorder2D : public Vexel::Component
{
    SK_DECLARE_OBJECT_CLASS(MessageRecorder2D, Vexel::Component)
public:
    MessageRecorder2D(MemLabelId label, ObjectCreationMode mode) : Vexel::Component(label, mode) {}
    static void InitializeClass();
    // Runs after the message was recorded (argument: the message name).
    std::function<void(const std::string&)> onMessage;
};

class World2DTest : public ObjectWorldTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    MessageRecorder2D& AddRecorder(GameObject& gameObject);
    BoxCollider2D& AddBox(GameObject& gameObject, const Vector2f& size);
    void Step(int count = 1);

    Physics2DSettings* settings = nullptr;
    Physics2DManager* manager = nullptr;
};
} // namespace Physics2DTest
