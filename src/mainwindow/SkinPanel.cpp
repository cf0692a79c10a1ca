/*
 * Shows the two skin previews and reports a clicked box by its colour name. A click does not set
 * the ticks here; that happens when the window's painting calls ShowChosen.
 */
#include "mainwindow/SkinPanel.h"

#include "ui_SkinPanel.h"

#include <QPixmap>

#include "help/BuiltinImages.h"
#include "skin/SkinPainter.h"

using namespace Qt::StringLiterals;

SkinPanel::SkinPanel(QWidget* parent) : tk::ShapeBox(parent), ui_(std::make_unique<Ui::SkinPanel>())
{
    ui_->setupUi(this);
    ui_->图片框1->SetPicture(QPixmap::fromImage(images::SkinPreview(images::Skin::Blue)));
    ui_->图片框2->SetPicture(QPixmap::fromImage(images::SkinPreview(images::Skin::Orange)));
    connect(ui_->蓝色皮肤选择框, &QAbstractButton::clicked, this,
            [this] { Q_EMIT skinChosen(u"蓝色"_s); });
    connect(ui_->橙色皮肤选择框, &QAbstractButton::clicked, this,
            [this] { Q_EMIT skinChosen(u"橙色"_s); });
}

SkinPanel::~SkinPanel() = default;

bool SkinPanel::ShowChosen(skin::SkinPainter& painter, const QString& colourName)
{
    // "橙色" gives blue = false and passes the test below, so the first box is unticked and the
    // second ticked; an empty name returns before either box is touched.
    const bool blue = colourName == u"蓝色"_s;
    if (!blue && colourName != u"橙色"_s)
        return false;
    painter.SetCheck(*ui_->蓝色皮肤选择框, blue, true);
    painter.SetCheck(*ui_->橙色皮肤选择框, !blue, true);
    return true;
}
