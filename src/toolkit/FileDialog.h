#pragma once

// The common open/save file dialog. Filters may be written the Windows way
// ("备份文件(*.txl)|*.txl|所有文件|*.*") or the Qt way ("备份文件 (*.txl);;所有文件 (*)").
// It is Qt's own dialog on every desktop: that one adds the default extension to a typed
// name before it asks whether to replace an existing file, so the question is about the
// file that will really be written.

#include <QString>

class QWidget;

namespace tk {

class FileDialog final {
public:
    QString title;
    QString filter;
    // Without dot; added to a typed name that has no extension.
    QString defaultExtension;
    // The name proposed when opening; the chosen path afterwards.
    QString fileName;
    // The folder a relative or empty fileName is taken in. When empty, the folder of the
    // file last chosen in any dialog of the run, and before that the home folder.
    QString directory;
    // Whether saving over an existing file asks first; a caller that refuses existing
    // names itself turns it off.
    bool confirmOverwrite = true;
    // The file type (0 the filter's first) shown at the start; the one chosen afterwards.
    // Choosing another type makes its extension the one added to a typed name, when the
    // type has a single "*.ext" pattern and a default extension is set.
    int filterIndex = 0;

    // True when the user chose a file (then fileName holds its path).
    bool ShowOpen(QWidget* parent = nullptr);
    bool ShowSave(QWidget* parent = nullptr);

    // One-call forms: the chosen path, empty when cancelled.
    static QString Open(QWidget* parent, const QString& title, const QString& filter,
                        const QString& defaultExtension = QString(),
                        const QString& fileName = QString());
    static QString Save(QWidget* parent, const QString& title, const QString& filter,
                        const QString& defaultExtension = QString(),
                        const QString& fileName = QString());

    // Helper, public for tests.
    static QString ToQtFilter(const QString& filter);

private:
    bool Run(QWidget* parent, bool save);
};

} // namespace tk
