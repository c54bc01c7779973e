#pragma once
// The modeless Find Texture (1027) and Texture Replace (1028) dialogs: they take the map's current
// texture (the first archive's) by a click on their pictures, and select or replace by texture
// through edit/faceEdit.h. Find Texture follows the current texture as it changes.

#include "textures/wadFile.h"

#include <QtCore/QTimer>
#include <QtWidgets/QDialog>

class mapEntity;
class QCheckBox;
class QLabel;
class QRadioButton;
class texture;

// The current texture of the map's first archive; none without one.
texture* currentTextureOf(const mapEntity& map);

// A texture's 32 x 32 picture with its name beside it, clicked to take the current texture.
class texturePicture : public QWidget {
    Q_OBJECT
  public:
    texturePicture(int pictureId, int nameId, QWidget* parent);
    void setTexture(const std::string& name, texture* tex);
    std::string name() const { return shownName; }
    std::function<void()> onClicked;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QLabel* picture;
    QLabel* label;
    std::string shownName;
};

class findTextureDialog : public QDialog {
    Q_OBJECT
  public:
    findTextureDialog(mapEntity& map, QWidget* parent);
    // OK: the selection becomes every entity that uses the texture.
    void find();

  private:
    void follow();
    mapEntity& map;
    texturePicture* shown;
    QCheckBox* onlyVisible;
    notifier<wadChange>::subscription choices;
    texture* followed = nullptr;
};

class replaceTextureDialog : public QDialog {
    Q_OBJECT
  public:
    replaceTextureDialog(mapEntity& map, QWidget* parent);
    // OK: old becomes new within the chosen bounds, as one step.
    void replace();

  private:
    mapEntity& map;
    texturePicture* oldTexture;
    texturePicture* newTexture;
    QRadioButton* onlySelection;
    QRadioButton* onlyVisible;
    QRadioButton* all;
};
