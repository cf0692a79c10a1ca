// The file dialog: filters in either notation, and the default extension added to a typed
// name before the dialog asks about replacing an existing file.
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "support/ModalHelpers.h"
#include "toolkit/FileDialog.h"

using namespace Qt::StringLiterals;

namespace {

// Finds a button by its role, so the tests do not depend on captions, which vary with language. It
// needs a dialog built from Qt widgets, as a native one has no button box to find. Null means no
// box or no such role; the callers click the result directly.
QAbstractButton* ButtonOfRole(QFileDialog* dialog, QDialogButtonBox::ButtonRole role)
{
    auto* box = dialog->findChild<QDialogButtonBox*>();
    if (box == nullptr)
        return nullptr;
    for (QAbstractButton* button : box->buttons())
        if (box->buttonRole(button) == role)
            return button;
    return nullptr;
}

TEST(FileDialog, FiltersInWindowsNotationBecomeQtFilters)
{
    struct Case {
        QString given, expected;
    };
    // The pattern comes from the part after the bar, so one repeated in the label is dropped:
    // Excel文件(*.xls)|*.xls gives it once. Semicolons between patterns become spaces, *.* becomes
    // *, and a filter already in Qt's notation passes unchanged.
    const Case cases[] = {
        {u"备份文件|*.txl"_s, u"备份文件 (*.txl)"_s},
        {u"Excel文件(*.xls)|*.xls"_s, u"Excel文件 (*.xls)"_s},
        {u"备份文件(*.txl)|*.txl|所有文件|*.*"_s, u"备份文件 (*.txl);;所有文件 (*)"_s},
        {u"图片|*.bmp;*.jpg"_s, u"图片 (*.bmp *.jpg)"_s},
        {u"备份文件 (*.txl);;所有文件 (*)"_s, u"备份文件 (*.txl);;所有文件 (*)"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tk::FileDialog::ToQtFilter(c.given), c.expected) << c.given.toStdString();
}

TEST(FileDialog, SaveAddsTheDefaultExtensionBeforeAskingToReplace)
{
    struct Case {
        QString typed;
        QMessageBox::StandardButton answer; // NoButton: no question expected
        bool chosen;
        QString result;
    };
    const Case cases[] = {
        {u"backup"_s, QMessageBox::Yes, true, u"backup.txl"_s},
        {u"backup"_s, QMessageBox::No, false, QString()},
        {u"backup.txl"_s, QMessageBox::Yes, true, u"backup.txl"_s},
        {u"fresh"_s, QMessageBox::NoButton, true, u"fresh.txl"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // A new folder for each case, holding just an empty backup.txl, so that typing "backup"
        // meets an existing file only once the extension has been added, while "fresh" meets none.
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        QFile existing(folder.filePath(u"backup.txl"_s));
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.close();

        // Shared between the nested handlers and the checks after the dialog; it stays empty if no
        // question was asked.
        auto asked = std::make_shared<QString>();
        // Set up before ShowSave(), which does not return until the dialog is finished. For the
        // same reason the question's handler is in place before the accept click that may raise
        // the question.
        tests::WhenModalShows<QFileDialog>([&c, asked](QFileDialog* dialog) {
            auto* name = dialog->findChild<QLineEdit*>(u"fileNameEdit"_s);
            ASSERT_NE(name, nullptr);
            name->clear();
            QTest::keyClicks(name, c.typed);
            const std::function<void(QMessageBox*)> answer = [&c, asked](QMessageBox* question) {
                *asked = question->text();
                // An unexpected question is answered with Yes, so the run goes on and fails at the
                // check of the asked text instead of waiting for an answer.
                question->button(c.answer == QMessageBox::NoButton ? QMessageBox::Yes : c.answer)
                    ->click();
                // After No the file dialog stays open for another name, so it has to be cancelled
                // for ShowSave() to return false.
                if (c.answer == QMessageBox::No)
                    tests::WhenModalShows<QFileDialog>([](QFileDialog* stillOpen) {
                        ButtonOfRole(stillOpen, QDialogButtonBox::RejectRole)->click();
                    });
            };
            if (c.answer == QMessageBox::NoButton)
                tests::IfModalShows<QMessageBox>(answer);
            else
                tests::WhenModalShows<QMessageBox>(answer);
            ButtonOfRole(dialog, QDialogButtonBox::AcceptRole)->click();
        });

        tk::FileDialog dialog{u"备份"_s, u"备份文件|*.txl"_s, u"txl"_s, QString(), folder.path()};
        const bool chosen = dialog.ShowSave();
        EXPECT_EQ(chosen, c.chosen);
        if (c.chosen) {
            EXPECT_EQ(dialog.fileName, folder.filePath(c.result));
        }
        // The typed "backup" has no extension, so finding backup.txl in the question proves that
        // the extension was added before asking.
        if (c.answer == QMessageBox::NoButton)
            EXPECT_TRUE(asked->isEmpty());
        else
            EXPECT_TRUE(asked->contains(u"backup.txl"_s)) << asked->toStdString();
    }
}

} // namespace
