/*
 * Turns the program path and arguments into an autostart entry and back, and reads the product key
 * and the screen's bottom strip. WriteAutoStart passes ProgramPath() to AutoStartEntry, which
 * quotes the path, doubles percent signs and then applies the string escapes. ReadAutoStart hands
 * the file to CommandLineOfEntry, which undoes those steps in reverse order. Both directions must
 * change together, because the text read back is meant to be compared with AutoStartCommandLine.
 */
#include "base/LinuxPlatform.h"

#include "base/AtomicFile.h"
#include "base/XdgFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>

#include <algorithm>

namespace {

// Inside a quoted Exec argument these four characters need a backslash.
bool NeedsArgumentEscape(QChar c)
{
    return c == u'"' || c == u'`' || c == u'$' || c == u'\\';
}

// The first of two escaping layers: the path /opt/a$b becomes "/opt/a\$b" here, and EscapedString
// then doubles that backslash in the file.
QString QuotedArgument(const QString& argument)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (NeedsArgumentEscape(c))
            out += u'\\';
        out += c;
    }
    return out + u'"';
}

// The escapes of a desktop-entry string value, applied after the argument quoting.
QString EscapedString(const QString& value)
{
    QString out;
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'\\':
            out += QStringLiteral("\\\\");
            break;
        case u'\n':
            out += QStringLiteral("\\n");
            break;
        case u'\t':
            out += QStringLiteral("\\t");
            break;
        case u'\r':
            out += QStringLiteral("\\r");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Reverses EscapedString and also accepts \s for a space, which EscapedString never writes. An
// unknown escape keeps its backslash, and so does a lone one at the end of the text.
QString UnescapedString(const QString& value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const QChar next = value[++i];
        switch (next.unicode()) {
        case u's':
            out += u' ';
            break;
        case u'n':
            out += u'\n';
            break;
        case u't':
            out += u'\t';
            break;
        case u'r':
            out += u'\r';
            break;
        case u'\\':
            out += u'\\';
            break;
        default:
            out += u'\\';
            out += next;
        }
    }
    return out;
}

// QSettings cannot be copied; returning the temporary directly constructs it in the caller's
// variable.
QSettings ProductSettings()
{
    return QSettings(QStringLiteral("vozuvov"), QStringLiteral("hzvtxl"));
}

} // namespace

QByteArray AutoStartEntry(const QString& program, const QString& arguments)
{
    // The arguments are appended unquoted, so they must bring their own leading space, as " aa"
    // does.
    QString exec = QuotedArgument(program) + arguments;
    // A single percent sign starts a field code in Exec, so a literal one is doubled, in the
    // arguments too. TryExec names a file rather than a command line and therefore gets only the
    // string escapes.
    exec.replace(u'%', QStringLiteral("%%"));
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=岚舟通讯录\n"
                                        "Exec=") +
                         EscapedString(exec) +
                         // Desktops skip the entry once the program is gone (uninstalled).
                         QStringLiteral("\nTryExec=") + EscapedString(program) +
                         QStringLiteral("\n"
                                        "X-GNOME-Autostart-enabled=true\n");
    return text.toUtf8();
}

QString CommandLineOfEntry(const QByteArray& entry)
{
    QString exec;
    bool haveExec = false;
    bool disabled = false;
    bool inMainGroup = false;
    for (const QByteArray& raw : entry.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(u'[')) {
            // Other groups, such as desktop actions, may have an Exec of their own, which must not
            // be taken for the main one.
            inMainGroup = line == QStringLiteral("[Desktop Entry]");
            continue;
        }
        if (!inMainGroup || line.startsWith(u'#'))
            continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString key = line.first(eq).trimmed();
        const QString value = line.sliced(eq + 1).trimmed();
        // The first Exec counts and later ones are ignored, while a disabling key counts wherever
        // it stands in the group.
        if (key == QStringLiteral("Exec") && !haveExec) {
            exec = value;
            haveExec = true;
        } else if (key == QStringLiteral("Hidden") && value == QStringLiteral("true")) {
            disabled = true;
        } else if (key == QStringLiteral("X-GNOME-Autostart-enabled") &&
                   value == QStringLiteral("false")) {
            disabled = true;
        }
    }
    // A desktop that switched the entry off does not start the program: report it as off.
    if (!haveExec || disabled)
        return {};

    // String escapes come off first, then doubled percent signs, then the quoting. Stored as
    // "/opt/a\\$b%%c" aa, the command becomes "/opt/a\$b%%c" aa, then "/opt/a\$b%c" aa, and the
    // loop below returns "/opt/a$b%c" aa.
    QString command = UnescapedString(exec);
    command.replace(QStringLiteral("%%"), QStringLiteral("%"));
    if (!command.startsWith(u'"'))
        return command;
    QString program;
    for (qsizetype i = 1; i < command.size(); ++i) {
        const QChar c = command[i];
        // A backslash before any other character is part of the path and stays.
        if (c == u'\\' && i + 1 < command.size() && NeedsArgumentEscape(command[i + 1])) {
            program += command[++i];
        } else if (c == u'"') {
            return u'"' + program + u'"' + command.sliced(i + 1);
        } else {
            program += c;
        }
    }
    return command; // no closing quote: give it back as it stands
}

