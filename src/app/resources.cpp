#include "app/resources.h"

#include "app/resourceUse.h"

#include "document/brushBuild.h"
#include "document/entityClass.h"
#include "document/mapEntity.h"
#include "platform/fileBuffer.h"
#include "platform/progress.h"
#include "platform/userPrompts.h"
#include "textures/favourites.h"
#include "textures/wadFile.h"

// "id1/Base.WAD" and "base.wad" match, because both are reduced to a file name and the rest
// differs only in case.
bool sameArchiveName(std::string_view a, std::string_view b) {
    return equalsIgnoringCase(fileNamePart(a), fileNamePart(b));
}

applicationResources::applicationResources() = default;

// An object whose loadDefaults never ran has installed no default, so the guard makes it leave the
// current setting alone.
applicationResources::~applicationResources() {
    // Documents point at these lists; the default class list must not outlive its object.
    if (defaultClasses)
        setDefaultClassList(nullptr);
}

void applicationResources::loadDefaults(std::string_view wadName, std::string_view qcName) {
    // An empty name asks for nothing: the default is then empty without a message.
    if (wadName.empty()) {
        // openArchives recognises this entry by its type, not by its empty name.
        wadList.push_back(std::make_unique<placeholderArchive>(""));
        defaultWad = wadList.back().get();
    } else {
        defaultWad = loadWadFile(wadName, true);
    }
    if (qcName.empty()) {
        qcList.push_back(std::make_unique<entityClassList>());
        defaultClasses = qcList.back().get();
    } else {
        // With true, a failed load ends in an empty list instead of a default that is not set yet,
        // so the pointer installed below is not null.
        defaultClasses = loadQcFile(qcName, true);
    }
    setDefaultClassList(defaultClasses);
}

void applicationResources::useEmptyDefaults() {
    loadDefaults({}, {});
}

std::vector<const textureArchive*> applicationResources::openArchives() const {
    std::vector<const textureArchive*> out;
    for (const auto& archive : wadList)
        if (!dynamic_cast<const placeholderArchive*>(archive.get()))
            out.push_back(archive.get());
    return out;
}

std::vector<textureArchive*> applicationResources::archives() const {
    std::vector<textureArchive*> out;
    out.reserve(wadList.size());
    for (const auto& archive : wadList)
        out.push_back(archive.get());
    return out;
}

void applicationResources::clearTextureCaches() {
    // Entries that are not a wadFile are passed over, since the cast gives null for them.
    for (const auto& archive : wadList)
        if (auto* wad = dynamic_cast<wadFile*>(archive.get()))
            wad->clearWithRefresh();
}

// Never answers null: the caller gets an archive already loaded, one read from its file, the
// default, or an archive with only its placeholder. The vector keeps ownership in each case.
textureArchive* applicationResources::loadWadFile(std::string_view name, bool isDefault) {
    // Archives are the same archive when name and extension match, whatever their folders.
    for (const auto& archive : wadList)
        if (sameArchiveName(archive->fileName(), name))
            return archive.get();
    auto archive = std::make_unique<wadFile>(textureOptions);
    const std::string found = path.find(name);
    if (!found.empty() && archive->openWithProgress(found)) {
        // Shared, and written back into maps, by the name the map gave.
        archive->setFileName(std::string(name));
        if (favouritesStore)
            loadFavourites(*archive, *favouritesStore, favouritesRoot);
        // Followed only once it is open, named and given its favourites, so those steps are not
        // passed on to archiveEdited as edits.
        followArchive(*archive);
        wadList.push_back(std::move(archive));
        return wadList.back().get();
    }
    if (!isDefault && defaultWad) {
        prompts().messageBox("Error",
                             formatText("Could not load wadfile \"%.*s\", using default",
                                        static_cast<int>(name.size()), name.data()),
                             promptButtons::ok, promptIcon::stop);
        return defaultWad;
    }
    prompts().messageBox(
        "Error",
        formatText("Could not load default wadfile %.*s! Set the default in Options.",
                   static_cast<int>(name.size()), name.data()),
        promptButtons::ok, promptIcon::stop);
    // Later lookups must still succeed: an archive holding only its placeholder.
    archive->resetToPlaceholder();
    wadList.push_back(std::move(archive));
    return wadList.back().get();
}

