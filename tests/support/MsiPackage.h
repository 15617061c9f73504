// Small Windows Installer packages made by tests: a database with a Property
// table holding the given rows.
#pragma once

#include <string>
#include <utility>
#include <vector>

using PropertyRows = std::vector<std::pair<std::string, std::string>>;

// Creates (or replaces) the package at path; throws std::runtime_error on failure.
void CreateMsiPackage(const std::string& path, const PropertyRows& properties);
