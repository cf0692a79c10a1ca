#include "toolkit/TransparentLabel.h"

namespace tk {

TransparentLabel::TransparentLabel(QWidget* parent) : LabelBase(parent)
{
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
}

TransparentLabel::~TransparentLabel() = default;

} // namespace tk
