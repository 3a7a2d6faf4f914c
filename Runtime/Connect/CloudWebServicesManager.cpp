/*
 * Keeps two views of the handlers: an owning map by type, and a non-owning list that handlers
 * enter and leave themselves and that drives the per-frame updates.
 */
#include "Runtime/Connect/CloudWebServicesManager.h"
#include <algorithm>
#include "Runtime/Connect/CloudServiceHandler.h"

CloudWebServicesManager::~CloudWebServicesManager()
{
    // The table's references go; a handler someone else still holds lives on without the table.
    std::map<int32_t, CloudServiceHandler*> handlers;
    // Emptying the member first means a Forget call made during a final Release finds no entry and
    // cannot invalidate the iterator of the loop below.
    handlers.swap(m_Handlers);
    for (const auto& [type, handler] : handlers)
        handler->Release();
    m_Initialized.clear();
}

CloudServiceHandler* CloudWebServicesManager::GetOrCreateCloudServiceHandler(int32_t type)
{
    const auto found = m_Handlers.find(type);
    if (found != m_Handlers.end())
        return found->second;
    // Types 1 and 2 pass; 0, 3 and negative values give null.
    if (type <= kCloudServiceUnknown || type >= kCloudServiceTypeCount)
        return nullptr;
    CloudServiceHandler* handler = new CloudServiceHandler(type);
    m_Handlers[type] = handler;
    return handler;
}

void CloudWebServicesManager::Update()
{
    const std::vector<CloudServiceHandler*> handlers = m_Initialized;
    // The second lookup compares pointers only, so a handler removed by an earlier update in this
    // pass is skipped without being dereferenced.
    for (CloudServiceHandler* handler : handlers)
        if (std::find(m_Initialized.begin(), m_Initialized.end(), handler) != m_Initialized.end())
            handler->Update();
}

void CloudWebServicesManager::AddInitialized(CloudServiceHandler* handler)
{
    if (std::find(m_Initialized.begin(), m_Initialized.end(), handler) == m_Initialized.end())
        m_Initialized.push_back(handler);
}

void CloudWebServicesManager::RemoveInitialized(CloudServiceHandler* handler)
{
    m_Initialized.erase(std::remove(m_Initialized.begin(), m_Initialized.end(), handler),
                        m_Initialized.end());
}

void CloudWebServicesManager::Forget(CloudServiceHandler* handler)
{
    RemoveInitialized(handler);
    for (auto it = m_Handlers.begin(); it != m_Handlers.end(); ++it)
        if (it->second == handler)
        {
            // No Release here: the entry goes without touching the count.
            m_Handlers.erase(it);
            return;
        }
}