void applicationResources::followArchive(wadFile& archive) {
    // The handler keeps the archive's address, which stays valid while wadList grows because the
    // vector moves only the owning pointers. archiveEdited is read when the event comes, so it may
    // be assigned after archives are loaded. On destruction archiveEvents goes before wadList,
    // being declared after it.
    archiveEvents.push_back(archive.subscribe([this, &archive](wadChange what) {
        if (what == wadChange::textures && archiveEdited)
            archiveEdited(&archive);
    }));
}

// The store is not owned and must outlive its use here. Call this before loadDefaults if the
// default archive is to have favourites, because they are read only while an archive is being
// loaded.
void applicationResources::useFavouritesStore(settingsStore* store, std::string rootKey) {
    favouritesStore = store;
    favouritesRoot = std::move(rootKey);
}

bool applicationResources::saveFavourites(const wadFile& archive) {
    // Having no store counts as success, as there is nothing to write. The leading :: reaches the
    // free function; without it the name would mean this member.
    return !favouritesStore || ::saveFavourites(archive, *favouritesStore, favouritesRoot);
}

void applicationResources::setTextureSettings(const textureSettings& settings) {
    // Kept first, because loadWadFile constructs later archives from this member.
    textureOptions = settings;
    for (const auto& archive : wadList)
        if (auto* wad = dynamic_cast<wadFile*>(archive.get()))
            wad->applySettings(settings);
}

// Unlike archives, lists are compared by the whole name with its folder: "a/x.qc" and "b/x.qc" are
// loaded as two lists.
entityClassList* applicationResources::findOrLoadQcFile(std::string_view name) {
    for (const auto& list : qcList)
        if (equalsIgnoringCase(list->getFileName(), name))
            return list.get();
    auto list = std::make_unique<entityClassList>();
    const std::string found = path.find(name);
    // On failure the new list is destroyed here and qcList stays as it was, so a later call can
    // try again.
    if (found.empty() || !list->load(found))
        return nullptr;
    list->setFileName(std::string(name)); // shared by the name the map gave
    qcList.push_back(std::move(list));
    return qcList.back().get();
}

std::vector<const entityClassList*> applicationResources::loadedClassLists() const {
    std::vector<const entityClassList*> out;
    for (const auto& list : qcList)
        out.push_back(list.get());
    return out;
}

// `use` must already hold every document, clipboard or binding that still matters, because
// pointers to an unloaded object dangle afterwards. The entries that stay keep their load order.
std::vector<std::string> applicationResources::unloadUnused(const resourceUse& use) {
    std::vector<std::string> unloaded;
    std::erase_if(wadList, [&](const std::unique_ptr<textureArchive>& archive) {
        if (archive.get() == defaultWad || use.uses(*archive))
            return false;
        // The name is copied now, since the archive is destroyed once the predicate has answered
        // true.
        unloaded.push_back(archive->fileName());
        return true;
    });
    std::erase_if(qcList, [&](const std::unique_ptr<entityClassList>& list) {
        if (list.get() == defaultClasses || use.uses(*list))
            return false;
        unloaded.push_back(list->getFileName());
        return true;
    });
    return unloaded;
}

// Takes the same steps as loadWadFile and likewise never answers null. findOrLoadQcFile does the
// silent part, and the messages are added here.
entityClassList* applicationResources::loadQcFile(std::string_view name, bool isDefault) {
    if (entityClassList* list = findOrLoadQcFile(name))
        return list;
    if (!isDefault && defaultClasses) {
        prompts().messageBox("Error",
                             formatText("Could not load .qc file \"%.*s\", using default",
                                        static_cast<int>(name.size()), name.data()),
                             promptButtons::ok, promptIcon::stop);
        return defaultClasses;
    }
    prompts().messageBox(
        "Error",
        formatText("Could not load default .qc file %.*s! Set the default in Options.",
                   static_cast<int>(name.size()), name.data()),
        promptButtons::ok, promptIcon::stop);
    qcList.push_back(std::make_unique<entityClassList>());
    return qcList.back().get();
}

