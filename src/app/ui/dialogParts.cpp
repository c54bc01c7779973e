#include "app/ui/dialogParts.h"

#include <QtGui/QFontMetrics>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

QFont titleFont() {
    QFont f("Arial");
    f.setPixelSize(20);
    f.setBold(true);
    f.setItalic(true);
    return f;
}

void setControlId(QWidget* control, int id) {
    control->setObjectName(QString::number(id));
}

QPushButton* idButton(const QString& text, int id, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    setControlId(b, id);
    return b;
}

QLabel* idLabel(const QString& text, int id, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    setControlId(l, id);
    return l;
}

QGroupBox* titledGroup(const QString& caption, int id, QWidget* parent) {
    auto* g = new QGroupBox(caption, parent);
    setControlId(g, id);
    // The caption alone takes the title font: the style sheet reaches only the title part, so
    // the boxes and edits inside keep the dialog's own font.
    const QFont f = titleFont();
    g->setStyleSheet(QString("QGroupBox::title { font-family: \"%1\"; font-size: %2px; "
                             "font-weight: bold; font-style: italic; }")
                         .arg(f.family())
                         .arg(f.pixelSize()));
    return g;
}

QString toQt(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QSize dialogUnitsToPixels(const QWidget& dialog, int x, int y) {
    const QFontMetrics m(dialog.font());
    // The average width of the Latin letters, as the dialog units have always been measured.
    const QString letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    const int baseX = (m.horizontalAdvance(letters) / 26 + 1) / 2;
    const int baseY = m.height();
    return {x * baseX / 4, y * baseY / 8};
}
