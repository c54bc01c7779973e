#pragma once
// Find entity: every entity with a key whose name and value match what the user typed.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class entity;
class mapEntity;

struct findRequest {
    std::string keyName;
    std::string keyValue;
    bool useKeyName = true;
    bool useKeyValue = false;
    bool caseSensitive = false;
};

// The options' "Find flags": case sensitive 1, use key name 2, use key value 4.
uint16_t findFlagsOf(const findRequest& request);

// An entity matches when one of its keys passes every test in use (name equal, value equal;
// exactly or ignoring case). With no test in use any entity with at least one key matches.
bool entityMatches(const entity& e, const findRequest& request);

// The entities of the map that match, in tree order. A matching entity stands for its subtree
// (the children of a closed group are not searched); the children of every other entity are.
// The map document itself and its layers are never found, as neither is something a mapper
// selects: a selection holding the worldspawn or a layer would let Delete take a whole map or
// layer. The content of a disabled (locked) layer is skipped, as no other command selects it.
std::vector<entity*> findEntities(mapEntity& document, const findRequest& request);

// The selection becomes what findEntities finds (the document's windows are told). Answers how
// many were found.
std::size_t selectFound(mapEntity& document, const findRequest& request);
