#pragma once
// The flat entries through which the engine starts and stops the script runtime and hands over
// its settings. The engine calls, in this order: qorv_set_unhandled_exception_policy(0),
// qorv_set_commandline_arguments, qorv_set_config_dir, qorv_set_data_dir, then qorv_init with the
// root domain name "QORV Root Domain".
#include <cstdint>

// Sets the C library's locale for all categories from the environment, then starts the runtime.
// The version argument has no effect. False, with a logged error, when start-up fails.
bool qorv_init(const char* domainName, const char* frameworkVersion);
void qorv_shutdown();
void qorv_set_config_dir(const char* folder);
void qorv_set_data_dir(const char* folder);
void qorv_set_commandline_arguments(int32_t count, const char* const* arguments);
void qorv_set_unhandled_exception_policy(int32_t policy);
