#include "app/StartUp.h"

#include <QDir>
#include <QFileInfo>

#include "base/AtomicFile.h"
#include "base/Platform.h"
#include "base/ProgramState.h"
#include "base/RunDirectory.h"
#include "base/SettingKeys.h"
#include "base/SingleInstanceGuard.h"
#include "skin/BuiltinSkins.h"
#include "skin/SkinEntryTable.h"
#include "skin/SkinFile.h"
#include "store/DatabaseKey.h"

using namespace Qt::StringLiterals;

StartOptions OptionsOfProcess(const QStringList& applicationArguments,
                              const QString& programDirectory)
{
    StartOptions options;
    options.arguments = applicationArguments.mid(1);
    options.runDirectory = WithoutTrailingSeparator(qEnvironmentVariable("HZVTXL_RUN_DIRECTORY"));
    if (options.runDirectory.isEmpty())
        options.runDirectory = ChooseRunDirectory(programDirectory);
    options.instanceName = qEnvironmentVariable("HZVTXL_INSTANCE_NAME");
    if (options.instanceName.isEmpty())
        options.instanceName = SingleInstanceEventName();
    return options;
}

QString AutoStartArgument()
{
    return u"aa"_s;
}

bool IsStartedAtLogin(const QStringList& arguments)
{
    return !arguments.isEmpty() && arguments.first() == AutoStartArgument();
}

QString SkinFilePathOf(const QString& fileName)
{
    return Program().RunDirectory + u"/Skin/"_s + fileName;
}

bool WriteBuiltinSkinFile(const QString& name)
{
    const QByteArray bytes = skin::BuiltinSkin(name);
    if (bytes.isEmpty())
        return false;
    // The Skin folder comes with the program; a missing one means no file, not a new folder.
    return WriteFileAtomically(SkinFilePathOf(name + u".hskn"_s), bytes);
}

void RefreshProductKeyAndSkinFiles()
{
    ProgramState& program = Program();
    Platform& platform = CurrentPlatform();
    const QStringList skins{u"blue"_s, u"orange"_s};
    if (platform.ReadProductKey().Version != program.ProgramVersion) {
        platform.WriteProductKey(
            ProductKey{program.RunDirectory + u'/', u"岚舟通讯录"_s, program.ProgramVersion});
        for (const QString& name : skins)
            WriteBuiltinSkinFile(name);
        return;
    }
    for (const QString& name : skins)
        if (!QFileInfo::exists(SkinFilePathOf(name + u".hskn"_s)))
            WriteBuiltinSkinFile(name);
}

QString SkinFileForColour(const QString& colourName)
{
    if (colourName == u"蓝色")
        return SkinFilePathOf(u"blue.hskn"_s);
    if (colourName == u"橙色")
        return SkinFilePathOf(u"orange.hskn"_s);
    return QString();
}

void ChooseStartSkin()
{
    settings::SkinColour.WriteDefaultWhenEmpty();
    // A settings file that cannot be written (read-only or full folder) must not cost the
    // skin: the default is used for this run.
    const QString colour = settings::SkinColour.Read();
    const QString path = SkinFileForColour(colour);
    if (path.isEmpty())
        return;
    Program().SkinName = colour;
    Program().SkinFilePath = path;
}

bool LoadStartSkin()
{
    const ProgramState& program = Program();
    if (program.SkinFilePath.isEmpty())
        return false;
    skin::LoadSkin(program.SkinFilePath, skin::SkinVersionText());
    if (!skin::SkinEntries().IsEmpty())
        return true;

    // The chosen file is damaged, empty or not a file: the program carries both skins, so
    // it writes the file again and, should even that fail, paints with the built-in copy.
    const QString name =
        program.SkinFilePath == SkinFilePathOf(u"blue.hskn"_s) ? u"blue"_s : u"orange"_s;
    const QFileInfo place(program.SkinFilePath);
    if (place.isDir() && !place.isSymLink())
        QDir().rmdir(program.SkinFilePath); // only an empty folder; never the user's files
    WriteBuiltinSkinFile(name);
    skin::LoadSkin(program.SkinFilePath, skin::SkinVersionText());
    if (skin::SkinEntries().IsEmpty())
        skin::LoadSkin(skin::BuiltinSkin(name), skin::SkinVersionText());
    return !skin::SkinEntries().IsEmpty();
}

void SetDataFileValues()
{
    Program().DataFilePath = Program().RunDirectory + u"/data/txl.dat"_s;
    Program().DatabasePassword = DefaultDatabasePassword();
}

bool DataFileIsReadOnly()
{
    const QFileInfo file(Program().DataFilePath);
    // isWritable() asks the system whether this user may write (root may, but for a
    // read-only mount).
    return file.isFile() && (!file.isWritable() || !QFileInfo(file.absolutePath()).isWritable());
}

QString ReadOnlyDataFileMessage()
{
    return u"数据库文件只读，所做的修改将无法保存！"_s;
}

void ReadStartUpSettings()
{
    ProgramState& program = Program();
    program.QueryExactSearch = settings::QueryExactSearch.Read();
    program.MainExactSearch = settings::MainExactSearch.Read();

    Platform& platform = CurrentPlatform();
    const QString registered = platform.ReadAutoStart(AutoStartName());
    if (!registered.isEmpty()) {
        // A program that was moved keeps starting at login from its new place.
        if (registered != platform.AutoStartCommandLine(AutoStartArguments()))
            platform.WriteAutoStart(AutoStartName(), AutoStartArguments());
        program.AutoStartOn = true;
    } else {
        program.AutoStartOn = false;
    }

    settings::ShowQueryAtStart.WriteDefaultWhenEmpty();
    // As with the skin, a settings file that cannot be written keeps the default.
    program.ShowQueryAtStart = settings::ShowQueryAtStart.Read();
}