namespace {

// The count of the current pass drops back to 0 when the map is done, and the entities of a map
// without layers then move into the "import" layer: the entities in the tree, counting those
// of the top-level layers instead of the layers.
std::size_t entitiesReadSoFar(mapEntity& document) {
    if (document.entitiesRead != 0)
        return document.entitiesRead;
    std::size_t count = 0;
    for (entity* child : document.getEntityList()) {
        const std::string* cls = child->getKey("classname");
        // Two layers holding 5 and 3 entities beside one loose entity give 5 + 3 + 1 = 9. A child
        // without a classname counts as 1.
        count += cls && equalsIgnoringCase(*cls, "layer") ? child->getEntityList().count() : 1;
    }
    return count;
}

} // namespace

namespace {

// The read steps and the brush building of a whole map; false when the map was refused (with
// its message).
bool readWholeMap(mapEntity& document, fileBuffer& file, uint32_t readFlags,
                  applicationResources& resources, progress* report) {
    // A helper thread builds the brushes while the text is read on.
    deferredBrushBuild building;
    // The test stands after the step because a count of 0 means that the map is done.
    do {
        const uint32_t found =
            document.readStep(file, resources.defaultWadFile(), readFlags, resources);
        // The leading :: is needed because the parameter readFlags hides the outer name.
        if (found & ::readFlags::unreadableFormat)
            return false;
        if (report)
            report->advance(file.tell() / 256, file.size() / 256, entitiesReadSoFar(document));
    } while (document.entitiesRead != 0);
    // Called before success is reported, so that openMapFile resolves classes only after this.
    building.finish();
    return true;
}

} // namespace

std::unique_ptr<mapEntity> openMapFile(const std::string& path, uint32_t readFlags,
                                       applicationResources& resources, progress* report) {
    // Done before reading, because archives and class lists named by the map are looked up on this
    // path. The folder stays on it even when the map cannot be opened.
    resources.getSearchPath().addSearchDirectory(directoryOf(path));
    auto document = std::make_unique<mapEntity>(resources.defaultClassList());
    document->setFileName(path);
    document->setKey("classname", "worldspawn");

    fileBuffer file;
    const std::string found = resolveExistingFile(path);
    bool outOfMemory = false;
    bool opened = false;
    // Running out of memory here is kept apart from a missing file, so that the user is not told
    // that an existing map cannot be found.
    try {
        opened = !found.empty() && file.open(found);
    } catch (const std::bad_alloc&) {
        outOfMemory = true;
    }
    if (!opened && !outOfMemory) {
        prompts().messageBox("File Error - cannot continue",
                             formatText("Can't find requested map: %s", path.c_str()),
                             promptButtons::ok, promptIcon::stop);
        return nullptr;
    }
    bool read = false;
    if (!outOfMemory) {
        if (report)
            report->begin(path, progressKind::entities);
        // Caught between begin and end, so the progress report is closed after running out of
        // memory too.
        try {
            read = readWholeMap(*document, file, readFlags, resources, report);
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
        }
        if (report)
            report->end();
    }
    if (outOfMemory) {
        // What was read goes first: the message itself needs memory.
        document.reset();
        file.close();
        prompts().messageBox(
            "File Error - cannot continue",
            formatText("Out of memory: the map %s is too large to open.", path.c_str()),
            promptButtons::ok, promptIcon::stop);
        return nullptr;
    }
    if (!read)
        return nullptr; // refused, with its message
    document->entitiesRead = 0;
    // The list is asked of the document again, since reading may have replaced the default it was
    // built with.
    document->resolveClasses(*document->getClassList());
    return document;
}
