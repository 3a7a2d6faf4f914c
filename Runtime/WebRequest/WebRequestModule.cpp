// WebRequest: download handlers. Nothing to start: handlers are made by their users.
#include "Runtime/Engine/ModuleDescriptor.h"

SK_DEFINE_MODULE(WebRequest, {}, nullptr, {});
