/*
 * Keeps at most one loading indicator centred in its parent, and lays a web page with its close
 * button over the key window. The slot owns the indicator. The web view controller owns its two
 * views but only borrows the window: a non-null m_Window means both views are attached to it.
 */
#include "Platform/Shell/ActivityIndicator.h"

void ShellActivityIndicator::Show(ShellView* parent)
{
    m_Parent = parent;
    m_Animating = true;
    LayoutSubviews();
}

void ShellActivityIndicator::LayoutSubviews()
{
    if (m_Parent == nullptr)
    {
        m_CenterX = m_CenterY = 0.0f;
        return;
    }
    // A parent of 320 by 480 puts the centre at 160, 240.
    m_CenterX = 0.5f * m_Parent->BoundsWidth();
    m_CenterY = 0.5f * m_Parent->BoundsHeight();
}

bool ShellActivityIndicatorSlot::ShowActivityIndicator(ShellView* parent, int32_t style, float screenScale)
{
    if (m_Indicator != nullptr || style < 0)
        return false;
    m_Indicator = std::make_unique<ShellActivityIndicator>(style);
    m_Indicator->SetContentScaleFactor(screenScale);
    m_Indicator->Show(parent);
    return true;
}

void ShellActivityIndicatorSlot::HideActivityIndicator()
{
    if (m_Indicator == nullptr)
        return;
    m_Indicator->StopAnimating();
    m_Indicator.reset();
}

ShellWebViewController::ShellWebViewController(ShellWebViewHost& host) : m_Host(host) {}

ShellWebViewController::~ShellWebViewController()
{
    // The views are members of this object, so they must leave the window before they are
    // destroyed with it.
    RemoveViews();
}

void ShellWebViewController::RemoveViews()
{
    if (m_Window == nullptr)
        return;
    m_Window->RemoveSubview(&m_WebView);
    m_Window->RemoveSubview(&m_CloseButton);
    m_Window = nullptr;
}

void ShellWebViewController::Load(const std::string& url)
{
    // Detaches from the old window before m_Window is overwritten, so a repeated Load does not add
    // the views twice.
    RemoveViews();
    m_Window = m_Host.KeyWindow();
    if (m_Window != nullptr)
    {
        m_Window->AddSubview(&m_WebView);
        m_Window->AddSubview(&m_CloseButton);
    }
    m_Host.SetStatusBarHidden(false);
    m_URL = url;
    // Cleared before the address check, which may fill it with the error page.
    m_HTML.clear();
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos || scheme == 0)
        DidFailLoadWithError("unsupported URL");
}

void ShellWebViewController::Action()
{
    RemoveViews();
    m_Host.SetStatusBarHidden(true);
    m_Host.SetPlayerPause(0, true);
}

void ShellWebViewController::DidFailLoadWithError(const std::string& description)
{
    std::string page = kShellWebViewErrorPage;
    page.replace(page.find("%@"), 2, description);
    m_HTML = page;
}
