#pragma once
// The event log the tests' EventRecorder behaviours write: "object.Message(argument)" entries
// separated by spaces, in the order the messages arrived.
#include <string>

namespace SkarrowTestsEvents
{
std::string& Log();
} // namespace SkarrowTestsEvents
