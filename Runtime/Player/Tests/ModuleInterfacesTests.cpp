/*
 * Reads every module slot through its getter before anything is registered, then checks that a
 * setter just replaces the stored pointer.
 */
#include <gtest/gtest.h>
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Player/ParticleSystemInterface.h"

namespace
{
struct Particles : IParticleSystem
{
    void PrepareForRender() override {}
};
} // namespace

TEST(ModuleInterfacesTests, SlotsAreEmptyUntilAModuleRegisters)
{
    EXPECT_EQ(GetIAnimation(), nullptr);
    EXPECT_EQ(GetIAnimationStateNetworkProvider(), nullptr);
    EXPECT_EQ(GetIAudio(), nullptr);
    EXPECT_EQ(GetIGIRuntime(), nullptr);
    EXPECT_EQ(GetIIMGUI(), nullptr);
    EXPECT_EQ(GetIParticleSystem(), nullptr);
    EXPECT_EQ(GetIPhysics(), nullptr);
    EXPECT_EQ(GetIPhysics2D(), nullptr);
    EXPECT_EQ(GetIRaycast(), nullptr);
    EXPECT_EQ(GetITextRendering(), nullptr);
    EXPECT_EQ(GetTerrainManagerInterface(), nullptr);
    EXPECT_EQ(GetVRModuleInterface(), nullptr);
}

TEST(ModuleInterfacesTests, RegisteringAgainOverwritesWithoutFreeing)
{
    // Both objects live on the stack, so a setter that deleted the pointer it replaces would break
    // here. The null at the end keeps the slot from pointing at them after the test returns.
    Particles first, second;
    SetIParticleSystem(&first);
    EXPECT_EQ(GetIParticleSystem(), &first);
    SetIParticleSystem(&second);
    EXPECT_EQ(GetIParticleSystem(), &second);
    SetIParticleSystem(nullptr);
    EXPECT_EQ(GetIParticleSystem(), nullptr);
}