LinuxPlatform::LinuxPlatform(QString programPath) : programPath_(std::move(programPath)) {}

// Without a path given to the constructor this relies on the application object, so it is looked
// up at each call and not stored.
QString LinuxPlatform::ProgramPath() const
{
    if (!programPath_.isEmpty())
        return programPath_;
    return QCoreApplication::applicationFilePath();
}

// A slash or a dot name could lead out of the autostart folder. Reading, writing and deleting all
// build their path here and treat the empty result as a refusal.
QString LinuxPlatform::AutoStartFilePath(const QString& name)
{
    if (name.isEmpty() || name.contains(u'/') || name == QStringLiteral(".") ||
        name == QStringLiteral(".."))
        return {};
    return XdgFolder("XDG_CONFIG_HOME", QStringLiteral(".config")) + QStringLiteral("/autostart/") +
           name + QStringLiteral(".desktop");
}

QString LinuxPlatform::ReadAutoStart(const QString& name)
{
    QFile file(AutoStartFilePath(name));
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    return CommandLineOfEntry(file.readAll());
}

bool LinuxPlatform::WriteAutoStart(const QString& name, const QString& arguments)
{
    const QString path = AutoStartFilePath(name);
    // The autostart folder may not exist yet; mkpath also succeeds when it does.
    if (path.isEmpty() || !QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    return WriteFileAtomically(path, AutoStartEntry(ProgramPath(), arguments));
}

bool LinuxPlatform::DeleteAutoStart(const QString& name)
{
    const QString path = AutoStartFilePath(name);
    if (path.isEmpty())
        return false;
    // An entry that was already missing counts as deleted; only a file that is still there is a
    // failure.
    return QFile::remove(path) || !QFile::exists(path);
}

QString LinuxPlatform::AutoStartCommandLine(const QString& arguments) const
{
    // The path goes in without escapes, since CommandLineOfEntry has removed them from the text
    // this is compared with.
    return u'"' + ProgramPath() + u'"' + arguments;
}

ProductKey LinuxPlatform::ReadProductKey()
{
    QSettings settings = ProductSettings();
    // Key case matters to QSettings here, so "name" must stay lower case in both this method and
    // WriteProductKey.
    return {settings.value(QStringLiteral("Path")).toString(),
            settings.value(QStringLiteral("name")).toString(),
            settings.value(QStringLiteral("Version")).toString()};
}

bool LinuxPlatform::WriteProductKey(const ProductKey& key)
{
    QSettings settings = ProductSettings();
    settings.setValue(QStringLiteral("Path"), key.Path);
    settings.setValue(QStringLiteral("name"), key.Name);
    settings.setValue(QStringLiteral("Version"), key.Version);
    // Setting a value only changes memory at first; syncing now lets status() report a failed
    // write.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

int LinuxPlatform::TaskbarHeight() const
{
    // Screens exist only under a GUI application; with a plain QCoreApplication the height is 0.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return 0;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return 0;
    return BottomStripHeight(screen->geometry(), screen->availableGeometry());
}

Platform& DesktopPlatform()
{
    // Built on first use with an empty path, so ProgramPath() resolves the running program later.
    static LinuxPlatform desktop;
    return desktop;
}
