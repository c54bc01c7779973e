#pragma once
// The favourites of an archive in the settings store: under the editor's key, "\wads\" and the
// archive's file name without folder and extension, the DWORD "Num Favourites" and one string
// "Favourite%u" per favourite from 0, each a texture name.

#include <string>
#include <string_view>

class settingsStore;
class wadFile;

// The key that holds the favourites of the archive called `archiveName` (a path or a name).
std::string favouritesKey(std::string_view rootKey, std::string_view archiveName);

// Writes the favourites and makes them permanent at once, so a crash keeps them. On failure
// "Cannot texture favourites information options!" (title "Error") and false.
bool saveFavourites(const wadFile& archive, settingsStore& store, std::string_view rootKey);

// Replaces the archive's favourites by the stored ones (none when the key does not exist). A
// count larger than the values present reads only the values there are; a name longer than 49
// characters is not a texture name and is skipped.
void loadFavourites(wadFile& archive, settingsStore& store, std::string_view rootKey);
