#pragma once
// Embedded maps: an entity of class "embed" stands for another map file by the box that map
// occupies ("XMPminx" ... "XMPmaxz", relative to the entity's origin) and its file name. The
// embedded map's content is not kept.

#include "document/groups.h"

#include <string>

class entity;
class mapEntity;

// Adds an embed entity at the origin to the current layer for the map file `fileName`, read
// without its archives and class list (one undo step). False, with nothing changed, when the
// file cannot be read. Answers the entity through `made` when given.
bool embedMap(mapEntity& document, const std::string& fileName, const mapReaderFunction& read,
              entity** made = nullptr);
