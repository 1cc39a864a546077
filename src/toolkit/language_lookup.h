#pragma once
// The language file as localize sees it: the item of a key (an element with the attributes
// "text" and "tooltip"), recording the window under the key. The editor frame installs its
// language manager; with none installed (the game) localize shows texts as given.
#include <string>

#include "toolkit/messages.h"

class Element;

namespace toolkit {

class LanguageLookup {
public:
    virtual ~LanguageLookup() = default;
    // The item of key, or null.
    virtual const Element* bindItem(const std::string& key, HWND window) = 0;
};

// The installed lookup (not owned), or null.
LanguageLookup* getLanguageLookup();
void setLanguageLookup(LanguageLookup* lookup);

}  // namespace toolkit
