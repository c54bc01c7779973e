#pragma once
// The two "Illegal vertex" questions (dialogs 1021 "Point off plane" and 1022 "Non-convex", both
// titled "Cindral Says"): each button ends the dialog with its own id, and closing the window
// answers 104, as "Ignore" does.

#include "tools/toolHost.h"

#include <QtWidgets/QDialog>

class illegalVertexBox : public QDialog {
    Q_OBJECT
  public:
    explicit illegalVertexBox(illegalVertexDialog which, QWidget* parent = nullptr);
    int answer() const { return pressed; }

    static int ask(illegalVertexDialog which, QWidget* parent);

  protected:
    void reject() override;

  private:
    int pressed = 104;
};
