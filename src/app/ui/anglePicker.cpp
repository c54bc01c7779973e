/*
 * Lets the user choose an angle by typing, by button or by pointing on a dial. The text field is
 * the one holder of the value: buttons and dial write into it, and its change signal hands the new
 * text to the dial, which redraws. The dial therefore never stores the angle it was pointed to by
 * itself. Callers run the whole exchange through the static function, which blocks until the
 * dialog ends.
 */
#include "app/ui/anglePicker.h"
#include "app/ui/dialogParts.h"

#include "app/entityForm.h"
#include "app/ui/keyEditorDialog.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

constexpr int DIAL_SIZE = 32;
constexpr int DIAL_CENTRE = 16;
constexpr int TEXT_MAX = 1023;

} // namespace

angleDial::angleDial(QWidget* parent) : QWidget(parent) {
    setObjectName("150");
    setFixedSize(DIAL_SIZE, DIAL_SIZE);
    setCursor(Qt::CrossCursor);
}

void angleDial::setAngleText(const QString& text) {
    // Only stores and repaints; it does not call onPointed, so text field and dial cannot trigger
    // each other in a loop.
    angle = text;
    update();
}

void angleDial::paintEvent(QPaintEvent*) {
    QPainter g(this);
    // The dial's face: a dark disc with a rim and the four quarter marks.
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(90, 90, 90), 1));
    g.setBrush(QColor(40, 48, 40));
    // The half-pixel inset keeps the one-pixel rim inside the widget and sharp.
    g.drawEllipse(QRectF(0.5, 0.5, DIAL_SIZE - 1, DIAL_SIZE - 1));
    g.setPen(QColor(120, 140, 120));
    g.drawLine(DIAL_CENTRE, 1, DIAL_CENTRE, 4);
    // Mirrors the top mark: rows 27 to 30 against rows 1 to 4.
    g.drawLine(DIAL_CENTRE, DIAL_SIZE - 5, DIAL_CENTRE, DIAL_SIZE - 2);
    g.drawLine(1, DIAL_CENTRE, 4, DIAL_CENTRE);
    g.drawLine(DIAL_SIZE - 5, DIAL_CENTRE, DIAL_SIZE - 2, DIAL_CENTRE);
    g.setRenderHint(QPainter::Antialiasing, false);
    g.setPen(QPen(Qt::white, 1));
    g.setBrush(Qt::NoBrush);
    // Text that gives no angle leaves the bare face.
    const std::optional<int> a = angleFromText(fromLatin1(angle));
    if (!a)
        return;
    const dialShape shape = dialShapeFor(*a);
    const QPoint c(DIAL_CENTRE, DIAL_CENTRE);
    // Shape points are offsets from the centre; points[0] is the arrow's tip, the other two end
    // its barbs.
    auto at = [&c](std::pair<int, int> p) { return c + QPoint(p.first, p.second); };
    switch (shape.shape) {
    case dialShape::kind::arrow:
        g.drawLine(c, at(shape.points[0]));
        g.drawLine(at(shape.points[0]), at(shape.points[1]));
        g.drawLine(at(shape.points[0]), at(shape.points[2]));
        break;
    case dialShape::kind::circle:
        g.drawEllipse(c, 4, 4);
        break;
    case dialShape::kind::cross:
        g.drawLine(c + QPoint(-4, -4), c + QPoint(4, 4));
        g.drawLine(c + QPoint(-4, 4), c + QPoint(4, -4));
        break;
    case dialShape::kind::none:
        break;
    }
}

void angleDial::point(QPoint at) {
    // The offset from the centre is passed, so a click at (26, 16) becomes (10, 0), with y growing
    // downwards.
    const std::optional<int> a = dialAngle(at.x() - DIAL_CENTRE, at.y() - DIAL_CENTRE);
    if (a && onPointed)
        onPointed(*a);
}

void angleDial::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        point(event->position().toPoint());
}

void angleDial::mouseMoveEvent(QMouseEvent* event) {
    // A move event carries no button of its own, so the held buttons are tested.
    if (event->buttons() & Qt::LeftButton)
        point(event->position().toPoint());
}

anglePicker::anglePicker(const std::string& angle, QWidget* parent) : QDialog(parent) {
    setObjectName("1004");
    setWindowTitle("Set angle");
    auto* layout = new QVBoxLayout(this);
    text = new QLineEdit(latin1(angle), this);
    text->setObjectName("103");
    text->setMaxLength(TEXT_MAX);
    layout->addWidget(text);

    auto button = [this](const char* caption, int id) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::number(id));
        // Otherwise Enter in the text field could press a direction button instead of OK.
        b->setAutoDefault(false);
        // The value is dereferenced unchecked, so an id passed here must be one that
        // angleButtonValue answers for.
        connect(b, &QPushButton::clicked, this,
                [this, id] { text->setText(QString::number(*angleButtonValue(id))); });
        return b;
    };
    auto* compass = new QGridLayout;
    dial = new angleDial(this);
    compass->addWidget(button("90", 106), 0, 1, Qt::AlignCenter);
    compass->addWidget(button("180", 107), 1, 0, Qt::AlignCenter);
    compass->addWidget(dial, 1, 1, Qt::AlignCenter);
    compass->addWidget(button("0", 105), 1, 2, Qt::AlignCenter);
    compass->addWidget(button("270", 104), 2, 1, Qt::AlignCenter);
    auto* upDown = new QVBoxLayout;
    upDown->addWidget(button("Up", 101));
    upDown->addWidget(button("Down", 102));
    upDown->addStretch();
    auto* middle = new QHBoxLayout;
    middle->addLayout(compass);
    middle->addLayout(upDown);
    layout->addLayout(middle);

    layout->addLayout(okCancelButtons(this).row);
    connect(text, &QLineEdit::textChanged, dial, &angleDial::setAngleText);
    dial->onPointed = [this](int a) { text->setText(QString::number(a)); };
    // The field got its text before the signal was connected, so the dial is given the first value
    // by hand.
    dial->setAngleText(text->text());
}

std::string anglePicker::chosenText() const {
    return result() == QDialog::Accepted ? fromLatin1(text->text()) : std::string();
}

std::string anglePicker::pick(const std::string& angle, QWidget* parent) {
    anglePicker picker(angle, parent);
    picker.exec();
    return picker.chosenText();
}
