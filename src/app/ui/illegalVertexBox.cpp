/*
 * Puts a question about a broken brush and returns the id of the chosen button. The kind of
 * problem decides the texts and which repair buttons are offered, while "Undo" and "Ignore" are
 * there for both. The answer travels through `pressed`, which ask() reads once the modal loop has
 * ended.
 */
#include "app/ui/illegalVertexBox.h"

#include "app/ui/dialogControls.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

illegalVertexBox::illegalVertexBox(illegalVertexDialog which, QWidget* parent) : QDialog(parent) {
    const bool offPlane = which == illegalVertexDialog::pointOffPlane;
    setObjectName(QString::number(static_cast<int>(which)));
    setWindowTitle("Cindral Says");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(headingLine(this, offPlane ? "Illegal vertex (Point off plane)"
                                                 : "Illegal vertex (Non-convex)"));
    layout->addWidget(new QLabel(offPlane ? "A point of a face no longer lies in the face's plane."
                                          : "A brush is no longer convex.",
                                 this));
    auto* row = new QHBoxLayout;
    auto button = [this, row](int id, const char* caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::number(id));
        // Without this, Enter could press a button by default and answer the question
        // unintentionally.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, id] {
            pressed = id;
            done(id);
        });
        row->addWidget(b);
    };
    if (!offPlane)
        button(101, "Repair");
    button(103, "Undo");
    button(104, "Ignore");
    if (offPlane) {
        button(151, "Correct with triangle fan");
        button(152, "Correct with triangle strip");
    }
    layout->addLayout(row);
}

// Escape and the window's close button arrive here, while the buttons call done() directly and
// keep their own id.
void illegalVertexBox::reject() {
    pressed = 104;
    QDialog::reject();
}

int illegalVertexBox::ask(illegalVertexDialog which, QWidget* parent) {
    illegalVertexBox box(which, parent);
    // The result of exec() is not used: after reject() it is 0, whereas answer() gives 104.
    box.exec();
    return box.answer();
}
