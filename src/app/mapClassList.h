#pragma once
// Set QC: a map takes the entity classes of another .qc file.

#include <string>

class applicationResources;
class mapEntity;

// The class list of `path` (loaded unless it is already) becomes the document's; every entity gets
// its class from it again and the worldspawn's "XMPqc" names it, so the map is modified and its
// windows are told that every entity changed (their classes, colours and boxes did). When the
// file cannot be read: "Could not load .qc file "<path>"" (title "Error"), false, and the map
// keeps its classes.
bool setDocumentQc(mapEntity& document, applicationResources& resources, const std::string& path);
