/*
 * Builds the tips dialog, the About dialog and the small window that shows the progress of long
 * work. The tips dialog keeps an index into the tips table; its buttons move the index and then
 * refresh the label. The progress window is driven from outside: begin names the work and shows
 * the window, advance stores the newest count and paints it from time to time, and end hides it.
 * The heading and count that are painted come from what begin and advance stored, so begin has to
 * run first.
 */
#include "app/ui/frameDialogs.h"

#include "app/frameCommands.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QPainter>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// A string_view need not end in a null character, so its length is passed along.
QString fromView(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QPushButton* idButton(const char* text, int id, QWidget* parent) {
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QString::number(id));
    return b;
}

// The picture of the About box: drawn, so no artwork file has to ship.
QPixmap aboutPicture() {
    QPixmap p(96, 96);
    p.fill(QColor(41, 96, 32));
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(230, 200, 120), 3));
    g.drawRect(18, 30, 40, 40);
    g.setPen(QPen(QColor(0, 128, 255), 2));
    // The back edges are the front square's corners moved by 20 right and 16 up: (18, 30) goes to
    // (38, 14) and (58, 70) to (78, 54). Change the square and these lines have to move with it.
    g.drawLine(18, 30, 38, 14);
    g.drawLine(58, 30, 78, 14);
    g.drawLine(58, 70, 78, 54);
    g.drawLine(38, 14, 78, 14);
    g.drawLine(78, 14, 78, 54);
    return p;
}

} // namespace

// The remainder brings any start index into the table, so a running counter can be passed in: with
// 10 tips, 23 starts at tip 3. The table must not be empty, since the remainder would then divide
// by zero.
tipsDialog::tipsDialog(std::size_t startIndex, bool showTips, QWidget* parent)
    : QDialog(parent), index(startIndex % tipsTable().size()) {
    setObjectName("1023");
    setWindowTitle("Cindral tips");
    auto* layout = new QVBoxLayout(this);
    tip = new QLabel(this);
    tip->setObjectName("120");
    tip->setWordWrap(true);
    tip->setMinimumSize(360, 80);
    tip->setFrameShape(QFrame::StyledPanel);
    tip->setMargin(10);
    layout->addWidget(tip);
    noMore = new QCheckBox("No more tips!", this);
    noMore->setChecked(!showTips);
    layout->addWidget(noMore);
    auto* buttons = new QHBoxLayout;
    auto* previous = idButton("<< Previous", 1001, this);
    auto* next = idButton("Next >>", 1000, this);
    auto* close = idButton("Close", 1, this);
    buttons->addWidget(previous);
    buttons->addWidget(next);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(next, &QPushButton::clicked, this, [this] {
        // Wraps from the last tip to the first.
        index = (index + 1) % tipsTable().size();
        showTip();
    });
    connect(previous, &QPushButton::clicked, this, [this] {
        // The index is unsigned, so 0 - 1 would become a huge number; the first tip steps back to
        // the last one by its own case.
        index = index == 0 ? tipsTable().size() - 1 : index - 1;
        showTip();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    close->setDefault(true);
    // Fills the label for the first time; until here it has no text.
    showTip();
}

bool tipsDialog::showTipsAfter() const {
    return !noMore->isChecked();
}

void tipsDialog::showTip() {
    tip->setText(fromView(tipsTable()[index]));
}

aboutDialog::aboutDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("1008");
    setWindowTitle("About Cindral");
    auto* layout = new QHBoxLayout(this);
    auto* picture = new QLabel(this);
    picture->setPixmap(aboutPicture());
    layout->addWidget(picture);
    auto* column = new QVBoxLayout;
    auto* title = new QLabel("The definitive Cindral", this);
    QFont f("Arial", 14, QFont::Bold, true);
    title->setFont(f);
    column->addWidget(title);
    auto* version = new QLabel("Version 1.01 (with D3D support)", this);
    version->setObjectName("120");
    column->addWidget(version);
    auto* note = new QLabel("Ouch, that graphic looks bad in 256 colour!", this);
    note->setObjectName("150");
    // Only an 8-bit display spoils the picture.
    note->setVisible(QWidget::depth() <= 8);
    column->addWidget(note);
    auto* go = idButton("Go - Build! Create! Design!", 1, this);
    go->setDefault(true);
    connect(go, &QPushButton::clicked, this, &QDialog::accept);
    column->addWidget(go);
    layout->addLayout(column);
}

// The window has no parent, so no other widget deletes it; its owner has to. It is shown without
// being activated, which leaves the keyboard focus where it was.
loadWindow::loadWindow(QPoint where)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName("CDLLoadWindow");
    setAttribute(Qt::WA_ShowWithoutActivating);
    setGeometry(where.x(), where.y(), 400, 150);
    setAutoFillBackground(true);
    bar = new QProgressBar(this);
    bar->setGeometry(10, 50, width() - 20, 30);
    // An equal minimum and maximum turns the bar into a busy indicator, used until advance
    // supplies a real range.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
}

