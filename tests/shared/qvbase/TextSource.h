// A line reader's source over a text held in memory, for tests: at most
// chunk bytes a fill; from fill number failAtCall on (0-based) it returns
// failure instead.
#pragma once

#include <cstdint>
#include <string>

struct TextSource {
    std::string text;
    size_t chunk = 2048;
    int failAtCall = -1;
    int32_t failure = -5262;
    size_t at = 0;
    int calls = 0;
};

// The fill callback (LineReaderFillFunction) over a TextSource.
int32_t FillFromText(void* source, int32_t maxBytes, int32_t* bytesRead, char* buffer);
