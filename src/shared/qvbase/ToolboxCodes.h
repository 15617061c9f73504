// The toolbox error codes returned by the procedural parts of the library
// (the C toolbox, the INI text parser and its line reader). Their texts and
// framework codes are in ErrorCodes.h (GetToolboxErrorText,
// ToolboxErrorToErrorCode).
#pragma once

#include <cstdint>

constexpr int32_t kToolboxCouldNotOpenFileForReading = -5001;
constexpr int32_t kToolboxErrorReadingFile = -5002;
constexpr int32_t kToolboxIncorrectFileFormat = -5005;
constexpr int32_t kToolboxInvalidBooleanValue = -5024;
constexpr int32_t kToolboxOutOfMemory = -5261;
constexpr int32_t kToolboxIOError = -5262;
constexpr int32_t kToolboxAccessDenied = -5263;
constexpr int32_t kToolboxDiskFull = -5265;
