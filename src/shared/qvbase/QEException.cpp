#include "QEException.h"

#include "ErrorCodes.h"

QEException::QEException(const char* description, const char* function, int errorCode,
                         bool /*dumpNow*/, int apiErrorCode, const char* source, const char* file,
                         int line, const char* compilationDate, const char* compilationTime)
    : line_(line), errorCode_(errorCode), apiErrorCode_(apiErrorCode), function_(function),
      source_(source), compilationDate_(compilationDate), compilationTime_(compilationTime),
      file_(file)
{
    if (description && *description)
        description_.Assign(description);
    else if (errorCode != 0)
        description_.Assign(GetErrorCodeText(errorCode).GetText());
}

QEException::~QEException() = default;

void ThrowError(const char* description, const char* function, int errorCode, int apiErrorCode,
                const char* file, int line, const char* compilationTime)
{
    throw QEException(description, function, errorCode, false, apiErrorCode, nullptr, file, line,
                      __DATE__, compilationTime);
}

void ReportWarning(const char*, const char*, int, const char*, const char*, const char*) {}
