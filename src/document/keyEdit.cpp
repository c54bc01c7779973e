/*
 * Puts two tests before setKey, the text first and the number of keys second; both run before the
 * entity is touched, so a refusal changes nothing.
 */
#include "document/keyEdit.h"

#include "document/entity.h"
#include "platform/userPrompts.h"

bool setTypedKey(entity& e, std::string_view name, std::string_view value) {
    if (name.find('"') != std::string_view::npos || value.find('"') != std::string_view::npos) {
        prompts().messageBox("Cannot continue",
                             "A key name or value cannot hold a double quote: a map file ends "
                             "the text there.",
                             promptButtons::ok, promptIcon::stop);
        return false;
    }
    bool replaces = false;
    for (int i = 0; i < e.numKeys() && !replaces; ++i)
        replaces = e.keyName(i) == name;
    // Replacing a key passes at any count, since it adds none; a new one is refused once the
    // entity holds MAXKEYS - 1.
    if (!replaces && e.numKeys() + 1 >= MAXKEYS) {
        prompts().messageBox("Cannot continue",
                             formatText("An entity can hold at most %d keys.", MAXKEYS - 1),
                             promptButtons::ok, promptIcon::stop);
        return false;
    }
    e.setKey(name, value);
    return true;
}
