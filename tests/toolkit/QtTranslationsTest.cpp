// The texts Qt draws itself come in Chinese whatever the desktop's language.
#include <QAction>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

#include "toolkit/QtTranslations.h"

using namespace Qt::StringLiterals;

// Installs the translations first and only then builds a line edit's context menu and a dialog
// button box, so that the texts Qt gives them can be compared with the Chinese ones.
TEST(QtTranslations, EditMenuAndDialogButtonsAreChinese)
{
    ASSERT_TRUE(tk::InstallQtTranslations());
    EXPECT_TRUE(tk::InstallQtTranslations()); // once is enough; a second call changes nothing

    QLineEdit edit;
    edit.setText(u"张三"_s);
    // The caller owns the menu this returns.
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            texts.append(action->text());
    // With no texts at all, the loop below would pass without having checked anything.
    ASSERT_FALSE(texts.isEmpty());
    for (const QString& english : {u"&Undo"_s, u"Cu&t"_s, u"&Copy"_s, u"&Paste"_s, u"Select All"_s})
        EXPECT_FALSE(texts.contains(english)) << english.toStdString();
    EXPECT_TRUE(texts.join(u'|').contains(u"复制"_s)) << texts.join(u'|').toStdString();

    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Ok)->text(), u"确定"_s);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), u"取消"_s);
}
