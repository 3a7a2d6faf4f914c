#include "Runtime/WebRequest/DownloadHandler.h"
#include "Runtime/Memory/Memory.h"

void DownloadHandler::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_seq_cst) == 1)
        SK_DELETE(this, kMemWebRequest);
}
