#include "toolkit/FileDialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

namespace tk {

QString FileDialog::ToQtFilter(const QString& filter)
{
    if (!filter.contains(u'|'))
        return filter;
    // Windows form: description|patterns|description|patterns ...
    const QStringList parts = filter.split(u'|');
    QStringList out;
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

QString FileDialog::WithDefaultExtension(const QString& path, const QString& extension)
{
    if (path.isEmpty() || extension.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + u'.' + extension;
}

bool FileDialog::ShowOpen(QWidget* parent)
{
    QString start = fileName;
    if (!directory.isEmpty() && QFileInfo(fileName).isRelative())
        start = directory + u'/' + fileName;
    const QString chosen = QFileDialog::getOpenFileName(parent, title, start, ToQtFilter(filter));
    if (chosen.isEmpty())
        return false;
    fileName = chosen;
    return true;
}

bool FileDialog::ShowSave(QWidget* parent)
{
    QString start = fileName;
    if (!directory.isEmpty() && QFileInfo(fileName).isRelative())
        start = directory + u'/' + fileName;
    const QString chosen = QFileDialog::getSaveFileName(parent, title, start, ToQtFilter(filter));
    if (chosen.isEmpty())
        return false;
    fileName = WithDefaultExtension(chosen, defaultExtension);
    return true;
}

QString FileDialog::Open(QWidget* parent, const QString& title, const QString& filter,
                         const QString& defaultExtension, const QString& fileName)
{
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
