#pragma once
// What a texture browser asks of the editor around it: file names, the captions option, a place
// to keep favourites, the Multiwads dialog, and the flag that makes the next button release in a
// 2D view ignored. The main frame answers; tests answer with fakes.

class fileDialogs;
class mapEntity;
class wadFile;

class browserHost {
  public:
    virtual ~browserHost() = default;
    virtual fileDialogs& files() = 0;
    // The option "No Texture Captions" off.
    virtual bool captionsShown() const = 0;
    // The archive's favourites changed: they are written to the settings store at once.
    virtual void favouritesChanged(wadFile& archive) = 0;
    // The Multiwads dialog for the map (modal).
    virtual void openMultiwads(mapEntity& map) = 0;
    // A double click sent the browser back: the release that follows must not reach a view's
    // tool.
    virtual void ignoreNextButtonUp() = 0;
};
