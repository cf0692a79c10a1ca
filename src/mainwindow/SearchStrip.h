#pragma once

// The search strip over the contact list (查询外形框): the search type caption 类型标签 with
// its hidden drop-down 查询类型组合框, the box 查询框 and 查询按钮1.

#include <memory>

#include <QColor>
#include <QString>

#include "toolkit/ShapeBox.h"

namespace Ui {
class SearchStrip;
}

namespace tk {
class ComboBox;
} // namespace tk

class SearchStrip final : public tk::ShapeBox {
    Q_OBJECT

public:
    explicit SearchStrip(QWidget* parent = nullptr);
    ~SearchStrip() override;

    QString Text() const;
    void SetText(const QString& text);
    void FocusText();
    // The whole text selected, so that the next typing replaces it.
    void SelectAllText();

    // 类型标签: the search type shown, and red for the exact match mode, black otherwise.
    QString TypeCaption() const;
    void SetTypeCaption(const QString& caption);
    void ShowMatchMode(bool exact);

    tk::ComboBox& 查询类型组合框() const;

    // The colours that follow the skin's name: the strip, the box around 查询框, 查询框
    // itself and 类型标签.
    void SetColours(const QColor& stripFill, const QColor& stripOutline, const QColor& boxFill,
                    const QColor& boxOutline, const QColor& editBackground,
                    const QColor& captionBackground);

Q_SIGNALS:
    // 查询按钮1 or Enter in 查询框.
    void searchRequested();
    // The user changed the text of 查询框.
    void textEdited();
    // A left press on 类型标签 (the type list) and a right press (the match-mode menu).
    void typeListRequested();
    void modeMenuRequested();

private:
    std::unique_ptr<Ui::SearchStrip> ui_;
};
