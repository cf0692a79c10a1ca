#include "toolkit/FileDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace tk {

namespace {

// "xlsx" of a type "Excel 2007 工作簿 (*.xlsx)"; empty for several patterns or "*".
QString SingleExtension(const QString& type)
{
    // The last brackets count, since a description may hold brackets of its own.
    const qsizetype open = type.lastIndexOf(u'(');
    const qsizetype close = type.lastIndexOf(u')');
    if (open < 0 || close < open)
        return QString();
    const QString pattern = type.mid(open + 1, close - open - 1).trimmed();
    // A space means several patterns, as in "*.png *.jpg", and a second star rules out "*.*";
    // neither names one extension. "*.tar.gz" passes and gives "tar.gz".
    if (!pattern.startsWith(QStringLiteral("*.")) || pattern.contains(u' ') ||
        pattern.indexOf(u'*', 1) >= 0)
        return QString();
    return pattern.mid(2);
}

// The folder of the file chosen last in any of the dialogs, for the run.
QString& LastFolder()
{
    static QString folder;
    return folder;
}

// Where a dialog given no folder of its own opens: the folder used last while it is still
// there, else the home folder. Never the working folder, which is "/" for a program started
// from the desktop's menu.
QString StartFolder()
{
    const QString& last = LastFolder();
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    return QDir::homePath();
}

} // namespace

QString FileDialog::ToQtFilter(const QString& filter)
{
    if (!filter.contains(u'|'))
        return filter;
    // Windows form: description|patterns|description|patterns ...
    const QStringList parts = filter.split(u'|');
    QStringList out;
    // Parts are taken in pairs, and a last one without a partner is dropped.
    // "图片(*.jpg)|*.jpg;*.png" becomes "图片 (*.jpg *.png)": the description's own brackets give way
    // to the real patterns.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        const QString patterns = QString(parts[i + 1]).replace(u';', u' ').trimmed();
        const qsizetype paren = description.indexOf(u'(');
        if (paren >= 0)
            description = description.left(paren).trimmed();
        out << description + u" (" + (patterns == u"*.*" ? QStringLiteral("*") : patterns) + u")";
    }
    return out.join(QStringLiteral(";;"));
}

bool FileDialog::Run(QWidget* parent, bool save)
{
    QString start = fileName;
    if (start.isEmpty() || QFileInfo(start).isRelative()) {
        const QString folder = directory.isEmpty() ? StartFolder() : directory;
        start = start.isEmpty() ? folder : folder + u'/' + start;
    }
    // A start that names a folder opens it; one that names a file opens its folder with
    // the name proposed.
    QString folder = start;
    QString proposed;
    const QFileInfo info(start);
    if (!start.isEmpty() && !info.isDir()) {
        folder = info.path();
        proposed = info.fileName();
    }

    QFileDialog dialog(parent, title, folder, ToQtFilter(filter));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !confirmOverwrite);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(defaultExtension);
    const QStringList types = dialog.nameFilters();
    if (!defaultExtension.isEmpty()) {
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [&dialog](const QString& type) {
                             const QString extension = SingleExtension(type);
                             if (!extension.isEmpty())
                                 dialog.setDefaultSuffix(extension);
                         });
    }
    if (filterIndex > 0 && filterIndex < types.size()) {
        dialog.selectNameFilter(types[filterIndex]);
        const QString extension = SingleExtension(types[filterIndex]);
        if (!defaultExtension.isEmpty() && !extension.isEmpty())
            dialog.setDefaultSuffix(extension);
    }
    if (!proposed.isEmpty())
        dialog.selectFile(proposed);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return false;
    fileName = chosen.first();
    LastFolder() = QFileInfo(fileName).absolutePath();
    filterIndex = std::max<int>(0, int(types.indexOf(dialog.selectedNameFilter())));
    return true;
}

bool FileDialog::ShowOpen(QWidget* parent)
{
    return Run(parent, false);
}

bool FileDialog::ShowSave(QWidget* parent)
{
    return Run(parent, true);
}

QString FileDialog::Open(QWidget* parent, const QString& title, const QString& filter,
                         const QString& defaultExtension, const QString& fileName)
{
    // The values follow the order of FileDialog's fields, so reordering those breaks this call;
    // confirmOverwrite and filterIndex keep their defaults.
    FileDialog d{title, filter, defaultExtension, fileName, QString()};
    return d.ShowOpen(parent) ? d.fileName : QString();
}

QString FileDialog::Save(QWidget* parent, const QString& title, const QString& filter,
                         const QString& defaultExtension, const QString& fileName)
{
    FileDialog d{title, filter, defaultExtension, fileName, QString()};
    return d.ShowSave(parent) ? d.fileName : QString();
}

} // namespace tk
