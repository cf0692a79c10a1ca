#include "toolkit/TransparentLabel.h"

#include "toolkit/EditBox.h"

namespace tk {

TransparentLabel::TransparentLabel(QWidget* parent) : LabelBase(parent)
{
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
}

TransparentLabel::~TransparentLabel() = default;

void TransparentLabel::CoverEditBox(EditBox* box)
{
    if (covered_)
        disconnect(covered_, nullptr, this, nullptr);
    covered_ = box;
    wanted_ = !isHidden();
    steppedAside_ = false;
    if (box == nullptr)
        return;
    connect(box, &EditBox::textChanged, this, &TransparentLabel::OnBoxTextChanged);
    connect(box, &EditBox::focusLost, this, &TransparentLabel::OnBoxFocusLost);
    OnBoxTextChanged();
}

void TransparentLabel::setVisible(bool visible)
{
    wanted_ = visible;
    if (covered_)
        ApplyVisibility();
    else
        LabelBase::setVisible(visible);
}

void TransparentLabel::OnBoxTextChanged()
{
    if (!covered_->Text().isEmpty())
        steppedAside_ = true;
    else if (!covered_->HasFocus())
        steppedAside_ = false;
    // Emptied while the user is in the box (deleting what was typed, or a failed login
    // clearing it): the hint waits until the box is left.
    ApplyVisibility();
}

void TransparentLabel::OnBoxFocusLost()
{
    if (covered_->Text().isEmpty()) {
        steppedAside_ = false;
        ApplyVisibility();
    }
}

void TransparentLabel::ApplyVisibility()
{
    const bool shown = wanted_ && !steppedAside_;
    if (shown == !isHidden())
        return;
    LabelBase::setVisible(shown);
}

} // namespace tk
