#include "textures/ui/textureNameDialog.h"

#include "textures/wadFormat.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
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
    edit->selectAll();
    layout->addWidget(edit);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("1");
    ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("2");
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

std::string textureNameDialog::name() const {
    return edit->text().toStdString();
}
