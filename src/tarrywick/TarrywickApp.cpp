/*
 * Reads the settings file named by the command line's first field, then either runs the custom
 * commands on this thread without a window or shows the progress dialog, whose DoModal returns
 * once the worker thread ends.
 */
#include "TarrywickApp.h"

#include "CommandLineTokenizer.h"
#include "CommandWorker.h"
#include "CustomCommandsSettings.h"
#include "TarrywickDlg.h"

#include <commctrl.h>
#include <new>

CTarrywickApp::CTarrywickApp() : CWinApp(nullptr) {}

CTarrywickApp::~CTarrywickApp() = default;

const MessageMap* CTarrywickApp::ThisMessageMap()
{
    static const MessageMapEntry entries[] = {
        MapCommand(ID_HELP, &CWinApp::OnHelp),
        EndOfMessageMap(),
    };
    static const MessageMap map = {CWinApp::ThisMessageMap(), entries};
    return &map;
}

BOOL CTarrywickApp::InitInstance()
{
    try {
        INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES};
        InitCommonControlsEx(&controls);

        CTarrywickDlg dialog;
        CommandLineTokenizer reader(m_lpCmdLine);
        CString path = CustCmdsPathFor(reader.GetField(0));
        char value[1024] = {};
        // A missing file or key leaves read at 0, so only an explicit FALSE, in any letter case,
        // skips the dialog.
        DWORD read = GetPrivateProfileStringA("CustomCommands", "ShowDialog", "", value,
                                              sizeof value, path);
        if (read != 0 && CString(value).CompareNoCase("FALSE") == 0) {
            RunCustomCommands(nullptr);
        } else {
            // Set only while the stack dialog is modal, and cleared before the dialog is
            // destroyed.
            m_pMainWnd = &dialog;
            dialog.DoModal();
            m_pMainWnd = nullptr;
        }
    } catch (const CMemoryException&) {
    } catch (const std::bad_alloc&) {
    }
    return FALSE;
}
