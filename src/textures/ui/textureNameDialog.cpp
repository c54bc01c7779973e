/*
 * Prompts for a texture name in one prefilled line; name() reads the field as it stands, so an
 * emptied field gives an empty string.
 */
#include "textures/ui/textureNameDialog.h"

#include "app/ui/dialogParts.h"
#include "textures/wadFormat.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

textureNameDialog::textureNameDialog(const std::string& current, QWidget* parent)
    : QDialog(parent) {
    setObjectName("1035");
    setWindowTitle("Texture name");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Texture name (15 characters or less)", this));
    edit = new QLineEdit(QString::fromStdString(current), this);
    edit->setObjectName("109");
    edit->setMaxLength(int(MAX_TEXTURE_NAME));
    // Comes after setMaxLength, which drops the selection if it has to shorten the text. With
    // everything selected, typing replaces the old name.
    edit->selectAll();
    layout->addWidget(edit);
    layout->addLayout(okCancelButtons(this).row);
}

std::string textureNameDialog::name() const {
    return edit->text().toStdString();
}
