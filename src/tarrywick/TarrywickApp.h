// The runner's application object: InitInstance does the whole run and
// returns FALSE, so the program ends when it returns.
#pragma once

#include "CWinApp.h"

class CTarrywickApp : public CWinApp {
public:
    CTarrywickApp();
    ~CTarrywickApp() override;

    static const MessageMap* ThisMessageMap();
    const MessageMap* GetMessageMap() const override { return ThisMessageMap(); }

    // Shows the progress dialog, whose worker runs the commands, or runs them
    // on this thread without a window when "ShowDialog" is "FALSE".
    BOOL InitInstance() override;
};
