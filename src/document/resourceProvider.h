#pragma once
// How the map reader loads what a map names: texture archives ("wad") and class lists ("XMPqc").
// The application implements it with its shared lists and search path; tests with fakes.

#include <string_view>

class textureArchive;
class entityClassList;

class resourceProvider {
  public:
    virtual ~resourceProvider() = default;
    // The archive called `name` (shared between documents); never none: a missing one is
    // reported and replaced by the default.
    virtual textureArchive* loadWadFile(std::string_view name, bool isDefault) = 0;
    // The class list of the .qc file `name`; never none, like loadWadFile.
    virtual entityClassList* loadQcFile(std::string_view name, bool isDefault) = 0;
};
