/*
 * Keeps the application object in a file-level pointer that the constructor sets and the
 * destructor clears. AfxWinMain reads that pointer and stores the instance handle and argument
 * text in the object. It then calls InitInstance, and after that either ExitInstance or the
 * message loop in Run, which also ends with ExitInstance.
 */
#include "CWinApp.h"

#include "MbcsText.h"

namespace {
CWinApp* g_app = nullptr;
}

CWinApp::CWinApp(const char* appName) : m_pszAppName(appName)
{
    g_app = this;
}

CWinApp::~CWinApp()
{
    // Cleared only when this object is the current one, so destroying an older object keeps a
    // later registration.
    if (g_app == this)
        g_app = nullptr;
}

const MessageMap* CWinApp::ThisMessageMap()
{
    static const MessageMapEntry entries[] = {EndOfMessageMap()};
    static const MessageMap map = {CCmdTarget::ThisMessageMap(), entries};
    return &map;
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::ExitInstance()
{
    return 0;
}

int CWinApp::Run()
{
    MSG msg;
    // GetMessageA returns 0 on WM_QUIT and -1 on error, and both end the loop.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return ExitInstance();
}

void CWinApp::OnHelp() {}

CWinApp* AfxGetApp()
{
    return g_app;
}

HINSTANCE AfxGetInstanceHandle()
{
    // Falls back to the executable's module handle until AfxWinMain stores one.
    return g_app && g_app->m_hInstance ? g_app->m_hInstance : GetModuleHandleA(nullptr);
}

const char* AfxSkipProgramName(const char* commandLine)
{
    const char* p = commandLine ? commandLine : "";
    if (*p == '"') {
        ++p;
        while (*p && *p != '"')
            p += mbcs::CharLength(p);
        if (*p == '"')
            ++p;
    } else {
        // An unquoted name ends at the first byte at or below a blank; double-byte characters are
        // stepped whole.
        while (static_cast<unsigned char>(*p) > ' ')
            p += mbcs::CharLength(p);
    }
    while (*p && static_cast<unsigned char>(*p) <= ' ')
        ++p;
    return p;
}

int AfxWinMain(HINSTANCE instance)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return -1;
    app->m_hInstance = instance;
    app->m_lpCmdLine = AfxSkipProgramName(GetCommandLineA());
    if (!app->InitInstance())
        return app->ExitInstance();
    return app->Run();
}
