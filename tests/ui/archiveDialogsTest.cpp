// The archive and analysis dialogs as a mapper uses them: the Pak tool's panes and buttons, map
// information with "More>>>", the density maps as drawn, the memory lists, and the Tools menu
// commands that open them.

#include "app/editorSession.h"
#include "app/frameCommands.h"
#include "app/ui/mainFrame.h"
#include "archives/pakTool.h"
#include "archives/ui/densityDialog.h"
#include "archives/ui/mapInfoDialog.h"
#include "archives/ui/memoryDialog.h"
#include "archives/ui/pakToolDialog.h"
#include "compile/compileTestFolder.h"
#include "platform/settingsStore.h"
#include "support/fakeFileDialogs.h"
#include "support/fakePrompts.h"
#include "support/mapFixtures.h"
#include "ui/qtTestApp.h"

#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Works the dialogs through their Qt widgets: a control is found by its numeric id, kept as the
// object name, then clicked or read and compared with expected text, pixels or files on disk. A
// modal dialog blocks the call that opens it, so its answer is queued on a zero-delay timer
// beforehand and runs inside the dialog's own event loop. qtTestApp() has to come before the first
// widget in each test. The lookup gives null when no descendant has both that id and the type T,
// so a wrong id shows up as a null pointer.
template <class T> T* control(QWidget* w, int id) {
    return w->findChild<T*>(QString::number(id));
}

// Keeps the order of the rows, so comparing the result checks the sorting as well as the contents.
std::vector<std::string> lines(const QListWidget* list) {
    std::vector<std::string> out;
    for (int i = 0; i < list->count(); ++i)
        out.push_back(list->item(i)->text().toStdString());
    return out;
}

// Returns void because a fatal gtest assertion needs that. A failed match leaves only this helper:
// the caller goes on with whatever was selected before.
void choose(QListWidget* list, const QString& text) {
    const auto found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    list->setCurrentItem(found[0]);
}

// A temporary folder removed with its contents, as the compile tests use.
using tempFolder = compileTestFolder;

// Answers the next modal dialog: `fill` may type into it, then its button `id` is clicked.
void answerDialog(int id, std::function<void(QWidget*)> fill = {}) {
    // Call this before the click that opens the dialog; afterwards is too late, as that click does
    // not return while the dialog is open. The lambda copies id and fill because answerDialog has
    // returned by the time it runs.
    QTimer::singleShot(0, [id, fill] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        if (fill)
            fill(dialog);
        control<QPushButton>(dialog, id)->click();
    });
}

