/*
 * A single empty test that includes the dispatch header.
 */
#include <gtest/gtest.h>
#include "Runtime/GfxDevice/opengles/GLDispatchGLES.h"

TEST(GLDispatchGLES, Placeholder) {}
