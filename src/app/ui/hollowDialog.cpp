/*
 * Asks for a wall width through a slider and a text field kept in step by two signal handlers. The
 * field holds the value that counts: the slider only writes into it, and OK reads the field alone.
 * The static ask() runs the dialog modally and hands back the width stored by accept().
 */
#include "app/ui/hollowDialog.h"

#include "app/ui/dialogControls.h"
#include "app/ui/dialogParts.h"
#include "edit/hollow.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSlider>
#include <QtWidgets/QVBoxLayout>

hollowDialog::hollowDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("1024");
    setWindowTitle("Hollowing");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(headingLine(this, "Hollowing"));
    layout->addWidget(new QLabel("Wall width (negative: the walls go outside the brush):", this));
    slider = new QSlider(Qt::Horizontal, this);
    slider->setObjectName("102");
    slider->setRange(HOLLOW_SLIDER_MIN, HOLLOW_SLIDER_MAX);
    slider->setValue(HOLLOW_SLIDER_START);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setPageStep(1);
    field = new QLineEdit(QString::number(HOLLOW_WIDTH_START), this);
    field->setObjectName("101");
    layout->addWidget(slider);
    layout->addWidget(field);
    layout->addLayout(okCancelButtons(this).row);
    // Each follows the other; the guard keeps a change from coming back.
    connect(slider, &QSlider::valueChanged, this, [this](int p) {
        if (following)
            return;
        following = true;
        // By the slider's scale, position 10 writes 32 * 10 - 256 = 64 into the field.
        field->setText(QString::number(hollowWidthForSlider(p)));
        following = false;
    });
    connect(field, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (following)
            return;
        following = true;
        // setValue emits valueChanged, whose handler would overwrite the text being typed: a typed
        // 40 lies between two slider steps and would turn into a step's width.
        slider->setValue(hollowSliderForWidth(text.toStdString()));
        following = false;
    });
}

// The base accept() is what closes the dialog, so a text that gives no width leaves it open with
// `accepted` unchanged.
void hollowDialog::accept() {
    if (const std::optional<int> w = acceptHollowWidth(field->text().toStdString())) {
        accepted = *w;
        QDialog::accept();
    }
}

std::optional<int> hollowDialog::ask(QWidget* parent) {
    hollowDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.width();
}
