#include "base/IniFile.h"

#include "base/AtomicFile.h"
#include "base/FileLock.h"
#include "base/Gbk.h"

#include <QFile>
#include <QFileDevice>
#include <QIODevice>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#else
#include <QFileInfo>
#endif

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

QByteArray Trimmed(QByteArrayView bytes)
{
    qsizetype from = 0;
    qsizetype to = bytes.size();
    while (from < to && IsBlank(bytes[from]))
        ++from;
    while (to > from && IsBlank(bytes[to - 1]))
        --to;
    return bytes.sliced(from, to - from).toByteArray();
}

char16_t AsciiLower(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c + (u'a' - u'A')) : c;
}

// Names are compared as text, not as bytes: a GBK trail byte may look like an ASCII letter.
bool SameName(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i].unicode()) != AsciiLower(b[i].unicode()))
            return false;
    }
    return true;
}

// The name of a "[name]" header line, or a null array when the line is not a header.
QByteArray SectionName(const QByteArray& text)
{
    const QByteArray line = Trimmed(text);
    if (!line.startsWith('['))
        return {};
    const qsizetype close = line.lastIndexOf(']');
    if (close < 1)
        return {};
    QByteArray name = Trimmed(QByteArrayView(line).sliced(1, close - 1));
    if (name.isNull())
        name = QByteArray("");
    return name;
}

struct KeyLine {
    QByteArray key;
    QByteArray value;
};

// A key line splits at its first '='; comments and blank lines have no key.
KeyLine SplitKeyLine(const QByteArray& text)
{
    const QByteArray line = Trimmed(text);
    if (line.isEmpty() || line.startsWith(';'))
        return {};
    const qsizetype eq = line.indexOf('=');
    if (eq < 0)
        return {line, {}};
    return {Trimmed(QByteArrayView(line).first(eq)), Trimmed(QByteArrayView(line).sliced(eq + 1))};
}

// Cuts GBK bytes to at most `limit` bytes without splitting a double-byte character.
QByteArray CutGbk(const QByteArray& bytes, qsizetype limit)
{
    if (bytes.size() <= limit)
        return bytes;
    qsizetype end = 0;
    while (end < limit) {
        const qsizetype width = static_cast<unsigned char>(bytes[end]) >= 0x81 ? 2 : 1;
        if (end + width > limit)
            break;
        end += width;
    }
    return bytes.first(end);
}

// A line break inside a name or value would split the line and change other keys.
QByteArray OneLine(const QString& text)
{
    QByteArray bytes = gbk::Encode(text);
    bytes.replace('\r', ' ');
    bytes.replace('\n', ' ');
    return bytes;
}

} // namespace

IniDocument::IniDocument(const QByteArray& bytes)
{
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype nl = bytes.indexOf('\n', start);
        if (nl < 0) {
            lines_.append({bytes.sliced(start), {}});
            break;
        }
        const bool cr = nl > start && bytes[nl - 1] == '\r';
        const qsizetype textEnd = cr ? nl - 1 : nl;
        lines_.append({bytes.sliced(start, textEnd - start), cr ? QByteArray("\r\n") : "\n"});
        start = nl + 1;
    }
}

bool IniDocument::Load(QIODevice& device)
{
    lines_.clear();
    if (!device.isOpen() && !device.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = device.readAll();
    if (const auto* file = qobject_cast<QFileDevice*>(&device);
        file && file->error() != QFileDevice::NoError)
        return false;
    *this = IniDocument(bytes);
    return true;
}

int IniDocument::FindSection(const QString& section) const
{
    for (int i = 0; i < lines_.size(); ++i) {
        const QByteArray name = SectionName(lines_[i].text);
        if (!name.isNull() && SameName(gbk::Decode(name), section))
            return i;
    }
    return -1;
}

int IniDocument::SectionEnd(int header) const
{
    int i = header + 1;
    while (i < lines_.size() && SectionName(lines_[i].text).isNull())
        ++i;
    return i;
}

int IniDocument::FindKey(int header, const QString& key) const
{
    const int end = SectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        const KeyLine kl = SplitKeyLine(lines_[i].text);
        if (!kl.key.isEmpty() && SameName(gbk::Decode(kl.key), key))
            return i;
    }
    return -1;
}

