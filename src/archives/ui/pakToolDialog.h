#pragma once
// The Pak tool (dialog 1003): the disk folder and the archive side by side, "->" adds the chosen
// disk file to the archive's current folder, "<-" extracts the chosen archive file to the disk
// folder, "Create Directory" makes a folder inside the archive; a double click enters a folder.
// Every action goes through pakTool and the four lists are filled again after it.

#include <QtWidgets/QDialog>

#include <string>
#include <vector>

class pakTool;
class QLabel;
class QListWidget;

class pakToolDialog : public QDialog {
    Q_OBJECT
  public:
    pakToolDialog(pakTool& tool, QWidget* parent = nullptr);

    // fill()'s warnings about the archive (names held twice); shown once, when the tool opens.
    void reportWarnings();
    // The four lists filled again from the disk folder and the archive.
    void refresh();

    QListWidget* list(int id) const;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void addChosen();
    void extractChosen();
    void createDirectory();

    pakTool& tool;
    std::vector<std::string> warnings;
    bool warned = false;
    QListWidget* diskFolders;
    QListWidget* diskFiles;
    QListWidget* pakFolders;
    QListWidget* pakFiles;
    QLabel* diskWhere;
    QLabel* pakWhere;
};

// "Create Directory" (dialog 1015): the name, preset "maps"; empty when cancelled.
std::string askDirectoryName(QWidget* parent);
