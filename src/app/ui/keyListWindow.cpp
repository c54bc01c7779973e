/*
 * Finds the key list text and shows it in an MDI child whose editor fills it; openKeyList loads
 * the text again for each window, so edits in one window do not appear in another.
 */
#include "app/ui/keyListWindow.h"

#include "app/textureSetup.h"

#include <QtWidgets/QMdiArea>
#include <QtWidgets/QPlainTextEdit>

keyListContent shippedKeyList() {
    const std::string shipped = shippedAssetsDirectory();
    if (!shipped.empty()) {
        // An empty text counts as not found, so a blank keylist.txt in the shipped folder also
        // falls through to the current folder.
        keyListContent content = loadKeyList(shipped);
        if (!content.text.empty())
            return content;
    }
    return loadKeyList(".");
}

keyListWindow::keyListWindow(const keyListContent& content, QWidget* parent)
    : QMdiSubWindow(parent) {
    setObjectName("CDLKeyListClass");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromStdString(content.title));
    auto* text = new QPlainTextEdit(this);
    text->setObjectName("1000");
    text->setPlainText(QString::fromStdString(content.text));
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont fixed("Courier New");
    fixed.setStyleHint(QFont::Monospace);
    text->setFont(fixed);
    setWidget(text);
}

keyListWindow* openKeyList(QMdiArea& area) {
    auto* window = new keyListWindow(shippedKeyList());
    area.addSubWindow(window);
    window->resize(560, 420);
    window->show();
    return window;
}
