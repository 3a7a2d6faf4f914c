#pragma once
// Opening a URL in another application. The device hands it to the system; here no browser or
// other application is started: the URL is kept in the list of opened URLs, which the headless
// application and tests read. It is not logged: URLs may carry tokens.
//
// Thread rules: main thread only (scripts open URLs there); no lock.
#include <vector>
#include "Runtime/Memory/EngineString.h"

void OpenURL(const char* url);
// The URLs opened since the start or the last clear, in order.
const std::vector<EngineString>& GetOpenedURLs();
void ClearOpenedURLs();
