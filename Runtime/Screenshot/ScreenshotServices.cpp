/*
 * Keeps a copy of the record last set; the services remain the caller's.
 */
#include "Runtime/Screenshot/ScreenshotServices.h"

namespace
{
ScreenshotServices s_Services;
}

void SetScreenshotServices(const ScreenshotServices& services)
{
    s_Services = services;
}

const ScreenshotServices& GetScreenshotServices()
{
    return s_Services;
}
