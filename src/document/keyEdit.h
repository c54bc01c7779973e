#pragma once
// Keys typed by the user. A file may hold any number of keys and is read whole, but by hand an
// entity takes at most MAXKEYS - 1, and no text a map file cannot hold: a double quote would end
// the name or value early when the map is read again. Refused where it is typed, with a message,
// rather than at save time.

#include <string_view>

class entity;

// Sets `name` to `value` on `e` as setKey does, or refuses with a "Cannot continue" message and
// leaves `e` unchanged. False when refused.
bool setTypedKey(entity& e, std::string_view name, std::string_view value);
