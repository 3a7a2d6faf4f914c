// VexelEngine.Light's colour bindings over the camera module's lights. The bodies are called
// directly.
#include <gtest/gtest.h>
#include "Managed/VexelEngine/Tests/EngineScriptsTest.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"

// Runs the colour getter and setter on the managed wrapper of a real Light and checks the result
// against the native object. The bindings are declared by hand, and C linkage leaves parameter
// types out of the symbol, so a signature that drifts from the definition would still link.
extern "C"
{
    void VexelEngine_Light_INTERNAL_get_color(QorvObject* self, ColorRGBAf* value);
    void VexelEngine_Light_INTERNAL_set_color(QorvObject* self, const ColorRGBAf* value);
}

using LightApi = EngineScriptsTest;

TEST_F(LightApi, TheColourIsReadAndWrittenThroughTheLightsValues)
{
    GameObject* gameObject = CreateGameObject("Lamp", "Transform", "Light", nullptr);
    Light& light = *gameObject->QueryComponent<Light>();
    QorvObject* wrapper = Wrap(&light);
    // Starts as transparent black, so the white expected next can only come from the getter.
    ColorRGBAf read(0, 0, 0, 0);
    VexelEngine_Light_INTERNAL_get_color(wrapper, &read);
    EXPECT_EQ(read, ColorRGBAf(1, 1, 1, 1)) << "a new light is white";
    // The address, not the content, is kept, to show later that the setter made no copy.
    const SharedLightData* before = &light.GetLightData();
    const ColorRGBAf orange(1.0f, 0.5f, 0.0f, 1.0f);
    VexelEngine_Light_INTERNAL_set_color(wrapper, &orange);
    EXPECT_EQ(light.GetColor(), orange);
    EXPECT_EQ(&light.GetLightData(), before) << "an unshared record changes in place";
    VexelEngine_Light_INTERNAL_get_color(wrapper, &read);
    EXPECT_EQ(read, orange);
    EXPECT_EQ(RaisedBy([&] { VexelEngine_Light_INTERNAL_get_color(nullptr, &read); }),
              "System.NullReferenceException: ")
        << "the empty message of a dead receiver";
    DestroyObjectImmediate(gameObject);
}
