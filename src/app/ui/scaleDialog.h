#pragma once
// "Scale" (dialog 1010): a factor per axis, a flip box per axis that disables its factor, and
// the anchor of the scaling. OK hands the factors (-1 for a ticked flip box, else the number
// typed, 0 for no number) and the anchor to the operation; the dialog stays open with what was
// typed while the operation refuses them.

#include "edit/selectionTransform.h"
#include "geometry/vec3.h"

#include <QtWidgets/QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QLineEdit;
class QRadioButton;

class scaleDialog : public QDialog {
    Q_OBJECT
  public:
    using operation = std::function<bool(const vec3& factors, anchorKind anchor)>;
    explicit scaleDialog(operation apply, QWidget* parent = nullptr);

    vec3 factors() const;
    anchorKind anchor() const;
    void accept() override;

  private:
    operation apply;
    std::array<QLineEdit*, 3> factor{};
    std::array<QCheckBox*, 3> flip{};
    std::array<QRadioButton*, 3> anchors{};
};
