#pragma once
// CloudWebServicesManager: the process-wide table of the analytics service handlers, one per
// service type, and the list of those that are initialized. The Connect module makes it at its
// stage and destroys it at its stop (releasing the table's references).
//
//   CloudServiceHandler* handler = GetCloudWebServicesManager()->GetOrCreateCloudServiceHandler(
//       kCloudServiceAnalytics);                 // the table keeps the reference it was made with
//   handler->AddRef();                            // a user holds its own
//   ... every frame: GetCloudWebServicesManager()->Update();   // polls the initialized handlers
//
// Thread rules: main thread.
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

class CloudServiceHandler;

class CloudWebServicesManager
{
public:
    CloudWebServicesManager() = default;
    ~CloudWebServicesManager();
    CloudWebServicesManager(const CloudWebServicesManager&) = delete;
    CloudWebServicesManager& operator=(const CloudWebServicesManager&) = delete;

    // The handler of the type, made and entered when absent; null for the unknown type and for
    // types outside the table.
    CloudServiceHandler* GetOrCreateCloudServiceHandler(int32_t type);
    // Update of every initialized handler, over a copy of the list (an update may shut one down).
    void Update();

    // Called by the handlers themselves.
    void AddInitialized(CloudServiceHandler* handler);
    void RemoveInitialized(CloudServiceHandler* handler);
    void Forget(CloudServiceHandler* handler);

    size_t GetInitializedCount() const { return m_Initialized.size(); }
    size_t GetHandlerCount() const { return m_Handlers.size(); }

private:
    std::map<int32_t, CloudServiceHandler*> m_Handlers;
    std::vector<CloudServiceHandler*> m_Initialized;
};

// The manager while the Connect module runs; null otherwise.
CloudWebServicesManager* GetCloudWebServicesManager();
