#pragma once
// Dialog 1005 "Face Edit": the alignment of the faces the 3D camera hands it (a click in face
// edit mode; Ctrl+click adds or removes a face), their texture with its picture and popup, Fit,
// the split and correct buttons, and the arrow keys that move the shifts while held. Modeless;
// every change is one undo step of its map (faceEditor does the work).

#include "document/mapEntity.h"
#include "edit/faceEdit.h"

#include <QtCore/QTimer>
#include <QtWidgets/QDialog>

#include <array>
#include <set>

class QLabel;
class QLineEdit;

class faceEditDialog : public QDialog {
    Q_OBJECT
  public:
    faceEditDialog(mapEntity& map, QWidget* parent);
    ~faceEditDialog() override;

    mapEntity& map() const { return editor.map(); }
    faceEditor& faces() { return editor; }
    // Accepting a face: pending edits are applied first unless adding.
    void acceptFace(entity& owner, int index, bool add);
    // The fields as typed.
    faceFields fields() const;
    // Apply (also the first step of OK and the list operations). False when a field was refused.
    bool apply();
    // "Select All Faces" and "Invert Selection".
    void selectAllFaces();
    void invertSelection();
    // The display again from the faces (the document changed, a face was accepted).
    void refresh();
    // One tick of the arrow-key timer (tests drive it by hand).
    void arrowTick();
    // An arrow key held or released (the keyboard as the timer reads it).
    void setArrowHeld(int key, bool down);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void showFields(const faceFields& f);
    void fit();
    void splitOrCorrect(int button);
    void paintPicture();
    void picturePopup();

    faceEditor editor;
    QLineEdit* name = nullptr;
    QLineEdit* scaleX = nullptr;
    QLineEdit* scaleY = nullptr;
    QLineEdit* shiftX = nullptr;
    QLineEdit* shiftY = nullptr;
    QLineEdit* rotate = nullptr;
    QLabel* picture = nullptr;
    QLabel* status = nullptr;
    QTimer arrows;
    std::array<bool, 4> arrowHeld{}; // Up, Down, Left, Right
    documentSubscription following;
    bool applying = false;
};

// Offers the face to an open Face Edit dialog of its map, or opens one (`create`). Answers the
// dialog that took it.
faceEditDialog* openFaceEditor(QWidget* parent, mapEntity& map, entity& owner, int index, bool add,
                               bool create = true);
// The open Face Edit dialogs of a map.
std::vector<faceEditDialog*> faceEditDialogsOf(const mapEntity& map);
