#pragma once
// Dialog "Set key" (1025, KeyFunc): the camera keys and the entity bindings take their key here.
// The keys a press cannot give (the sided modifiers, the arrows, Space) are buttons; any other
// key is taken by pressing it while the dialog is open. Presses are seen before the dialog's
// buttons see them, so Space or Return is taken as a key and never clicks a button; every 100 ms
// the lowest code held down is chosen. A key let go again before the tick still counts as held
// at that tick: a quick tap between two ticks is not lost.

#include "app/keyBindings.h"

#include <QtWidgets/QDialog>

#include <vector>

class QTimer;

class keyEntryDialog : public QDialog {
    Q_OBJECT
  public:
    explicit keyEntryDialog(QWidget* parent = nullptr);
    ~keyEntryDialog() override;

    // Runs the dialog: the chosen key code, or KEY_ENTRY_CANCELLED.
    static int chooseKey(QWidget* parent);
    int chosenKey() const { return chosen; }

    // The keys held down as the dialog has seen them, and one tick of its timer (tests).
    keyboardState& keyboard() { return held; }
    void tick();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

  private:
    keyboardState held;
    std::vector<uint8_t> releasedSinceTick;
    QTimer* poll = nullptr;
    int chosen = KEY_ENTRY_CANCELLED;
};
