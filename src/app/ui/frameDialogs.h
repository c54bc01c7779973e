#pragma once
// The frame's small dialogs: the start-up tips (1023) and About (1008), and the loading window
// the loaders show while a file is read.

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

// The loading window: "Loading: %s ...." with a count and a progress bar, repainted at once by
// the loader between its steps.
class loadWindow : public QWidget {
    Q_OBJECT
  public:
    enum class kind { textures = 1, entities = 2, entityClasses = 3, lighting = 4 };
    loadWindow(const std::string& name, kind what, QPoint where);
    // Updates the counts and repaints synchronously.
    void setProgress(std::size_t position, std::size_t maximum, std::size_t count);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::string name;
    kind what;
    std::size_t count = 0;
    QProgressBar* bar;
};
