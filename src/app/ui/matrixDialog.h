#pragma once
// "Operate" (dialog 1011) and "Duplicate" (dialog 1029): a 3 x 3 matrix, the anchor it works
// about (the selection's box centre, minimum or maximum), a translation and a count, and for
// Duplicate "Follow translation". OK builds the 4 x 4 matrix of the operation (the 3 x 3 part,
// the anchor in column 3, the translation in row 3, the count in cell (3, 3)) and hands it on;
// the dialog stays open with what was typed while the operation refuses it.

#include "geometry/matrix.h"
#include "geometry/vec3.h"

#include <QtWidgets/QDialog>

#include <array>
#include <functional>

class mapEntity;
class tool;
class QCheckBox;
class QLineEdit;
class QRadioButton;

class matrixDialog : public QDialog {
    Q_OBJECT
  public:
    enum class purpose { operate, duplicate };
    using operation = std::function<bool(const matrix& m, bool follow)>;
    // `mins` and `maxs` are the selection's box, which gives the anchor.
    matrixDialog(purpose use, const vec3& mins, const vec3& maxs, operation apply,
                 QWidget* parent = nullptr);

    matrix dialogMatrix() const;
    bool follow() const;
    void accept() override;

  private:
    operation apply;
    vec3 boxMins;
    vec3 boxMaxs;
    std::array<QLineEdit*, 9> cells{};
    std::array<QLineEdit*, 3> translation{};
    QLineEdit* count = nullptr;
    QCheckBox* followBox = nullptr;
    std::array<QRadioButton*, 3> anchors{};
};

// Matrix and Multi Dupe: nothing unless the current tool takes a matrix; without a selection that
// has a box, "Select one or more brushes first"; else the dialog about that box, modal.
void runMatrixDialog(matrixDialog::purpose use, mapEntity& map, const tool* current,
                     matrixDialog::operation apply, QWidget* parent);
