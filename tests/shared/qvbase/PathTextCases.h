// Seeded cases of the path texts: a random path text, then a random sequence
// of the text-only path operations (validation, components, dot resolution,
// relations, display and long-path forms, environment expansion), run once
// on a Path and once on a DynamicPath, and the text helpers (the character
// layout, part finders, component checks, the validation export) on the same
// text. The promises held: a Path never holds more than 260 bytes, only the
// documented raises happen (-17204 from Validate, -17001 for a UNC text
// without a separator after the server name), and while every text stays
// within 260 bytes both kinds give the same results.
#pragma once

#include "SeededRun.h"

#include <string>

class PathTextCases : public SeededReader {
public:
    using SeededReader::SeededReader;
    int RunCase(uint32_t seed) override;
    std::string DescribeCase(uint32_t seed) const override;
};
