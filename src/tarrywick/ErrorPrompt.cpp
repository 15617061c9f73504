/*
 * Asks, in an ownerless message box, whether the run should stop after a failed command; only a No
 * answer stops it.
 */
#include "ErrorPrompt.h"

#include "CustomCommandsSettings.h"
#include "RunnerMessageBox.h"

bool AskContinueAfterError(CString message, CString title, int index, int count)
{
    UINT buttons = MB_OK;
    if (index != count - 1) {
        message += GetText(runner_text::ContinueRunning);
        buttons = MB_YESNO;
    }
    return ShowMessageBox(message, title, buttons) == IDNO;
}
