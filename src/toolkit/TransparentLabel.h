#pragma once

// A label that draws only its text: whatever lies below shows through.

#include <QPointer>

#include "toolkit/LabelBase.h"

namespace tk {

class EditBox;

class TransparentLabel final : public LabelBase {
    Q_OBJECT

public:
    explicit TransparentLabel(QWidget* parent = nullptr);
    ~TransparentLabel() override;

    // Makes the label a hint drawn over `box`: it steps aside as soon as the box holds text,
    // so it never hides what is typed, and comes back once the box is empty and has lost the
    // focus. Its own visibility (SetVisible) still says whether the hint is wanted at all;
    // Visible() tells whether it is shown.
    void CoverEditBox(EditBox* box);

    void setVisible(bool visible) override;

private:
    void OnBoxTextChanged();
    void OnBoxFocusLost();
    void ApplyVisibility();

    QPointer<EditBox> covered_;
    bool wanted_ = true;
    bool steppedAside_ = false;
};

} // namespace tk