TEST(pakToolDialog, addCreateEnterAndExtract) {
    qtTestApp();
    fakePrompts prompts;
    tempFolder disk;
    fs::create_directories(disk / "other");
    std::ofstream(disk / "a.txt", std::ios::binary) << std::string(100, 'a');
    pakTool tool(disk.path);
    ASSERT_TRUE(tool.createNew(disk / "new.pak"));
    // An archive without entries is just its 12-byte header.
    EXPECT_EQ(fs::file_size(disk / "new.pak"), 12u);
    pakToolDialog dialog(tool);
    EXPECT_EQ(dialog.windowTitle(), "Pak tool");
    for (int id : {101, 103, 107, 108, 105, 150, 1})
        EXPECT_NE(control<QWidget>(&dialog, id), nullptr) << id;
    QListWidget* diskFiles = dialog.list(102);
    EXPECT_EQ(lines(diskFiles), (std::vector<std::string>{"a.txt", "new.pak"}));
    EXPECT_EQ(lines(dialog.list(160)), (std::vector<std::string>{".", "..", "other"}));

    // Nothing chosen: "->" and "<-" do nothing.
    control<QPushButton>(&dialog, 107)->click();
    control<QPushButton>(&dialog, 108)->click();
    // The size is still that of the bare header, so neither button wrote to the archive.
    EXPECT_EQ(fs::file_size(disk / "new.pak"), 12u);
    EXPECT_TRUE(prompts.messages.empty());

    choose(diskFiles, "a.txt");
    control<QPushButton>(&dialog, 107)->click();
    // 12 bytes of header, 100 of contents and one 64-byte directory entry make 176.
    EXPECT_EQ(fs::file_size(disk / "new.pak"), 176u);
    EXPECT_EQ(lines(dialog.list(104)), std::vector<std::string>{"a.txt"});

    // The name field is only read, so pressing button 1 accepts the suggested "maps" as it stands.
    answerDialog(1, [](QWidget* d) {
        EXPECT_EQ(d->windowTitle(), "Create Directory");
        EXPECT_EQ(control<QLineEdit>(d, 101)->text(), "maps");
    });
    control<QPushButton>(&dialog, 105)->click();
    EXPECT_EQ(lines(dialog.list(161)), std::vector<std::string>{"maps"});
    // Cancel creates nothing.
    answerDialog(2);
    control<QPushButton>(&dialog, 105)->click();
    EXPECT_EQ(lines(dialog.list(161)), std::vector<std::string>{"maps"});

    QListWidget* pakFolders = dialog.list(161);
    // At the archive's root there is no ".." row, so row 0 is "maps".
    emit pakFolders->itemDoubleClicked(pakFolders->item(0));
    // A pak stores files with their paths and has no record for a folder, so a new folder exists
    // only through an entry inside it, here "dummy".
    EXPECT_EQ(lines(dialog.list(104)), std::vector<std::string>{"dummy"});
    EXPECT_EQ(lines(pakFolders), std::vector<std::string>{".."});
    // Row 0 is now "..", so the same double click leads back to the root, where a.txt has to be
    // chosen below.
    emit pakFolders->itemDoubleClicked(pakFolders->item(0));

    // Into another disk folder: the same bytes come out.
    QListWidget* diskFolders = dialog.list(160);
    emit diskFolders->itemDoubleClicked(diskFolders->findItems("other", Qt::MatchExactly)[0]);
    // Empty before the extraction, so the a.txt listed afterwards can only come from it.
    EXPECT_TRUE(lines(diskFiles).empty());
    choose(dialog.list(104), "a.txt");
    control<QPushButton>(&dialog, 108)->click();
    EXPECT_EQ(readWholeFile(disk / "other/a.txt"), std::string(100, 'a'));
    EXPECT_EQ(lines(diskFiles), std::vector<std::string>{"a.txt"});
    EXPECT_TRUE(prompts.messages.empty());
}

// A level file whose header gives 1000 bytes of faces.
void writeLevel(const std::string& path) {
    std::string bsp;
    // Writes the low byte first whatever the host's byte order; the cast to unsigned keeps the
    // shift of a negative value well defined.
    const auto put32 = [&bsp](int32_t v) {
        for (int i = 0; i < 4; ++i)
            bsp += static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
    };
    // The version takes 4 bytes and the 15 pairs of offset and length take 120, so the data starts
    // at byte 124, the offset written for every lump.
    put32(29);
    for (int lump = 0; lump < 15; ++lump) {
        put32(124);
        // Lump 7 holds the faces. The other lumps have length 0, so sharing its offset does no
        // harm.
        put32(lump == 7 ? 1000 : 0);
    }
    bsp.append(1000, '\0');
    std::ofstream(path, std::ios::binary) << bsp;
}