void loadWindow::begin(std::string_view loading, progressKind kind) {
    name = std::string(loading);
    what = kind;
    count = 0;
    bar->setRange(0, 0);
    bar->setValue(0);
    // An invalid timer makes the first advance after begin paint at once instead of waiting out
    // the 40 ms.
    sinceShown.invalidate();
    show();
}

// The window is only hidden, so a later begin can show it again.
void loadWindow::end() {
    hide();
}

void loadWindow::advance(std::size_t position, std::size_t maximum, std::size_t newCount) {
    // Stored before the early return, so a skipped step still counts and the next painting shows
    // the newest number.
    count = newCount;
    // A big map is read in thousands of steps, and drawing the window and letting the window
    // system show it cost more than a step: the window follows at most every 40 ms, faster than
    // the eye reads the count.
    if (sinceShown.isValid() && !sinceShown.hasExpired(40))
        return;
    sinceShown.start();
    // QProgressBar takes int, so the maximum is capped at 1073741824 before the cast. A maximum of
    // 0 gives the busy indicator again.
    bar->setRange(0, static_cast<int>(std::min<std::size_t>(maximum, 1u << 30)));
    bar->setValue(static_cast<int>(std::min(position, maximum)));
    // repaint draws immediately, whereas update would wait for the event loop, which does not run
    // while the caller is busy loading.
    repaint();
    bar->repaint();
    // Lets the window system put the window on the screen without taking user input.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void loadWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(QPen(palette().color(QPalette::Mid)));
    // A one pixel outline reaches one pixel beyond the rectangle's width and height, so 400 by 150
    // is drawn as 399 by 149 to keep the right and bottom edges inside the window.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setPen(palette().color(QPalette::WindowText));
    QFont title("Arial");
    title.setPixelSize(20);
    title.setBold(true);
    title.setItalic(true);
    p.setFont(title);
    const QString heading = what == progressKind::lighting
                                ? QString("Lighting")
                                : QString("Loading: %1 ....").arg(QString::fromStdString(name));
    p.drawText(QRect(10, 10, width() - 20, 22), Qt::AlignLeft | Qt::AlignVCenter, heading);
    p.setFont(font());
    QString line;
    // There is no default case: a new kind of progress needs its own case here, or its line stays
    // empty.
    switch (what) {
    case progressKind::textures:
        line = QString("Textures: %1").arg(count);
        break;
    case progressKind::entities:
        line = QString("Entities: %1").arg(count);
        break;
    case progressKind::entityClasses:
        line = QString("Entity classes: %1").arg(count);
        break;
    case progressKind::lighting:
        line = QString("Quake preview, faces: %1").arg(count);
        break;
    }
    p.drawText(QRect(10, 30, width() - 20, 18), Qt::AlignLeft | Qt::AlignVCenter, line);
}
