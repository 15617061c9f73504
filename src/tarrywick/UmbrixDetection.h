// Recognising the chained installer by its version resource.
#pragma once

// True when file has a version resource whose block "040904b0" holds
// "InternalName" equal to "Umbrix" (byte for byte). False without asking the
// system for a text of MAX_PATH bytes or more, which can name no file.
bool IsUmbrixExecutable(const char* file);
