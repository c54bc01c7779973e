#pragma once
// Documents for the benchmarks, opened as the editor opens a file once it is in memory.

#include "app/resources.h"
#include "document/mapEntity.h"

#include <memory>
#include <string>

class fileBuffer;

// Reads the whole text into a new document: the read steps, then every entity's class.
std::unique_ptr<mapEntity> readMapText(fileBuffer& file, applicationResources& resources);

// A document with the resources it was read with (empty defaults).
struct openedMap {
    applicationResources resources;
    std::unique_ptr<mapEntity> doc;
};

// The synthetic map of `brushes` brushes made from `seed`, opened.
std::unique_ptr<openedMap> openSyntheticMap(int brushes, unsigned seed);

// The corpus map `name` (maps/NAME.map), opened with the class list `qcFile` (the empty defaults
// when empty); none when the corpus lacks it.
std::unique_ptr<openedMap> openCorpusMap(const std::string& name, const std::string& qcFile = {});
