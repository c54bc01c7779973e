/*
 * Checks which texture archives and class lists editorSession::purgeRedundantFiles drops and which
 * it must keep. Each test opens small map files through the session, lets something hold on to an
 * archive or class list, and compares the names the purge returns with what is still loaded.
 * Besides open maps, the holders tried are undo steps, key bindings and callbacks registered with
 * holdResources. A test takes one holder away at a time, so a name missing from one purge and
 * present in the next shows which holder kept it.
 */
#include "app/editorSession.h"
#include "app/mapClassList.h"
#include "document/edit.h"
#include "document/entityClass.h"
#include "platform/settingsStore.h"
#include "support/fakePrompts.h"
#include "support/mapFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The length is passed because the text contains zero bytes; built from the bare literal, the
// string would end after "WAD2".
const std::string emptyWad("WAD2\0\0\0\0\x0c\0\0\0", 12);

struct purgeFixture : ::testing::Test {
    void SetUp() override {
        char pattern[] = "/tmp/cindral-purge-XXXXXX";
        dir = ::mkdtemp(pattern);
        for (const char* wad : {"shared.wad", "one.wad", "two.wad"})
            write(wad, emptyWad);
        // Both files define light but with different colours, (0 1 0) here and (1 1 0) in
        // second.qc, so colour[0] tells which list a class came from.
        write("first.qc", "/*QUAKED light (0 1 0) (-8 -8 -8) (8 8 8)\n*/\n");
        write("second.qc", "/*QUAKED light (1 1 0) (-8 -8 -8) (8 8 8)\n*/\n"
                           "/*QUAKED monster_army (1 0 0) (-16 -16 -24) (16 16 40)\n*/\n");
        session.getResources().useEmptyDefaults();
        // The maps below name bare files such as "one.wad"; they are found through this prefix,
        // which is joined to the name as it stands and so needs its final slash.
        session.getResources().getSearchPath().addSearchDirectory(dir + "/");
    }
    void TearDown() override {
        // closeDocument shortens the list, so the last document is fetched anew each round until
        // none is left.
        while (!session.documents().empty())
            session.closeDocument(session.documents().back().get());
        fs::remove_all(dir);
    }
    std::string write(const std::string& name, const std::string& text) {
        const std::string path = dir + "/" + name;
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a caller opens it.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // A map naming `wads` and `qc`, with a brush and a light in its first layer.
    mapEntity* open(const std::string& name, const std::string& wads, const std::string& qc) {
        const std::string text = "{\n\"classname\" \"worldspawn\"\n\"wad\" \"" + wads +
                                 "\"\n\"XMPqc\" \"" + qc + "\"\n" +
                                 cuboidText(0, 0, 0, 64, 64, 64) +
                                 "}\n{\n\"classname\" \"light\"\n\"origin\" \"0 0 96\"\n}\n";
        return session.openDocument(write(name, text), false);
    }
    std::vector<std::string> archiveNames() {
        std::vector<std::string> out;
        for (const textureArchive* a : session.getResources().archives())
            out.push_back(a->fileName());
        return out;
    }
    std::vector<std::string> classListNames() {
        std::vector<std::string> out;
        for (const entityClassList* l : session.getResources().loadedClassLists())
            out.push_back(l->getFileName());
        return out;
    }
    // Matches the classname key, not the linked class, so an entity is found whichever class list
    // it is linked to. It looks in the current layer only and gives null when nothing matches.
    entity* firstOfClass(mapEntity& doc, const std::string& cls) {
        for (entity* e : doc.getCurrentLayer()->getEntityList())
            if (*e->getKey("classname") == cls)
                return e;
        return nullptr;
    }
    using names = std::vector<std::string>;

    std::string dir;
    fakePrompts prompts;
    memorySettingsStore store;
    // Declared after store because it is built from a reference to it; members are destroyed in
    // reverse order, so the store also outlives the session.
    editorSession session{store};
};

TEST_F(purgeFixture, WhatAnOpenMapNamesStaysAndWhatNoneNamesGoes) {
    mapEntity* first = open("first.map", "shared.wad;one.wad", "first.qc");
    // shared.wad is already loaded for the first map, so this open adds just two.wad and second.qc
    // to the lists.
    mapEntity* second = open("second.map", "shared.wad;two.wad", "second.qc");
    ASSERT_TRUE(first && second);
    // The Files List: every archive and class list in load order.
    EXPECT_EQ(archiveNames(), (names{"", "shared.wad", "one.wad", "two.wad"}));
    EXPECT_EQ(classListNames(), (names{"", "first.qc", "second.qc"}));
    EXPECT_TRUE(session.purgeRedundantFiles().empty());

    session.closeDocument(second);
    // Archives come before class lists in the result. shared.wad stays because the first map still
    // names it, and the defaults stay although no map names them.
    EXPECT_EQ(session.purgeRedundantFiles(), (names{"two.wad", "second.qc"}));
    EXPECT_EQ(archiveNames(), (names{"", "shared.wad", "one.wad"}));
    EXPECT_EQ(classListNames(), (names{"", "first.qc"}));
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(purgeFixture, FacesAnUndoStepHoldsKeepTheirArchiveUntilTheStepGoes) {
    mapEntity* doc = open("first.map", "shared.wad;one.wad", "first.qc");
    ASSERT_NE(doc, nullptr);
    entity* cube = firstOfClass(*doc, "brush");
    ASSERT_NE(cube, nullptr);
    // The faces' texture is the placeholder of the last archive asked, one.wad.
    textureArchive* one = doc->getWads().back();
    // The rest of the test rests on this: the brush reaches one.wad through its faces, not only
    // through the map's list.
    ASSERT_TRUE(one->isPlaceholder(cube->getBrush().faceAt(0)->tex));
    {
        // After this edit the brush lives in the undo step alone, and removeWad below takes away
        // the map's own mention of one.wad.
        edit e(*doc, "Delete");
        e.remove(cube);
        e.commit();
    }
    doc->removeWad(one);
    EXPECT_TRUE(session.purgeRedundantFiles().empty());
    // Undone, the brush is in the map again with faces that still point into one.wad.
    ASSERT_TRUE(doc->undoStep());
    EXPECT_TRUE(session.purgeRedundantFiles().empty());
    cube = firstOfClass(*doc, "brush");
    ASSERT_NE(cube, nullptr);
    // Reading the name goes through the face's pointer into one.wad, so this would touch freed
    // memory had a purge above dropped the archive.
    EXPECT_EQ(cube->getBrush().faceAt(0)->tex->name, "BADTEXT");

    // Once no step holds the brush any more, nothing reaches the archive.
    doc->getUndo().trim(1);
    {
        // The history now has room for one step, so this Delete holds the brush just until the
        // next step is committed.
        edit e(*doc, "Delete");
        e.remove(cube);
        e.commit();
    }
    {
        // An unrelated step pushes the Delete step out, and the brush with its faces goes with it.
        edit e(*doc, "Add");
        e.add(std::make_unique<entity>());
        e.commit();
    }
    EXPECT_EQ(session.purgeRedundantFiles(), (names{"one.wad"}));
    EXPECT_EQ(archiveNames(), (names{"", "shared.wad"}));
}

TEST_F(purgeFixture, SetQcRelinksTheMapAndTheOldListStaysWhileSomethingHoldsItsClasses) {
    mapEntity* doc = open("first.map", "shared.wad", "first.qc");
    ASSERT_NE(doc, nullptr);
    const entityClassList* firstList = doc->getClassList();
    entity* light = firstOfClass(*doc, "light");
    EXPECT_FLOAT_EQ(light->getClass()->colour[0], 0.0f);
    {
        // With the light out of the map, the change of class list below cannot reach it; only the
        // undo step has it.
        edit e(*doc, "Delete");
        e.remove(light);
        e.commit();
    }
    int changed = 0;
    auto watch = doc->subscribe([&](const documentChange& c) { changed += c.changed.size(); });
    // The Delete has already marked the map as modified, so the mark is cleared to show that
    // setDocumentQc sets it by itself.
    doc->clearModified();
    ASSERT_TRUE(setDocumentQc(*doc, session.getResources(), dir + "/second.qc"));
    EXPECT_NE(doc->getClassList(), firstList);
    EXPECT_EQ(*doc->getKey("XMPqc"), dir + "/second.qc");
    EXPECT_TRUE(doc->isModified());
    EXPECT_GT(changed, 0);
    // The undo step's light still has a class of first.qc.
    EXPECT_TRUE(session.purgeRedundantFiles().empty());
    // One undo brings the light back, so the test depends on setDocumentQc putting no step of its
    // own above the Delete.
    ASSERT_TRUE(doc->undoStep());
    light = firstOfClass(*doc, "light");
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->getClass()->getName(), "light");
    // Undo gives back the light with its old class link: red is still 0 from first.qc, though the
    // map now uses second.qc, where it is 1.
    EXPECT_FLOAT_EQ(light->getClass()->colour[0], 0.0f);
    EXPECT_TRUE(session.purgeRedundantFiles().empty());
    // Set again, every entity of the map takes the new classes and first.qc is free.
    ASSERT_TRUE(setDocumentQc(*doc, session.getResources(), dir + "/second.qc"));
    EXPECT_FLOAT_EQ(firstOfClass(*doc, "light")->getClass()->colour[0], 1.0f);
    doc->getUndo().trim(1);
    {
        edit e(*doc, "Add");
        e.add(std::make_unique<entity>());
        e.commit();
    }
    EXPECT_EQ(session.purgeRedundantFiles(), (names{"first.qc"}));
}

TEST_F(purgeFixture, SetQcWithAnUnreadableOrEmptyFileKeepsTheMapsClasses) {
    mapEntity* doc = open("first.map", "shared.wad", "first.qc");
    ASSERT_NE(doc, nullptr);
    const entityClassList* before = doc->getClassList();
    doc->clearModified();
    // A failed load leaves the map on its own list. This differs from loadQcFile, which falls back
    // to the default list and says so in its message.
    EXPECT_FALSE(setDocumentQc(*doc, session.getResources(), dir + "/missing.qc"));
    EXPECT_EQ(prompts.textsWithCaption("Error"),
              (names{"Could not load .qc file \"" + dir + "/missing.qc\""}));
    EXPECT_EQ(doc->getClassList(), before);
    EXPECT_FALSE(doc->isModified());
    // A file that defines no class is read but not taken.
    prompts.messages.clear();
    const std::string none = write("notes.qc", "// nothing but a comment\n");
    EXPECT_FALSE(setDocumentQc(*doc, session.getResources(), none));
    EXPECT_EQ(prompts.textsWithCaption("Error"),
              (names{"No entity classes found in .qc file \"" + none + "\""}));
    EXPECT_EQ(doc->getClassList(), before);
    EXPECT_FALSE(doc->isModified());
}

TEST_F(purgeFixture, BindingsAndHoldersKeepWhatTheyReach) {
    mapEntity* doc = open("first.map", "shared.wad;one.wad", "first.qc");
    ASSERT_NE(doc, nullptr);
    const entityClassList* firstList = doc->getClassList();
    auto proto = std::make_unique<entity>();
    proto->setKey("classname", "light");
    // This link to a class of first.qc is what will keep the list loaded, so it has to be made
    // before the entity is moved into the bindings.
    proto->resolveClasses(*firstList);
    session.getOptions().addBinding(std::move(proto), 76);
    const textureArchive* one = doc->getWads().back();
    // The purge asks this callback what it still uses. The returned object has to be kept, since
    // the hold lasts only until it is reset.
    auto holding = session.holdResources([one](resourceUse& use) { use.holdArchive(one); });
    session.closeDocument(doc);

    // With the map closed, one.wad is kept by the callback and first.qc by the binding, so
    // shared.wad goes alone.
    EXPECT_EQ(session.purgeRedundantFiles(), (names{"shared.wad"}));
    holding.reset();
    session.getOptions().clearBindings();
    EXPECT_EQ(session.purgeRedundantFiles(), (names{"one.wad", "first.qc"}));
    EXPECT_EQ(archiveNames(), (names{""}));
    EXPECT_EQ(classListNames(), (names{""}));
}

} // namespace
