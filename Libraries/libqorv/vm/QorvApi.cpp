#include "Libraries/libqorv/vm/QorvApi.h"
#include <clocale>
#include "Libraries/libqorv/vm/Runtime.h"

bool qorv_init(const char* domainName, const char* frameworkVersion)
{
    (void)frameworkVersion;
    setlocale(LC_ALL, "");
    return qorv::vm::Runtime::Init(domainName);
}

void qorv_shutdown()
{
    qorv::vm::Runtime::Shutdown();
}

void qorv_set_config_dir(const char* folder)
{
    qorv::vm::Runtime::SetConfigDir(folder);
}

void qorv_set_data_dir(const char* folder)
{
    qorv::vm::Runtime::SetDataDir(folder);
}

void qorv_set_commandline_arguments(int32_t count, const char* const* arguments)
{
    qorv::vm::Runtime::SetCommandLineArguments(count, arguments);
}

void qorv_set_unhandled_exception_policy(int32_t policy)
{
    qorv::vm::Runtime::SetUnhandledExceptionPolicy(policy);
}
