#pragma once

// A label that draws only its text: whatever lies below shows through.

#include "toolkit/LabelBase.h"

namespace tk {

class TransparentLabel final : public LabelBase {
    Q_OBJECT

public:
    explicit TransparentLabel(QWidget* parent = nullptr);
    ~TransparentLabel() override;
};

} // namespace tk
