// The file dialog: filters in either notation, and the default extension added to a typed
// name before the dialog asks about replacing an existing file.
#include <QDialogButtonBox>
#include <QDir>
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

// Works on the dialog's own widgets, so buttons are found by what they do and not by their
// caption. The result is null when the dialog has no button box or the box has no button in that
// role.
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

// Windows notation alternates description and pattern, split by bars. Each pair becomes
// "description (patterns)", semicolons between patterns turn into spaces, and pairs are joined by
// two semicolons. A pattern already in the description is not repeated, "*.*" becomes "*", and a
// filter already in Qt notation comes back unchanged.
TEST(FileDialog, FiltersInWindowsNotationBecomeQtFilters)
{
    struct Case {
        QString given, expected;
    };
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
    // The folder holds just backup.txl. Typing "backup" must therefore raise the question, as the
    // name has become backup.txl by then, while "fresh" becomes fresh.txl, which does not exist,
    // and is accepted at once.
    const Case cases[] = {
        {u"backup"_s, QMessageBox::Yes, true, u"backup.txl"_s},
        {u"backup"_s, QMessageBox::No, false, QString()},
        {u"backup.txl"_s, QMessageBox::Yes, true, u"backup.txl"_s},
        {u"fresh"_s, QMessageBox::NoButton, true, u"fresh.txl"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        QFile existing(folder.filePath(u"backup.txl"_s));
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.close();

        // Shared with the handlers, which hold their own copies of the pointer. The text stays
        // empty if no question appears.
        auto asked = std::make_shared<QString>();
        // Registered before ShowSave below, which does not return until the dialog is closed.
        tests::WhenModalShows<QFileDialog>([&c, asked](QFileDialog* dialog) {
            auto* name = dialog->findChild<QLineEdit*>(u"fileNameEdit"_s);
            ASSERT_NE(name, nullptr);
            // Typed keys are inserted into what is there, so a proposed name has to go first.
            name->clear();
            QTest::keyClicks(name, c.typed);
            const std::function<void(QMessageBox*)> answer = [&c, asked](QMessageBox* question) {
                *asked = question->text();
                // An unexpected question is still answered, so the dialog can close and the check
                // on `asked` reports it.
                question->button(c.answer == QMessageBox::NoButton ? QMessageBox::Yes : c.answer)
                    ->click();
                // After No the file dialog stays open for another name. It has to be cancelled
                // here, or ShowSave would keep waiting.
                if (c.answer == QMessageBox::No)
                    tests::WhenModalShows<QFileDialog>([](QFileDialog* stillOpen) {
                        ButtonOfRole(stillOpen, QDialogButtonBox::RejectRole)->click();
                    });
            };
            // Set up before the click on Accept, because the question opens while that click is
            // being handled.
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
        // For a typed "backup" the question must already name backup.txl, which proves the
        // extension was added first.
        if (c.answer == QMessageBox::NoButton)
            EXPECT_TRUE(asked->isEmpty());
        else
            EXPECT_TRUE(asked->contains(u"backup.txl"_s)) << asked->toStdString();
    }
}

// Where a dialog opened and the name it proposed; `typed` (when not empty) is then typed and
// saved, else the dialog is cancelled.
struct Opened {
    QString folder;
    QString proposed;
};

Opened ShowSaveAndSee(tk::FileDialog& dialog, const QString& typed)
{
    // Filled inside the modal handler and read after ShowSave returns. Both strings stay empty if
    // the handler did not run.
    auto opened = std::make_shared<Opened>();
    tests::WhenModalShows<QFileDialog>([opened, typed](QFileDialog* shown) {
        auto* name = shown->findChild<QLineEdit*>(u"fileNameEdit"_s);
        *opened = {shown->directory().absolutePath(), name->text()};
        if (typed.isEmpty()) {
            ButtonOfRole(shown, QDialogButtonBox::RejectRole)->click();
            return;
        }
        name->setText(typed);
        ButtonOfRole(shown, QDialogButtonBox::AcceptRole)->click();
    });
    dialog.ShowSave();
    return *opened;
}

// The folder used last carries over from one dialog object to the next, so the order of the steps
// below matters.
TEST(FileDialog, OpensInTheFolderUsedLastElseTheHomeFolderNeverTheWorkingOne)
{
    // Started from the desktop's menu, the working folder is the root.
    const QString working = QDir::currentPath();
    // With the root as working folder, a dialog that fell back to it could not be mistaken for one
    // opened in the home folder.
    ASSERT_TRUE(QDir::setCurrent(u"/"_s));
    const QString home = QDir(QDir::homePath()).absolutePath();
    ASSERT_NE(home, u"/"_s);

    // A folder chosen last that is gone since: the home folder.
    {
        // Deleted at the end of this block, while its path is still the folder used last.
        QTemporaryDir gone;
        tk::FileDialog dialog{u"备份"_s, u"备份文件|*.txl"_s, u"txl"_s, QString(), gone.path()};
        ShowSaveAndSee(dialog, u"a.txl"_s);
        ASSERT_EQ(dialog.fileName, gone.filePath(u"a.txl"_s));
    }
    tk::FileDialog fresh{u"备份"_s, u"备份文件|*.txl"_s, u"txl"_s, QString(), QString()};
    Opened opened = ShowSaveAndSee(fresh, QString());
    EXPECT_EQ(opened.folder, home);
    EXPECT_EQ(opened.proposed, QString());

    // A file chosen in one dialog: the next dialog without a folder of its own opens there,
    // a relative name proposed in it; a path of its own still wins.
    QTemporaryDir used;
    tk::FileDialog first{u"导出"_s, u"Excel文件(*.xls)|*.xls"_s, u"xls"_s, QString(), used.path()};
    ShowSaveAndSee(first, u"b.xls"_s);
    ASSERT_EQ(first.fileName, used.filePath(u"b.xls"_s));

    // A cancelled dialog is enough here, as the folder and name are read before it closes. For
    // "c.txl" the full path is split: its folder is opened and the bare name proposed. For "d.txl"
    // the given folder wins over the one used last.
    const struct {
        const char* what;
        QString fileName, directory, folder, proposed;
    } cases[] = {
        {"no name", QString(), QString(), used.path(), QString()},
        {"a name alone", u"通讯录数据(2027-01-05)"_s, QString(), used.path(),
         u"通讯录数据(2027-01-05)"_s},
        {"a path", home + u"/c.txl"_s, QString(), home, u"c.txl"_s},
        {"a folder of its own", u"d.txl"_s, home, home, u"d.txl"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tk::FileDialog dialog{u"备份"_s, u"备份文件|*.txl"_s, u"txl"_s, c.fileName, c.directory};
        opened = ShowSaveAndSee(dialog, QString());
        EXPECT_EQ(opened.folder, QDir(c.folder).absolutePath());
        EXPECT_EQ(opened.proposed, c.proposed);
    }
    // The working folder belongs to the whole process, so other tests would otherwise run in the
    // root.
    QDir::setCurrent(working);
}

} // namespace
