// Seeded cases of the XML streams: a random text (elements written by the
// stream itself in element and attribute mode, then random bytes of XML's
// traps — tags, attributes, quotes, entities, comments, UTF-8 and lone high
// bytes, line ends — put in and cut), read by a random sequence of the XML
// memory stream's reads and the attribute list's. The same sequence runs on
// a stream that holds the text exactly and on one whose block holds more
// XML past its size. The promises held: only format errors (-17100) are
// raised, and the attribute list's positional and write operations raise
// -17500; the offset never passes the size; both streams give the same
// results, so no read looks past the size.
#pragma once

#include "SeededRun.h"

#include <string>

class XmlStreamCases : public SeededReader {
public:
    using SeededReader::SeededReader;
    int RunCase(uint32_t seed) override;
    std::string DescribeCase(uint32_t seed) const override { return Text(seed); }

    // The XML text of a seed.
    static std::string Text(uint32_t seed);
};
