#pragma once
// The compiling overview ("CDLQBSPerClass", CompileFunc's window): a top-level window owned by the
// frame that runs one compile with a compileRunner. Its list shows one line per event, "Cancel"
// ends a running tool, "Save output" writes the log, and the label shows the time since the
// compile started. The runner is polled once a second, and every 100 ms for the end of a stage,
// so the next one does not wait for the second to pass. The tools' output goes to the compile's
// output window (compileOutputWindow), which takes the place of their console windows.
//
// After the export nothing in the overview refers to the map: it does not close with its map,
// and it belongs to no map in the frame's list of modeless windows.

#include "app/memoryConservation.h"
#include "compile/compileRunner.h"

#include <QtCore/QTimer>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QWidget>

#include <memory>
#include <string>

class fileDialogs;
class processLauncher;
class QLabel;
class QListWidget;
class QPushButton;
class QStringDecoder;

// The tools' output of one compile, read-only, titled with the program that runs.
class compileOutputWindow : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit compileOutputWindow(QWidget* owner);
    ~compileOutputWindow() override;
    // Bytes as the tool wrote them (a character may be split between two pieces).
    void append(const std::string& bytes);
    // Our own remark between the tools' output (not theirs).
    void note(const QString& text);

  private:
    std::unique_ptr<QStringDecoder> decoder;
    bool lastWasReturn = false;
};

class compileOverview : public QWidget {
    Q_OBJECT
  public:
    // The window for `request`, at (10, 10), 500 x 100. `hold` keeps the editor's memory released
    // while the window exists (empty when the compile does not conserve memory).
    compileOverview(compileRequest request, const std::string& title, processLauncher& launcher,
                    fileDialogs& files, memoryConservation::hold hold, QWidget* owner);
    ~compileOverview() override;

    // Runs the first stage (the window is shown by then). An auto-close may close it at once.
    void start();

    compileRunner& runner() { return *run; }
    QListWidget* list() const { return lines; }
    compileOutputWindow* output() const { return outputWindow; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void tick();
    void poll();
    // After every call of the runner: the button states, the output window's title, the timers,
    // and the close the runner may have asked for.
    void afterRunner();
    void saveOutput();

    std::unique_ptr<compileRunner> run;
    fileDialogs& files;
    memoryConservation::hold conserving;
    QListWidget* lines;
    QPushButton* cancelButton;
    QPushButton* saveButton;
    QLabel* elapsedLabel;
    compileOutputWindow* outputWindow;
    QTimer secondTimer;
    QTimer endTimer;
    compileStage outputStage = compileStage::none;
    bool closeAsked = false;
    bool closing = false;
};
