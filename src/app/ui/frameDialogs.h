#pragma once
// The frame's small dialogs: the start-up tips (1023) and About (1008), and the loading window
// the loaders show while a file is read.

#include "platform/progress.h"

#include <QtCore/QElapsedTimer>
#include <QtWidgets/QDialog>
#include <QtWidgets/QWidget>

#include <cstddef>
#include <string>

class QLabel;
class QCheckBox;
class QProgressBar;

// "Cindral tips": one tip at a time; Close answers whether tips are still wanted.
class tipsDialog : public QDialog {
    Q_OBJECT
  public:
    tipsDialog(std::size_t startIndex, bool showTips, QWidget* parent = nullptr);
    // The value of `showTips` after Close: the opposite of "No more tips!".
    bool showTipsAfter() const;
    std::size_t currentTip() const { return index; }

  private:
    void showTip();
    std::size_t index;
    QLabel* tip;
    QCheckBox* noMore;
};

class aboutDialog : public QDialog {
    Q_OBJECT
  public:
    explicit aboutDialog(QWidget* parent = nullptr);
};

// The loading window: "Loading: %s ...." with a count and a progress bar. A loader reports to it
// through `progress`: it appears when the task begins, is repainted at once between the loader's
// steps and goes when the task ends.
class loadWindow : public QWidget, public progress {
    Q_OBJECT
  public:
    // At `where` (global), 400 x 150.
    explicit loadWindow(QPoint where);

    void begin(std::string_view name, progressKind kind) override;
    void advance(std::size_t position, std::size_t maximum, std::size_t count) override;
    void end() override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::string name;
    progressKind what = progressKind::entities;
    std::size_t count = 0;
    QProgressBar* bar;
    QElapsedTimer sinceShown; // invalid until the first step is shown
};
