#pragma once

// A main window over a fresh contact database in a temporary run directory, painted with a
// built-in skin. Every message window that opens is answered at once and its text recorded.

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include "support/Controls.h"

#include "base/MemoryPlatform.h"
#include "base/ProgramState.h"
#include "base/Settings.h"
#include "base/UserMessages.h"
#include "data/MainData.h"
#include "mainwindow/MainWindow.h"
#include "skin/BuiltinSkins.h"
#include "skin/ConfirmWindow.h"
#include "skin/MessageBoxes.h"
#include "skin/MessageWindow.h"
#include "skin/SkinFile.h"
#include "store/DatabaseKey.h"
#include "store/UpgradeSchema.h"
#include "toolkit/ComboBox.h"
#include "toolkit/EditBox.h"
#include "toolkit/Label.h"
#include "toolkit/ListView.h"
#include "toolkit/PictureBox.h"
#include "toolkit/PictureButton.h"
#include "toolkit/PopupMenu.h"
#include "toolkit/ShapeBox.h"
#include "toolkit/TransparentLabel.h"

namespace tests {

class SilentMessages final : public UserMessages {
public:
    void ShowMessage(const QString& message, const QString&) override { shown.append(message); }
    bool AskConfirm(const QString&, const QString&) override { return false; }
    QStringList shown;
};

class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        Program() = ProgramState{};
        Program().RunDirectory = dir.path();
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("data")));
        Program().DataFilePath = dir.filePath(QStringLiteral("data/txl.dat"));
        Program().DatabasePassword = DefaultDatabasePassword();
        UseSkin(QStringLiteral("蓝色"));
        SetCurrentPlatform(&platform);

        SilentMessages upgrade;
        const UpgradeOutcome outcome = UpgradeSchema(upgrade);
        ASSERT_TRUE(outcome == UpgradeOutcome::UpToDate || outcome == UpgradeOutcome::Upgraded)
            << upgrade.shown.join(u'|').toStdString();

        // Answers every message (OK) and question (cancel) as soon as it shows.
        catcher.setInterval(5);
        QObject::connect(&catcher, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible())
                return;
            if (qobject_cast<skin::MessageWindow*>(modal) ||
                qobject_cast<skin::ConfirmWindow*>(modal)) {
                messages.append(skin::PendingText);
                modal->close();
            }
        });
        catcher.start();
    }

    void TearDown() override
    {
        catcher.stop();
        delete window.data();
        MainRecordset().Close();
        MainConnection().Close();
        SetCurrentPlatform(nullptr);
        Program() = ProgramState{};
    }

    // "蓝色" or "橙色": loads the built-in skin file and records the choice.
    void UseSkin(const QString& name)
    {
        const bool blue = name == QStringLiteral("蓝色");
        ASSERT_TRUE(
            skin::LoadSkin(skin::BuiltinSkin(blue ? u"blue" : u"orange"), skin::SkinVersionText()));
        Program().SkinName = name;
        WriteSetting(QStringLiteral("pf"), QStringLiteral("pfys"), name);
    }

    // The window, created (and so painted) on first use and kept hidden.
    MainWindow& Window()
    {
        if (!window) {
            window = new MainWindow;
            BeforeCreated(*window);
            window->LoadModeless(false);
        }
        return *window;
    }
    virtual void BeforeCreated(MainWindow&) {}

    // A control of the window (created on first use) by its layout name.
    template <class T> T* Named(QStringView name) { return tests::Named<T>(Window(), name); }

    void Recreate()
    {
        delete window.data();
        Window();
    }

    // Inserts a contact; the remaining columns keep their defaults.
    void AddContact(const QString& name, const QString& group, const QString& phone = QString())
    {
        ASSERT_TRUE(MainConnection().Execute(
            QStringLiteral("insert into txlsj (xm, fl, dh, sj, cz, gsdh, gscz, bz) values "
                           "(?, ?, ?, ?, ?, ?, ?, ?)"),
            {name, group, phone, QString(name + QStringLiteral("-手机")),
             QString(name + QStringLiteral("-传真")), QString(name + QStringLiteral("-公司电话")),
             QString(name + QStringLiteral("-公司传真")), QStringLiteral("备注\n第二行")}))
            << MainConnection().LastErrorText().toStdString();
    }

    // The names (column 1) of a contact list, top to bottom.
    static QStringList NamesIn(const tk::ListView& list)
    {
        QStringList names;
        for (int row = 0; row < list.RowCount(); ++row)
            names.append(list.CellText(row, 1));
        return names;
    }

    // The names in the window's list, top to bottom.
    QStringList ListedNames() { return NamesIn(*Named<tk::ListView>(u"通讯录列表框")); }

    // Runs `act` and gives the messages it showed.
    template <class F> QStringList MessagesOf(F&& act)
    {
        messages.clear();
        act();
        return messages;
    }

    QTemporaryDir dir;
    MemoryPlatform platform;
    QPointer<MainWindow> window;
    QStringList messages;
    QTimer catcher;
};

} // namespace tests