TEST(mapInfoDialog, moreUncoversTheLevelSummaryAndTheExits) {
    qtTestApp();
    fakePrompts prompts;
    tempFolder folder;
    fakeResources resources;
    // Two exits, but only the first names a map, which shows below that an exit without a "map"
    // key is left out of the list.
    readResult r =
        readMapText("{\n\"classname\" \"worldspawn\"\n\"message\" \"Gate\"\n" +
                        cuboidText(0, 0, 0, 64, 64, 64) +
                        "}\n{\n\"classname\" \"trigger_changelevel\"\n\"map\" \"e1m2\"\n}\n"
                        "{\n\"classname\" \"trigger_changelevel\"\n}\n",
                    resources);
    r.document->setFileName(folder / "gate.map");
    // The document came from text, so this file only has to exist; its contents are not a map.
    // Both files must be on disk before gatherMapInformation runs.
    std::ofstream(folder / "gate.map") << "saved";
    writeLevel(folder / "gate-compile.bsp");

    mapInfoDialog dialog(gatherMapInformation(*r.document));
    // A child of a hidden dialog is never visible, so without show() the first check of the
    // summary would prove nothing and the later one would fail.
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Map information");
    EXPECT_EQ(control<QLabel>(&dialog, 125)->text(), "Gate");
    EXPECT_EQ(control<QLabel>(&dialog, 120)->text(), "1");
    EXPECT_EQ(control<QLabel>(&dialog, 121)->text().toStdString(), folder / "gate.map");
    EXPECT_EQ(control<QLabel>(&dialog, 124)->text().toStdString(), folder / "gate-compile.bsp");
    EXPECT_FALSE(control<QLabel>(&dialog, 126)->text().isEmpty());
    QListWidget* summary = control<QListWidget>(&dialog, 103);
    EXPECT_FALSE(summary->isVisible());
    auto* more = control<QPushButton>(&dialog, 102);
    ASSERT_TRUE(more->isEnabled());
    const int before = dialog.width();
    more->click();
    EXPECT_TRUE(summary->isVisible());
    // The button works once: after uncovering the lists it stays disabled.
    EXPECT_FALSE(more->isEnabled());
    EXPECT_GT(dialog.width(), before);
    EXPECT_EQ(lines(summary)[0], "BSP Version: 29");
    const auto all = lines(summary);
    // 1000 bytes at 20 bytes a face give the 50 faces.
    EXPECT_NE(std::find(all.begin(), all.end(), "   50 faces, ( 1000 bytes)"), all.end());
    EXPECT_EQ(lines(control<QListWidget>(&dialog, 320)), std::vector<std::string>{"e1m2"});
    for (int id : {101, 401, 400})
        EXPECT_TRUE(control<QWidget>(&dialog, id)->font().italic()) << id;
    EXPECT_FALSE(control<QWidget>(&dialog, 124)->font().italic()) << "the group's contents";

    // A map never saved: neither file, no dates, no "More>>>".
    r.document->setFileName(folder / "unnamed.map");
    // The information is gathered before the dialog is built, so the new file name needs a second
    // dialog.
    mapInfoDialog unsaved(gatherMapInformation(*r.document));
    EXPECT_EQ(control<QLabel>(&unsaved, 121)->text().toStdString(),
              "Does not exist (" + folder / "unnamed.map" + ")");
    EXPECT_EQ(control<QLabel>(&unsaved, 124)->text().toStdString(),
              "Does not exist (" + folder / "unnamed-compile.bsp" + ")");
    EXPECT_TRUE(control<QLabel>(&unsaved, 126)->text().isEmpty());
    EXPECT_FALSE(control<QPushButton>(&unsaved, 102)->isEnabled());
}

// The colour at the middle of each of the 8 x 8 cells of a frame, as drawn.
std::vector<QRgb> cellColours(QWidget* frame) {
    const QImage shot = frame->grab().toImage();
    // The cells come row by row from the top of the picture, 64 in all. One pixel of border is
    // left out on each side and a cell's centre lies at an odd sixteenth of the rest: with 160
    // inner pixels, cell 0 is sampled at 1 + 10 = 11 and cell 7 at 1 + 150 = 151. The mask drops
    // the alpha byte.
    std::vector<QRgb> out;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            out.push_back(shot.pixel(1 + (shot.width() - 2) * (2 * c + 1) / 16,
                                     1 + (shot.height() - 2) * (2 * r + 1) / 16) &
                          0xFFFFFF);
    return out;
}

