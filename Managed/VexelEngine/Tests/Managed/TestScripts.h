#pragma once
// What the tests' script classes record for the tests to read (Scripts.cpp).
#include <string>
#include <vector>

// The mouse messages the MouseReceiver scripts received, in order.
std::vector<std::string>& ReceivedMouseMessages();
