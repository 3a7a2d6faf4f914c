#pragma once
// Tests that need a real OpenGL ES context: without an EGL display they are skipped on a developer
// machine, but under continuous integration (CI=true) the missing display fails the test, because
// the machine is set up to have one.
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

inline bool IsContinuousIntegrationRun()
{
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::strcmp(ci, "true") == 0;
}

#define SK_REQUIRE_GLES_DISPLAY(available)                                                                   \
    do                                                                                                       \
    {                                                                                                        \
        if (!(available))                                                                                    \
        {                                                                                                    \
            if (IsContinuousIntegrationRun())                                                                \
                FAIL() << "No EGL display: the OpenGL ES tests must run under CI";                           \
            GTEST_SKIP() << "No EGL display on this machine";                                                \
        }                                                                                                    \
    } while (false)