TEST(densityDialog, oneBrushIsOneRedCellAmongBlue) {
    qtTestApp();
    fakePrompts prompts;
    fakeResources resources;
    // The brush fills the lowest x and y cell of a map stretched by a far light.
    readResult r =
        readMapText("{\n\"classname\" \"worldspawn\"\n" + cuboidText(0, 0, 0, 64, 64, 64) +
                        "}\n{\n\"classname\" \"light\"\n\"origin\" \"1000 1000 1000\"\n}\n",
                    resources);
    // Eight cells over about 1000 units are about 125 units wide each, so the 64-unit brush does
    // not reach a second one.
    densityDialog dialog(analyseDensity(*r.document));
    dialog.resize(600, 500);
    dialog.show();
    // Lets the pending layout and paint events run, so that the grabbed picture has its final
    // size.
    QApplication::processEvents();
    EXPECT_EQ(dialog.windowTitle(), "Brush Density Analysis");
    const std::vector<QRgb> cells = cellColours(control<QWidget>(&dialog, 200));
    EXPECT_EQ(std::count(cells.begin(), cells.end(), 0xFF0000u), 1);
    // With the one red cell this makes 64, so no cell has a colour in between.
    EXPECT_EQ(std::count(cells.begin(), cells.end(), 0x0000FFu), 63);
    EXPECT_EQ(cells[7 * 8 + 0], 0xFF0000u) << "row 0 is drawn at the bottom";
    // The legend runs from blue at the top to red at the bottom.
    const QImage legend = control<QWidget>(&dialog, 203)->grab().toImage();
    // Sampled 2 pixels in from the edge, to miss the border.
    EXPECT_EQ(legend.pixel(legend.width() / 2, 2) & 0xFFFFFF, 0x0000FFu);
    // A threshold, as the gradient need not have reached full red so close to its end.
    EXPECT_GT(qRed(legend.pixel(legend.width() / 2, legend.height() - 3)), 240);
    EXPECT_EQ(control<QLabel>(&dialog, 140)->text().toStdString(),
              analyseDensity(*r.document).figureText());

    // An empty map: the figure 0 and no cells drawn.
    readResult empty = readMapText("{\n\"classname\" \"worldspawn\"\n}\n", resources);
    densityDialog nothing(analyseDensity(*empty.document));
    nothing.show();
    QApplication::processEvents();
    EXPECT_EQ(control<QLabel>(&nothing, 140)->text(), "0.000000 brushes per 64*64*64 units");
    const std::vector<QRgb> none = cellColours(control<QWidget>(&nothing, 200));
    // Cells without brushes were blue in the map above, so no blue at all means that no cell was
    // painted.
    EXPECT_EQ(std::count(none.begin(), none.end(), 0x0000FFu), 0);
}

TEST(memoryDialog, oneLinePerMapAndArchiveAndTheTotal) {
    qtTestApp();
    memoryReport report;
    report.maps = {{"Gate", 100, 0, 84}};
    report.mapTotal = {"Total", 100, 0, 84};
    report.archives = {{"quake.wad", 8192, 12288}};
    report.archiveTotal = {"Total", 8192, 12288};
    // 100 + 0 + 84 for the map and 8192 for the textures make 8376; the extra OpenGL memory is not
    // part of it. The report is filled in by hand, so the dialog is tested without measuring
    // anything.
    report.total = 8376;
    memoryDialog dialog(report);
    EXPECT_EQ(dialog.windowTitle(), "Memory usage");
    EXPECT_EQ(lines(control<QListWidget>(&dialog, 103)),
              (std::vector<std::string>{"Gate - structures: 100, lightmaps: 0, windings: 84",
                                        "Total - structures: 100, lightmaps: 0, windings: 84"}));
    EXPECT_EQ(lines(control<QListWidget>(&dialog, 102))[0],
              "quake.wad - textures: 8192, extra OpenGl memory: 12288");
    EXPECT_EQ(control<QLabel>(&dialog, 150)->text(), "8376");
    EXPECT_NE(control<QPushButton>(&dialog, 1), nullptr);
}

