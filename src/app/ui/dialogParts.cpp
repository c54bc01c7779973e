#include "app/ui/dialogParts.h"

#include <QtCore/QEvent>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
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

okCancelRow okCancelButtons(QDialog* dialog) {
    okCancelRow r;
    r.row = new QHBoxLayout;
    r.ok = idButton("OK", 1, dialog);
    r.ok->setDefault(true);
    r.cancel = idButton("Cancel", 2, dialog);
    r.row->addStretch();
    r.row->addWidget(r.ok);
    r.row->addWidget(r.cancel);
    QObject::connect(r.ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(r.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return r;
}

QLabel* idLabel(const QString& text, int id, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    setControlId(l, id);
    return l;
}

namespace {

// A group box whose caption is in the title font while what it holds keeps the font of the
// dialog: each child gets that font back when it is polished, before it is first shown.
class titledGroupBox : public QGroupBox {
  public:
    titledGroupBox(const QString& caption, QWidget* parent) : QGroupBox(caption, parent) {
        setFont(titleFont());
    }

  protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::ChildPolished)
            if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(e)->child()))
                if (!child->testAttribute(Qt::WA_SetFont)) {
                    QFont own = parentWidget() ? parentWidget()->font() : QApplication::font();
                    // Every property set, or the child would still take the caption's from us.
                    own.setResolveMask(QFont::AllPropertiesResolved);
                    child->setFont(own);
                }
        return QGroupBox::event(e);
    }
};

} // namespace

QGroupBox* titledGroup(const QString& caption, int id, QWidget* parent) {
    auto* g = new titledGroupBox(caption, parent);
    setControlId(g, id);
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
