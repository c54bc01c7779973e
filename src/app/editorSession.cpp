/*
 * Keeps the state of a running editor: the options, the shared archives and class lists, the open
 * documents and a lighting store for each document. Startup runs loadOptions, then loadDefaults,
 * which needs the file names the options hold. Documents enter through newDocument or openDocument
 * and leave through closeDocument or saveOptionsAtExit. Lighting stores refer to documents and
 * documents to shared resources, so teardown goes in that order.
 */
#include "app/editorSession.h"

#include "app/textureSetup.h"
#include "app/viewSetup.h"
#include "camera/lightingStore.h"
#include "document/mapTextures.h"
#include "platform/posix/posixProcessLauncher.h"
#include "platform/settingsStore.h"
#include "platform/userPrompts.h"
#include "tools/toolSet.h"

#include <algorithm>

drawSettings optionsViewContext::drawing() const {
    return drawSettingsFromOptions(source);
}

bool optionsViewContext::trackMouse() const {
    return source.trackMouse != 0;
}

// Key 0 means no key and matches nothing. A binding without a prototype is passed over, so a later
// one with the same key can still answer. The binding keeps ownership of the result.
const entity* optionsViewContext::boundEntity(uint8_t virtualKey) const {
    for (std::size_t i = 0; virtualKey != 0 && i < source.bindingCount(); ++i) {
        const entityBinding& b = source.binding(i);
        if (b.key == virtualKey && b.proto)
            return b.proto.get();
    }
    return nullptr;
}

// The callbacks set here capture `this`, so the session must stay at one address while they can be
// called.
editorSession::editorSession(settingsStore& store)
    : store(store), ownLauncher(std::make_unique<posixProcessLauncher>()),
      toolLauncher(ownLauncher.get()) {
    // The caches fill again by themselves as textures are drawn: nothing to restore.
    cacheMembership = conserving.join([this] { resources.clearTextureCaches(); }, {});
    resources.useFavouritesStore(&store, std::string(SETTINGS_KEY));
    // A texture gained, lost or renamed in an archive changes what the faces of every map using
    // it show.
    resources.archiveEdited = [this](textureArchive* archive) {
        // The list is read when the edit happens, so documents opened later are covered too.
        for (const auto& document : documentList)
            if (document->containsWad(archive))
                resolveTexturesAgain(*document);
    };
}

editorSession::~editorSession() {
    // The tools go while every document and lighting store is still alive.
    toolList.reset();
    // The lighting stores listen to their documents: they go before them.
    lighting.clear();
    // Documents hold pointers into the shared archives and class lists: they go first.
    documentList.clear();
}

void editorSession::startTools(toolHost& host) {
    toolList = std::make_unique<toolSet>(viewShare, host);
    toolList->start();
}

// The order matters: the options are loaded before anything is derived from them, and the startup
// directories join the search path before the palette is applied through it.
void editorSession::loadOptions(const std::function<void()>& firstRun) {
    opts.load(store, firstRun);
    resources.setTextureSettings(textureSettingsFrom(opts));
    addStartupSearchDirectories(resources.getSearchPath(), opts);
    applyPalette(resources.getSearchPath(), opts);
}

void editorSession::loadDefaults() {
    resources.loadDefaults(opts.defaultWad, opts.defaultQc);
    opts.loadBindings(store);
}

// Expects a document that documentList already owns; the returned pointer is valid until that
// document is closed.
mapEntity* editorSession::adopted(mapEntity& document) {
    // The lighting store hears of an edit before the cameras made later: a camera that rebuilds
    // the edited entity at once finds its lit images already gone.
    lightingOf(document);
    return &document;
}

mapEntity* editorSession::newDocument() {
    auto document = std::make_unique<mapEntity>(resources.defaultClassList());
    document->setKey("classname", "worldspawn");
    if (resources.defaultWadFile())
        document->addWad(resources.defaultWadFile());
    document->getUndo().trim(opts.undoLevels);
    documentList.push_back(std::move(document));
    return adopted(*documentList.back());
}

// When the file cannot be opened the result is null, and neither the recent files nor the document
// list has changed.
mapEntity* editorSession::openDocument(const std::string& path, bool addToRecent,
                                       progress* report) {
    auto document = openMapFile(path, 0, resources, report);
    if (!document)
        return nullptr;
    document->getUndo().trim(opts.undoLevels);
    if (addToRecent)
        addRecentFile(opts.previousFiles, path);
    documentList.push_back(std::move(document));
    return adopted(*documentList.back());
}

