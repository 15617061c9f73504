// The process-wide "C" locale object of the foundation library. Every
// printf-style format and number conversion of the library passes it, so
// decimal points never depend on the user's settings.
// Created on first use and never released; when creation fails the result is
// null (the run time's current locale is then used) and the next call retries.
#pragma once

#include <locale.h>

_locale_t GetSharedCLocale();
