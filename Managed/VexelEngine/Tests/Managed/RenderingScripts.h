#pragma once
// What the tests' rendering handlers recorded, in call order: "<tag> camera <name>" (a null camera
// gives "null") and "<tag> sphere <index>".
#include <string>
#include <vector>

std::vector<std::string>& RenderingCalls();
