/*
 * Hands a TextSource's text to a line reader in pieces no larger than chunk or maxBytes, counting
 * calls so that one chosen fill can fail.
 */
#include "TextSource.h"

#include <algorithm>

int32_t FillFromText(void* data, int32_t maxBytes, int32_t* bytesRead, char* buffer)
{
    TextSource& source = *static_cast<TextSource*>(data);
    // Only the call whose 0-based number equals failAtCall fails, with zero bytes read; later
    // calls go on from at.
    if (source.calls++ == source.failAtCall) {
        *bytesRead = 0;
        return source.failure;
    }
    size_t count = std::min({source.text.size() - source.at, source.chunk, size_t(maxBytes)});
    source.text.copy(buffer, count, source.at);
    source.at += count;
    *bytesRead = int32_t(count);
    return 0;
}
