// A text split into its lines, for tests that read what a program wrote.
#pragma once

#include <string>
#include <vector>

// "a\nb\n" => {"a", "b"}; the line ends are not kept.
std::vector<std::string> TextLines(const std::string& text);
