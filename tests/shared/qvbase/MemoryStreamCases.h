// Seeded cases of the memory stream: a random sequence of operations on a
// QVMemoryStream (with or without a QVStringTable) — offsets anywhere, also
// past the end and next to 4 GiB, raw bytes, typed values, strings, reads
// past the end, truncation, copies from itself and from another stream — and
// on the string table itself, held against a model of the bytes the stream
// must hold. The promises held: every result reads what the model says; only
// the documented raises happen (-17100 reads past the end, -17001 a
// truncation or copy start past the end, -17011 an end past 4 GiB); a raise
// leaves the offset, the size, the capacity and the block as they were (a
// string read through the table moves past the index it read, as the table
// raises only after).
#pragma once

#include "SeededRun.h"

#include <string>

class MemoryStreamCases : public SeededReader {
public:
    using SeededReader::SeededReader;
    int RunCase(uint32_t seed) override;
};
