#pragma once
// Set QC: a map takes the entity classes of another .qc file.

#include <string>

class applicationResources;
class mapEntity;

// The class list of `path` (loaded unless it is already) becomes the document's; every entity gets
// its class from it again and the worldspawn's "XMPqc" names it, so the map is modified and its
// windows are told that every entity changed (their classes, colours and boxes did). The
// reader reports the problems of the file as it reads it. When the file cannot be read: "Could
// not load .qc file "<path>"" (title "Error"); when it defines no class: "No entity classes
// found in .qc file "<path>"" (title "Error"); either way false, and the map keeps its classes.
bool setDocumentQc(mapEntity& document, applicationResources& resources, const std::string& path);
