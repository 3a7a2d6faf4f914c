#pragma once
// The screen controller when one lives: null when the scene has none or it was destroyed (a
// script may have destroyed it in the call before). Main thread only.
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/ScreenController.h"

namespace SkarrowScreens
{
inline Skarrow_ScreenController_t* LiveScreenController()
{
    if (!Skarrow_ScreenController_get_InstanceExists(nullptr))
        return nullptr;
    Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr);
    return SkarrowUI::Alive(controller) ? controller : nullptr;
}
} // namespace SkarrowScreens
