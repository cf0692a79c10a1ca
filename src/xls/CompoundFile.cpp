// libgsf first: glib names members "signals", which Qt defines as a keyword.
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>

#include "xls/CompoundFile.h"

#include <mutex>

using namespace Qt::StringLiterals;

namespace xls {

namespace {

// Takes a GLib log message and discards it, whatever its domain or level.
void Quiet(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

void InitGsf()
{
    // Every entry point ends up here, possibly from several threads; call_once lets one caller do
    // the setup and makes the others wait until it is finished.
    static std::once_flag once;
    std::call_once(once, [] {
        gsf_init();
        // A damaged file makes libgsf complain on the terminal, in its own domains and in
        // GLib's default one; the reader reports it instead. libgsf is the program's only GLib
        // user, so the default domain holds nothing else.
        const auto levels = static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING);
        // A null domain selects GLib's default one. The cast gives the braced list one element
        // type, since a bare nullptr beside string literals would not compile.
        for (const gchar* domain : {static_cast<const gchar*>(nullptr), "libgsf", "libgsf:msole"})
            g_log_set_handler(domain, levels, Quiet, nullptr);
    });
}

// Drops a GObject reference when it leaves scope.
template <typename T> struct Ref {
    T* object = nullptr;
    // Takes over the caller's reference without adding one, so an object passed in must not be
    // released elsewhere.
    explicit Ref(T* o) : object(o) {}
    ~Ref()
    {
        // Null is allowed, so the result of a failed open or lookup can be wrapped first and
        // tested afterwards.
        if (object != nullptr)
            g_object_unref(object);
    }
    // A copy would release the same reference a second time.
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
};

// Consumes the GError: its message is appended to the fallback after a colon, then it is freed and
// the pointer reset. With no error set, the fallback stands alone.
QString TakeError(GError*& error, const QString& fallback)
{
    QString text = fallback;
    if (error != nullptr) {
        text = fallback + u": "_s + QString::fromUtf8(error->message);
        g_error_free(error);
        error = nullptr;
    }
    return text;
}

// The opened compound file of the bytes (which must outlive it); null on failure.
GsfInfile* OpenCompound(const QByteArray& file, QString& error)
{
    InitGsf();
    if (file.isEmpty()) {
        error = u"The file is empty"_s;
        return nullptr;
    }
    // FALSE leaves the memory with the QByteArray: libgsf reads it in place and does not free it.
    Ref<GsfInput> input(gsf_input_memory_new(reinterpret_cast<const guint8*>(file.constData()),
                                             file.size(), FALSE));
    if (input.object == nullptr) {
        error = u"The file cannot be read"_s;
        return nullptr;
    }
    GError* gerror = nullptr;
    GsfInfile* ole = gsf_infile_msole_new(input.object, &gerror);
    if (ole == nullptr)
        error = TakeError(gerror, u"The file is not an Excel 97-2003 workbook"_s);
    return ole;
}

// Walks the direct children by index to compare names without regard to case; the first match
// wins. The caller owns the returned reference.
GsfInput* FindChild(GsfInfile* ole, const QString& name)
{
    const int count = gsf_infile_num_children(ole);
    for (int i = 0; i < count; ++i) {
        const char* childName = gsf_infile_name_by_index(ole, i);
        if (childName != nullptr &&
            name.compare(QString::fromUtf8(childName), Qt::CaseInsensitive) == 0)
            return gsf_infile_child_by_index(ole, i);
    }
    return nullptr;
}

} // namespace

std::optional<QByteArray> ReadCompoundStream(const QByteArray& file, const QString& name,
                                             QString& error)
{
    Ref<GsfInfile> ole(OpenCompound(file, error));
    if (ole.object == nullptr)
        return std::nullopt;
    // Declared after ole, so the stream is released before its container.
    Ref<GsfInput> stream(FindChild(ole.object, name));
    if (stream.object == nullptr) {
        error = u"The file holds no stream "_s + name;
        return std::nullopt;
    }
    const gsf_off_t size = gsf_input_size(stream.object);
    // A stream claiming more than the file holds can only come from a damaged file.
    if (size < 0 || size > file.size()) {
        error = u"The workbook stream is damaged"_s;
        return std::nullopt;
    }
    // Left uninitialized because the read below fills it completely or the function fails. A
    // stream of size 0 skips the read and gives an empty array, which still counts as success.
    QByteArray bytes(static_cast<qsizetype>(size), Qt::Uninitialized);
    if (size > 0 && gsf_input_read(stream.object, static_cast<size_t>(size),
                                   reinterpret_cast<guint8*>(bytes.data())) == nullptr) {
        error = u"The workbook stream is truncated or damaged"_s;
        return std::nullopt;
    }
    return bytes;
}

bool HasCompoundStream(const QByteArray& file, const QString& name)
{
    QString error;
    Ref<GsfInfile> ole(OpenCompound(file, error));
    if (ole.object == nullptr)
        return false;
    Ref<GsfInput> stream(FindChild(ole.object, name));
    return stream.object != nullptr;
}

std::optional<QByteArray> WriteCompoundFile(const QString& name, const QByteArray& stream,
                                            QString& error)
{
    InitGsf();
    Ref<GsfOutput> sink(gsf_output_memory_new());
    bool ok = false;
    {
        // The inner scope releases the child and the container before the sink's bytes are
        // fetched.
        Ref<GsfOutfile> ole(gsf_outfile_msole_new(sink.object));
        if (ole.object == nullptr) {
            error = u"The compound file cannot be created"_s;
            return std::nullopt;
        }
        const QByteArray childName = name.toUtf8();
        Ref<GsfOutput> child(gsf_outfile_new_child(ole.object, childName.constData(), FALSE));
        // Each step runs only if the one before succeeded, and the child is closed before its
        // container.
        ok = child.object != nullptr &&
             gsf_output_write(child.object, static_cast<size_t>(stream.size()),
                              reinterpret_cast<const guint8*>(stream.constData())) &&
             gsf_output_close(child.object);
        // The close stands left of && so that it runs even after a failed write. Closing also
        // writes the container's tables and directory, without which the sink holds no complete
        // file.
        ok = gsf_output_close(GSF_OUTPUT(ole.object)) && ok;
    }
    if (!ok) {
        error = u"The compound file cannot be written"_s;
        return std::nullopt;
    }
    const auto* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink.object));
    const gsf_off_t size = gsf_output_size(sink.object);
    if (bytes == nullptr || size <= 0) {
        error = u"The compound file cannot be written"_s;
        return std::nullopt;
    }
    // The bytes belong to the sink, which goes away on return, so they are copied into the result.
    return QByteArray(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size));
}

} // namespace xls
