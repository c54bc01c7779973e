#pragma once
// The angle picker (1004 "Set angle"): the angle's text, buttons for the four directions and for
// up and down, and a dial that points where it is clicked. Modal; the angle travels as text.

#include <QtWidgets/QDialog>
#include <QtWidgets/QWidget>

#include <functional>
#include <string>

class QLineEdit;

// The dial (control 150): 32 x 32 pixels, its centre 16 pixels in from the top-left. A click or a
// drag with the left button points it; a click on the centre keeps the angle.
class angleDial : public QWidget {
    Q_OBJECT
  public:
    explicit angleDial(QWidget* parent = nullptr);
    void setAngleText(const QString& text);
    std::function<void(int angle)> onPointed;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    void point(QPoint at);
    QString angle;
};

class anglePicker : public QDialog {
    Q_OBJECT
  public:
    anglePicker(const std::string& angle, QWidget* parent = nullptr);
    // The text OK returns (at most 1023 characters); empty after Cancel.
    std::string chosenText() const;

    // Runs the picker on `angle`: the new text, empty for Cancel.
    static std::string pick(const std::string& angle, QWidget* parent);

  private:
    QLineEdit* text = nullptr;
    angleDial* dial = nullptr;
};
