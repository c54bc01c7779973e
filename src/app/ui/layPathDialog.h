#pragma once
// "Lay path" (dialog 1036): the name of the path the path layer lays, "t1path1c" at first. OK
// answers the name cut to 15 characters; a name the map file cannot hold (a double quote or a line
// break) is refused with a message and the dialog stays open.

#include <QtWidgets/QDialog>

#include <optional>
#include <string>

class QLineEdit;

class layPathDialog : public QDialog {
    Q_OBJECT
  public:
    explicit layPathDialog(QWidget* parent = nullptr);
    void accept() override;
    std::string name() const;

    // Shows the dialog: the name, none on Cancel or when closed.
    static std::optional<std::string> ask(QWidget* parent);

  private:
    QLineEdit* field = nullptr;
};