void editorSession::closeDocument(mapEntity* document) {
    lighting.erase(document);
    std::erase_if(documentList, [document](const auto& d) { return d.get() == document; });
}

// Whatever is not held here may be unloaded by purgeRedundantFiles. Prototypes of key bindings
// belong to no open document, so they are held separately.
resourceUse editorSession::resourcesInUse() {
    resourceUse use;
    use.holdArchive(resources.defaultWadFile());
    use.holdClassList(resources.defaultClassList());
    for (const auto& document : documentList)
        use.holdDocument(*document);
    for (std::size_t i = 0; i < opts.bindingCount(); ++i)
        if (const entity* proto = opts.binding(i).proto.get())
            use.holdEntity(*proto);
    // Holders outside the session add their own resources here, before the result is used.
    holders.notify(use);
    return use;
}

std::vector<std::string> editorSession::purgeRedundantFiles() {
    return resources.unloadUnused(resourcesInUse());
}

bool editorSession::isOpen(const mapEntity* document) const {
    return std::any_of(documentList.begin(), documentList.end(),
                       [document](const auto& d) { return d.get() == document; });
}

saveServices editorSession::saveServicesFor(std::function<void(std::string_view)> showStatus) {
    saveServices services;
    services.settings.exportOnlyOneWad = opts.exportOnlyOneWad != 0;
    services.settings.defaultWorldType = opts.defaultWorldType;
    services.settings.defaultSounds = opts.defaultSounds;
    services.recentFiles = opts.previousFiles;
    services.showStatus = std::move(showStatus);
    return services;
}

// Asks in list order, and "no" moves on without saving. With three modified maps answered yes, no,
// cancel, the first stays saved and the result is false. `save` must not open or close documents,
// since the loop is walking the list.
bool editorSession::confirmExit(const std::function<saveOutcome(mapEntity&)>& save) {
    for (const auto& d : documentList) {
        mapEntity* document = d.get();
        if (!document->isModified())
            continue;
        const promptAnswer answer = prompts().messageBox(
            "Continue?",
            formatText("Map %s has been modified and not saved. Save before quitting?",
                       mapDisplayName(*document).c_str()),
            promptButtons::yesNoCancel, promptIcon::warning);
        if (answer == promptAnswer::cancel)
            return false;
        // A save that does not complete stops the exit, so changes the user chose to keep are not
        // dropped.
        if (answer == promptAnswer::yes && save(*document) != saveOutcome::saved)
            return false;
    }
    return true;
}

// Destroys every document first, so confirmExit has to come earlier and document pointers handed
// out before are invalid afterwards.
bool editorSession::saveOptionsAtExit() {
    lighting.clear();
    documentList.clear();
    return opts.save(store);
}

// Only a missing key gives "Unnamed"; an empty text is returned as it is.
std::string mapDisplayName(const mapEntity& document) {
    const std::string* message = document.getKey("message");
    return message ? *message : std::string("Unnamed");
}

lightingStore& editorSession::lightingOf(mapEntity& document) {
    // Indexing inserts an empty slot for a new document, which the next step fills. The local name
    // hides the settings store member.
    auto& store = lighting[&document];
    if (!store)
        store = std::make_unique<lightingStore>(document);
    return *store;
}

// Unlike lightingOf, this never creates a store: null means none has been made for the document.
const lightingStore* editorSession::findLighting(const mapEntity& document) const {
    const auto it = lighting.find(&document);
    return it == lighting.end() ? nullptr : it->second.get();
}

litImageLookup editorSession::litImagesOf(mapEntity& document) {
    return lightingOf(document).lookup();
}

// A face is looked up in every document's store, and the first image found gives the size. The
// search runs at each call, so later images are seen, but the function must not outlive the
// session.
faceLightmapFunction editorSession::litImageSizes() const {
    return [this](const face& f) -> std::optional<lightmapSize> {
        for (const auto& [document, store] : lighting)
            if (const litImage* image = store->find(f))
                return lightmapSize{static_cast<uint32_t>(image->width),
                                    static_cast<uint32_t>(image->height)};
        return std::nullopt;
    };
}
