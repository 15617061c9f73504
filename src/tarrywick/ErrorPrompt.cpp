#include "ErrorPrompt.h"

#include "CustomCommandsSettings.h"
#include "WinSys.h"

namespace {
const WORD kDefaultLanguage = 0x0400;
}

bool AskContinueAfterError(CString message, CString title, int index, int count)
{
    UINT buttons = MB_OK;
    if (index != count - 1) {
        message += GetText(runner_text::ContinueRunning);
        buttons = MB_YESNO;
    }
    int answer = MessageBoxExA(nullptr, message, title, buttons, kDefaultLanguage);
    return answer == IDNO;
}
