// Application object of the class library. The program defines one global
// instance of a class derived from CWinApp; the entry point hands it the
// instance handle and the argument text (the command line without the program
// name) and calls InitInstance. A FALSE result ends the program.
#pragma once

#include "CWnd.h"

// The help command id of the class library.
constexpr UINT ID_HELP = 0xE146;

class CWinApp : public CCmdTarget {
public:
    explicit CWinApp(const char* appName = nullptr);
    ~CWinApp() override;
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    static const MessageMap* ThisMessageMap();
    const MessageMap* GetMessageMap() const override { return ThisMessageMap(); }

    virtual BOOL InitInstance();
    virtual int ExitInstance();
    virtual int Run();

    // The help command. No help file ships with the program, so it does nothing.
    void OnHelp();

    const char* m_pszAppName;
    HINSTANCE m_hInstance = nullptr;
    const char* m_lpCmdLine = "";
    CWnd* m_pMainWnd = nullptr;
};

CWinApp* AfxGetApp();
HINSTANCE AfxGetInstanceHandle();

// The argument text of a full command line, as the C run time's start-up code
// gives it to WinMain: the program name (quoted or not) and the white space
// after it are skipped.
// "\"C:\\a b\\x.exe\"  1 |F|" => "1 |F|"
const char* AfxSkipProgramName(const char* commandLine);

// The program's entry work: binds the application object to the process and
// runs it; returns the exit status.
int AfxWinMain(HINSTANCE instance);
