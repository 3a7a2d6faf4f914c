#pragma once
// What the tests' rendering handlers recorded, in call order: "<tag> sphere <index>".
#include <string>
#include <vector>

std::vector<std::string>& RenderingCalls();
