#pragma once

// A Windows INI file as the private-profile functions see it: GBK text, sections and
// key=value lines, names matched without regard to ASCII case, values trimmed. Everything
// else in the file (comments, blank lines, unknown keys, line ends) is kept byte for byte
// when a value is written, so files written by the Windows build keep working and stay
// readable by it.

#include <QByteArray>
#include <QList>
#include <QString>

class QIODevice;

// The parsed lines of one INI file, editable in memory.
class IniDocument final {
public:
    // The longest value a read gives back: the 10,240-byte buffer of the profile functions
    // less its terminating zero.
    static constexpr int MaxValueBytes = 10239;

    IniDocument() = default;
    explicit IniDocument(const QByteArray& bytes);
    // Reads the whole device; false (and an empty document) when it cannot be read.
    bool Load(QIODevice& device);

    // The value of the first matching key in the first matching section; empty when the
    // section or key is missing or the value is empty. Surrounding spaces and one pair of
    // matching quotes are removed; the result is cut to MaxValueBytes GBK bytes.
    QString Value(const QString& section, const QString& key) const;

    // Replaces the value of the first matching key, adds the key at the end of its section,
    // or adds the section at the end of the file. False for an empty section or key name.
    bool SetValue(const QString& section, const QString& key, const QString& value);

    QByteArray ToBytes() const;

private:
    struct Line {
        QByteArray text; // without its line end
        QByteArray end;  // "\r\n", "\n" or empty for a last line without one
    };
    int FindSection(const QString& section) const;
    int SectionEnd(int header) const;
    int FindKey(int header, const QString& key) const;
    QByteArray LineEnd() const;

    QList<Line> lines_;
};

// What tells one version of a file on disk from another without reading it: whether it is
// there, its size, its modification and change times and (where the system has one) its
// file number, which an atomic replacement changes.
struct FileStamp {
    bool exists = false;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    quint64 fileNumber = 0;
    bool operator==(const FileStamp&) const = default;
};
FileStamp StampOf(const QString& path);

// One INI file on disk. Every read and write goes to the file, as the profile functions do.
class IniFile final {
public:
    // A reading of the file and the stamp it had then.
    struct Version {
        IniDocument document;
        FileStamp stamp;
    };

    explicit IniFile(QString path);

    const QString& Path() const { return path_; }

    // Empty when the file, section or key is missing or the file cannot be read.
    QString Read(const QString& section, const QString& key) const;
    // The whole file; an empty document when it is missing or cannot be read.
    Version ReadVersion() const;

    // Creates the file and the section when needed. The new content goes to a temporary
    // file in the same folder that then replaces the old one, so a failure at any point
    // leaves the previous file as it was. Writers in every process take turns through a
    // lock file beside it, so each key ends as its last writer left it. False when nothing
    // was written. With `written`, it receives the new content and its stamp, taken before
    // another writer had its turn.
    bool Write(const QString& section, const QString& key, const QString& value,
               Version* written = nullptr) const;

private:
    QString path_;
};
