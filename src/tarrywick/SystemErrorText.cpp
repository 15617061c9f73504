/*
 * Turns a Win32 error code into the system's message text.
 */
#include "SystemErrorText.h"

CString SystemErrorText(DWORD error)
{
    char buffer[1024] = {};
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, error, 0, buffer, sizeof buffer, nullptr);
    // FormatMessageA returns 0 on failure, which gives an empty text.
    return CString(buffer, static_cast<int>(length));
}
