#pragma once

// The skin panel of the main window (皮肤外形框): the previews 图片框1 and 图片框2 and the
// check buttons 蓝色皮肤选择框 and 橙色皮肤选择框.

#include <memory>

#include <QString>

#include "toolkit/ShapeBox.h"

namespace Ui {
class SkinPanel;
}

namespace skin {
class SkinPainter;
} // namespace skin

class SkinPanel final : public tk::ShapeBox {
    Q_OBJECT

public:
    explicit SkinPanel(QWidget* parent = nullptr);
    ~SkinPanel() override;

    // Ticks the box of `colourName` ("蓝色" or "橙色") and unticks the other; any other name
    // leaves both. True when the name was one of the two.
    bool ShowChosen(skin::SkinPainter& painter, const QString& colourName);

Q_SIGNALS:
    // A click on one of the check buttons: "蓝色" or "橙色".
    void skinChosen(const QString& colourName);

private:
    std::unique_ptr<Ui::SkinPanel> ui_;
};