QString IniDocument::Value(const QString& section, const QString& key) const
{
    const int header = FindSection(section);
    if (header < 0)
        return {};
    const int line = FindKey(header, key);
    if (line < 0)
        return {};
    QByteArray value = SplitKeyLine(lines_[line].text).value;
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.sliced(1, value.size() - 2);
    return gbk::Decode(CutGbk(value, MaxValueBytes));
}

QByteArray IniDocument::LineEnd() const
{
    for (const Line& line : lines_) {
        if (!line.end.isEmpty())
            return line.end;
    }
    return "\r\n"; // what Windows writes
}

bool IniDocument::SetValue(const QString& section, const QString& key, const QString& value)
{
    const QByteArray sectionBytes = OneLine(section).trimmed();
    const QByteArray keyBytes = OneLine(key).trimmed();
    if (sectionBytes.isEmpty() || keyBytes.isEmpty())
        return false;
    const QByteArray valueBytes = OneLine(value);
    const QByteArray eol = LineEnd();

    const int header = FindSection(section);
    if (header >= 0) {
        const int line = FindKey(header, key);
        if (line >= 0) {
            // Keep the key as the file spells it.
            lines_[line].text = SplitKeyLine(lines_[line].text).key + '=' + valueBytes;
            return true;
        }
        // After the last non-blank line of the section, so blank lines before the next
        // section stay where they are.
        int at = SectionEnd(header);
        while (at > header + 1 && Trimmed(lines_[at - 1].text).isEmpty())
            --at;
        if (lines_[at - 1].end.isEmpty())
            lines_[at - 1].end = eol;
        lines_.insert(at, {keyBytes + '=' + valueBytes, eol});
        return true;
    }

    if (!lines_.isEmpty() && lines_.back().end.isEmpty()) {
        if (lines_.back().text.isEmpty())
            lines_.removeLast();
        else
            lines_.back().end = eol;
    }
    lines_.append({'[' + sectionBytes + ']', eol});
    lines_.append({keyBytes + '=' + valueBytes, eol});
    return true;
}

QByteArray IniDocument::ToBytes() const
{
    QByteArray out;
    for (const Line& line : lines_)
        out += line.text + line.end;
    return out;
}

FileStamp StampOf(const QString& path)
{
    FileStamp stamp;
    if (path.isEmpty())
        return stamp;
#if defined(Q_OS_UNIX)
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return stamp;
    constexpr qint64 ns = 1000000000;
    stamp.exists = true;
    stamp.size = st.st_size;
    stamp.modifiedNs = qint64(st.st_mtim.tv_sec) * ns + st.st_mtim.tv_nsec;
    stamp.changedNs = qint64(st.st_ctim.tv_sec) * ns + st.st_ctim.tv_nsec;
    stamp.fileNumber = st.st_ino;
#else
    const QFileInfo info(path);
    if (!info.exists())
        return stamp;
    stamp.exists = true;
    stamp.size = info.size();
    stamp.modifiedNs = info.lastModified().toMSecsSinceEpoch() * 1000000;
    stamp.changedNs = info.metadataChangeTime().toMSecsSinceEpoch() * 1000000;
#endif
    return stamp;
}

IniFile::IniFile(QString path) : path_(std::move(path)) {}

IniFile::Version IniFile::ReadVersion() const
{
    // Stamped first: a change while reading then only costs one more reading.
    Version version;
    version.stamp = StampOf(path_);
    if (!version.stamp.exists)
        return version;
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly) || !version.document.Load(file))
        version.document = IniDocument();
    return version;
}

QString IniFile::Read(const QString& section, const QString& key) const
{
    // No file at all before the run folder is known; Qt would warn about the empty name.
    if (path_.isEmpty())
        return {};
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    IniDocument doc;
    if (!doc.Load(file))
        return {};
    return doc.Value(section, key);
}

bool IniFile::Write(const QString& section, const QString& key, const QString& value,
                    Version* written) const
{
    // Two copies writing at once would each replace the file with their own reading of it
    // and lose the other's key: the read-change-replace runs under one lock.
    if (path_.isEmpty())
        return false;
    const FileLock lock(path_);
    IniDocument doc;
    QFile existing(path_);
    if (existing.exists()) {
        // An unreadable file must not be replaced by one holding only the new key.
        if (!existing.open(QIODevice::ReadOnly) || !doc.Load(existing))
            return false;
        existing.close();
    }
    if (!doc.SetValue(section, key, value))
        return false;

    if (!WriteFileAtomically(path_, doc.ToBytes()))
        return false;
    if (written != nullptr)
        *written = {doc, StampOf(path_)};
    return true;
}
