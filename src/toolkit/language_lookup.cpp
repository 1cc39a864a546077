/*
 * Keeps a single process-wide lookup pointer in an atomic, so no reader sees a half-written value.
 */
#include "toolkit/language_lookup.h"

#include <atomic>

namespace toolkit {

namespace {
std::atomic<LanguageLookup*> installed{nullptr};
}

LanguageLookup* getLanguageLookup() { return installed.load(); }

void setLanguageLookup(LanguageLookup* lookup) { installed = lookup; }

}  // namespace toolkit
