#include "SharedCLocale.h"

#include <atomic>

_locale_t GetSharedCLocale()
{
    static std::atomic<_locale_t> shared{nullptr};
    _locale_t current = shared.load(std::memory_order_acquire);
    if (current)
        return current;
    _locale_t created = _create_locale(LC_ALL, "C");
    if (!created)
        return nullptr;
    // Two first users may race; the loser frees its copy.
    if (!shared.compare_exchange_strong(current, created, std::memory_order_acq_rel)) {
        _free_locale(created);
        return current;
    }
    return created;
}
