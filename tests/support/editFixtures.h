#pragma once
// Maps for the editing tests: a small map with layers, a door and a light, read from text; the
// extended-format text of a document, which undo must give back unchanged.

#include "document/mapEntity.h"
#include "support/mapFixtures.h"

#include <memory>
#include <string>

// A document read from text together with the resources it points into.
struct editMap {
    fakeResources resources;
    std::unique_ptr<mapEntity> doc;

    explicit editMap(const std::string& text);

    entity& layer(std::size_t i) const;
    // The i-th child of layer `l`.
    entity& at(std::size_t l, std::size_t i) const;
};

// Layer "walls": brush A (0 0 0 - 64 64 64), brush B (128 0 0 - 192 64 64), a func_door with
// brushes C (256 0 0 - 272 64 64) and D (256 64 0 - 272 128 64), a light at 32 32 96.
// Layer "details": brush E (0 128 0 - 32 160 32).
std::string sampleMapText();

// "{ classname worldspawn ... }" around `inside`.
std::string worldspawnText(const std::string& inside);
// A layer block named `name` holding `inside`.
std::string layerText(const std::string& name, const std::string& inside);

// The document in the extended format (the text undo must restore).
std::string xmpText(mapEntity& doc);

// Faults a map file cannot hold (its polygons are built from the faces' planes), made in memory
// as a broken edit would leave them: the first face's first point moved inside its polygon (not
// convex), or lifted `by` units off the face's plane.
void dentFirstFace(entity& brush);
void liftFirstPoint(entity& brush, double by);