// A main frame on a session of its own, with prompts, file dialogs and settings replaced by fakes.
// The frame is made in SetUp because a widget needs the application, which the constructor's body
// provides only after the members are built.
struct toolsMenuFixture : ::testing::Test {
    toolsMenuFixture() { qtTestApp(); }
    void SetUp() override {
        session.getResources().useEmptyDefaults();
        frame = std::make_unique<mainFrame>(session);
        // Without the fake, a command that asks for a file would open a real dialog and wait for a
        // user.
        frame->useFileDialogs(files);
        frame->show();
    }
    // Opens the command's dialog and closes it with `button`; answers its title and whether it
    // was listed among the frame's windows (with its map) while it was open.
    std::string openAndClose(uint16_t id, int button, mapEntity** listedMap = nullptr) {
        std::string title;
        bool listed = false;
        // The lambda writes to locals by reference, which relies on command() staying in the
        // dialog's event loop until the button is clicked. So id must be a command that does open
        // a dialog.
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr) << id;
            title = dialog->windowTitle().toStdString();
            // Has to be read while the dialog is open, since closing it takes it off the list, as
            // checked after the command.
            listed = frame->dialogs().contains(dialog);
            if (listedMap)
                *listedMap = frame->dialogs().mapOf(dialog);
            control<QPushButton>(dialog, button)->click();
        });
        frame->command(id);
        EXPECT_TRUE(listed) << title;
        EXPECT_TRUE(frame->dialogs().windows().empty());
        return title;
    }

    fakePrompts prompts;
    fakeFileDialogs files;
    memorySettingsStore store;
    // Members are destroyed in reverse order: the frame goes before the session it refers to, and
    // the session before its store.
    editorSession session{store};
    std::unique_ptr<mainFrame> frame;
    tempFolder folder;
};

TEST_F(toolsMenuFixture, theToolsMenuOpensEachDialog) {
    // Without a map the map's dialogs do nothing; memory needs none.
    EXPECT_TRUE(frame->command(cmd::densityAnalysis));
    EXPECT_EQ(openAndClose(cmd::memoryAnalysis, 1), "Memory usage");
    frame->command(cmd::fileNew);
    // The session owns the document; the bare pointer only serves to compare identities.
    mapEntity* map = session.documents().front().get();
    mapEntity* listedWith = nullptr;
    EXPECT_EQ(openAndClose(cmd::densityAnalysis, 1, &listedWith), "Brush Density Analysis");
    EXPECT_EQ(listedWith, map);
    EXPECT_EQ(openAndClose(cmd::getInfo, 1, &listedWith), "Map information");
    EXPECT_EQ(listedWith, map);

    // Pak / New asks for a name with the pak filter and opens the tool on the new archive.
    files.answers = {folder / "new.pak"};
    EXPECT_EQ(openAndClose(cmd::pakNew, 1), "Pak tool");
    EXPECT_EQ(files.calls.back().request.filters, "Pak archives (*.PAK)|*.PAK|");
    EXPECT_EQ(fs::file_size(folder / "new.pak"), 12u);
    // Pak / Tool on an archive that cannot be opened says so.
    std::ofstream(folder / "locked.pak") << "PACK";
    // The tool needs to write to its archive, so a file with read permission alone cannot be
    // opened.
    fs::permissions(folder / "locked.pak", fs::perms::owner_read);
    files.answers = {folder / "locked.pak"};
    frame->command(cmd::pakTool);
    if (::geteuid() != 0) { // root may write anything
        EXPECT_EQ(prompts.textsWithCaption("Cannot continue"),
                  std::vector<std::string>{"Cannot open file!"});
    }
    files.answers = {folder / "new.pak"};
    // The same command on a writable archive opens the dialog, so the refusal above came from the
    // file and not from the command.
    EXPECT_EQ(openAndClose(cmd::pakTool, 1), "Pak tool");
}

} // namespace
