/*
 * Turns presses, clicks and typing on the strip's controls into signals, and gives the window
 * access to the text, the caption and the colours without exposing most of the controls. The strip
 * runs no search itself: a handler of searchRequested reads what was typed through Text().
 */
#include "mainwindow/SearchStrip.h"

#include "ui_SearchStrip.h"

#include "toolkit/KeyCodes.h"

SearchStrip::SearchStrip(QWidget* parent)
    : tk::ShapeBox(parent), ui_(std::make_unique<Ui::SearchStrip>())
{
    ui_->setupUi(this);
    connect(ui_->类型标签, &tk::Label::leftButtonPressed, this, &SearchStrip::typeListRequested);
    connect(ui_->类型标签, &tk::Label::rightButtonPressed, this, &SearchStrip::modeMenuRequested);
    connect(ui_->查询按钮1, &QAbstractButton::clicked, this, &SearchStrip::searchRequested);
    connect(ui_->查询框, &tk::EditBox::textEdited, this, &SearchStrip::textEdited);
    // Enter ends in the same signal as 查询按钮1, so both ways of searching share one handler; other
    // keys are ignored here.
    connect(ui_->查询框, &tk::EditBox::keyPressed, this, [this](int code) {
        if (code == tk::key::Enter)
            Q_EMIT searchRequested();
    });
}

SearchStrip::~SearchStrip() = default;

QString SearchStrip::Text() const
{
    return ui_->查询框->Text();
}

void SearchStrip::SetText(const QString& text)
{
    ui_->查询框->SetText(text);
}

void SearchStrip::FocusText()
{
    ui_->查询框->SetFocus();
}

void SearchStrip::SelectAllText()
{
    ui_->查询框->Select(0, -1);
}

QString SearchStrip::TypeCaption() const
{
    return ui_->类型标签->Caption();
}

void SearchStrip::SetTypeCaption(const QString& caption)
{
    ui_->类型标签->SetCaption(caption);
}

void SearchStrip::ShowMatchMode(bool exact)
{
    // Only the text colour changes, so the mode can be switched without touching the caption or
    // its background.
    ui_->类型标签->SetTextColor(exact ? QColor(255, 80, 128) : QColor(0, 0, 0));
}

tk::ComboBox& SearchStrip::查询类型组合框() const
{
    return *ui_->查询类型组合框;
}

void SearchStrip::SetColours(const QColor& stripFill, const QColor& stripOutline,
                             const QColor& boxFill, const QColor& boxOutline,
                             const QColor& editBackground, const QColor& captionBackground)
{
    // The strip is itself a shape box, so the first two colours go to this object and the rest to
    // its children.
    SetFillColor(stripFill);
    SetOutlineColor(stripOutline);
    ui_->外形框4->SetFillColor(boxFill);
    ui_->外形框4->SetOutlineColor(boxOutline);
    ui_->查询框->SetBackgroundColor(editBackground);
    ui_->类型标签->SetBackgroundColor(captionBackground);
}
