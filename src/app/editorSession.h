#pragma once
// The editor's application-wide state and the steps of start-up and exit that need no window:
// the options record and its store, the shared archives and class lists with the search path,
// the open documents in opening order, and what the 2D views share (their list, the current
// tool, the settings they draw with, read from this session's options). The window layer owns
// one and adds the windows.

#include "app/mapSave.h"
#include "app/memoryConservation.h"
#include "app/options.h"
#include "app/resourceUse.h"
#include "app/resources.h"
#include "archives/memoryAnalysis.h"
#include "camera/litImage.h"
#include "document/mapEntity.h"
#include "platform/notifier.h"
#include "views/viewContext.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class lightingStore;
class processLauncher;
class settingsStore;
class toolHost;
class toolSet;

// The views' share of the session: the view settings come from the session's options record,
// so a toggle of the View menu or a new entity binding reaches every view at its next paint or
// key.
class optionsViewContext : public viewContext {
  public:
    explicit optionsViewContext(const options& source) : source(source) {}
    drawSettings drawing() const override;
    bool trackMouse() const override;
    const entity* boundEntity(uint8_t virtualKey) const override;

  private:
    const options& source;
};

class editorSession {
  public:
    explicit editorSession(settingsStore& store);
    ~editorSession();
    editorSession(const editorSession&) = delete;
    editorSession& operator=(const editorSession&) = delete;

    // Start-up before any window: the options (with `firstRun` on a first start), the search
    // path, the palette. Then, once the frame exists, `loadDefaults` loads the default archive
    // and class list and the entity bindings (which need the class list).
    void loadOptions(const std::function<void()>& firstRun = {});
    void loadDefaults();

    // File/New: an empty document with the default class list and archive.
    mapEntity* newDocument();
    // Opens a map file as File/Open does; none (after the reader's message) when it cannot be
    // opened. The path is remembered as recent when `addToRecent`.
    mapEntity* openDocument(const std::string& path, bool addToRecent, progress* report = nullptr);
    // Removes and deletes the document.
    void closeDocument(mapEntity* document);
    const std::vector<std::unique_ptr<mapEntity>>& documents() const { return documentList; }
    bool isOpen(const mapEntity* document) const;

    // What saving needs from the application: the writer settings from the options and the
    // recent files; `showStatus` shows a text on the document's views.
    saveServices saveServicesFor(std::function<void(std::string_view)> showStatus);

    // The exit questions: every modified map in turn gets "Map %s has been modified and not
    // saved. Save before quitting?"; Yes saves it with `save`, No goes on, Cancel stops. A Yes
    // whose save does not complete also stops, so no map is ever dropped unsaved. True when the
    // editor may close.
    bool confirmExit(const std::function<saveOutcome(mapEntity&)>& save);

    // Windows and tools that keep archives, class lists or entities of their own (the texture
    // browsers, the clipboards) report them here for as long as they keep the subscription.
    using resourceHolding = notifier<resourceUse&>::subscription;
    [[nodiscard]] resourceHolding holdResources(std::function<void(resourceUse&)> report) {
        return holders.subscribe(std::move(report));
    }
    // Everything that still reaches an archive or class list: the defaults, the open maps with
    // their undo steps, the entity bindings and whatever the holders report.
    resourceUse resourcesInUse();
    // Purge redundant files: every archive and class list nothing reaches is unloaded. Answers
    // the names unloaded.
    std::vector<std::string> purgeRedundantFiles();

    // Exit: the documents go, then the options are written last.
    bool saveOptionsAtExit();

    options& getOptions() { return opts; }
    applicationResources& getResources() { return resources; }
    settingsStore& getStore() { return store; }
    // What every 2D view of this editor draws and acts with.
    viewContext& viewState() { return viewShare; }
    // The windows and caches that give their memory back while a compile conserves it; the
    // archives' caches are members from the start.
    memoryConservation& conservation() { return conserving; }
    // Starts the compile tools (tests put a fake in its place).
    processLauncher& launcher() { return *toolLauncher; }
    void useLauncher(processLauncher& l) { toolLauncher = &l; }

    // The end of start-up, once the window side exists: the seventeen tools, the brush selector
    // current. They act through `host` until the session ends.
    void startTools(toolHost& host);
    // None before startTools.
    toolSet* tools() const { return toolList.get(); }

    // The lit images of the Quake lighting preview of an open document (made when first asked
    // for; freed when the document closes), and the lookup the document's cameras draw from.
    lightingStore& lightingOf(mapEntity& document);
    const lightingStore* findLighting(const mapEntity& document) const;
    litImageLookup litImagesOf(mapEntity& document);
    // The size of a face's lit image, from the store of the open map that holds the face: what the
    // memory figures count as its lightmap.
    faceLightmapFunction litImageSizes() const;

    // Whether the retained 3D camera can be made: set at start-up when "Use Direct3D" is on and a
    // context with buffer objects could be made. Without it the retained camera's commands are
    // refused or greyed.
    bool direct3DInitialized = false;

  private:
    // A document just added to the list, with its lighting store.
    mapEntity* adopted(mapEntity& document);

    settingsStore& store;
    options opts;
    optionsViewContext viewShare{opts};
    applicationResources resources;
    std::vector<std::unique_ptr<mapEntity>> documentList;
    std::map<const mapEntity*, std::unique_ptr<lightingStore>> lighting;
    memoryConservation conserving;
    memoryConservation::membership cacheMembership;
    std::unique_ptr<processLauncher> ownLauncher;
    processLauncher* toolLauncher = nullptr;
    // After the view share: the tools go first and leave no current tool behind.
    std::unique_ptr<toolSet> toolList;
    notifier<resourceUse&> holders;
};

// A map's name for captions and questions: the worldspawn's "message", or "Unnamed".
std::string mapDisplayName(const mapEntity& document);
