// The compound-file module: the streams of an OLE compound file, read
// through libgsf (see lrvdecodermodule.h for why it is a module of its own).
// The text library makes sense of the streams (mail/lrvoutlookmessage.cpp);
// this module only walks the file's tree within the caller's limits.

#include "lrvdecodermodule.h"

#include <QCoreApplication>

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-input.h>
#include <gsf/gsf-utils.h>

#include <mutex>

namespace {

// Storages nested deeper than this are not followed: messages attached to
// messages nest a few levels, never dozens.
constexpr int MaxDepth = 64;
// The most entries (streams and storages) read from one file.
constexpr int MaxEntries = 200000;

struct Walk
{
    const LRVCompoundLimits *limits = nullptr;
    QList<LRVCompoundStream> *streams = nullptr;
    qint64 bytesRead = 0;
    int entries = 0;
    QString error;
};

template <typename T> struct GObjectRef
{
    T *object = nullptr;
    explicit GObjectRef(T *o) : object(o) {}
    ~GObjectRef()
    {
        if (object)
            g_object_unref(object);
    }
    GObjectRef(const GObjectRef &) = delete;
    GObjectRef &operator=(const GObjectRef &) = delete;
};

// libgsf reports each damaged block through GLib's log as it meets it; the
// caller gets one error instead. Other messages go to GLib's default handler.
void quietLog(const gchar *domain, GLogLevelFlags level, const gchar *message, gpointer)
{
    const bool fromReader = (domain && qstrncmp(domain, "libgsf", 6) == 0) ||
                            (message && (qstrncmp(message, "Unable to get child", 19) == 0 ||
                                         qstrncmp(message, "failure reading block", 21) == 0));
    if (!fromReader)
        g_log_default_handler(domain, level, message, nullptr);
}

void initialise()
{
    gsf_init();
    const auto levels = GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING |
                                       G_LOG_LEVEL_MESSAGE | G_LOG_LEVEL_INFO | G_LOG_LEVEL_DEBUG);
    g_log_set_handler("libgsf:msole", levels, quietLog, nullptr);
    g_log_set_handler("libgsf", levels, quietLog, nullptr);
    g_log_set_handler(nullptr, levels, quietLog, nullptr);
}

QString tr(const char *text)
{
    return QCoreApplication::translate("LRVCompoundFile", text);
}

bool readStream(GsfInput *input, QByteArray *data, Walk &walk)
{
    const gsf_off_t size = gsf_input_size(input);
    if (size < 0)
        return false;
    if (size > walk.limits->maxTotalSize - walk.bytesRead) {
        walk.error = tr("The file's streams are larger than the limit.");
        return false;
    }
    walk.bytesRead += size;
    data->resize(qsizetype(size));
    gsf_off_t done = 0;
    while (done < size) {
        const size_t chunk = size_t(qMin<gsf_off_t>(size - done, 1 << 20));
        if (!gsf_input_read(input, chunk, reinterpret_cast<guint8 *>(data->data() + done))) {
            walk.error = tr("A stream of the file is damaged.");
            return false;
        }
        done += gsf_off_t(chunk);
    }
    return true;
}

bool walkStorage(GsfInfile *storage, const QString &path, int depth, Walk &walk)
{
    const int count = gsf_infile_num_children(storage);
    for (int i = 0; i < count; ++i) {
        if (++walk.entries > MaxEntries) {
            walk.error = tr("The file has too many streams.");
            return false;
        }
        const char *rawName = gsf_infile_name_by_index(storage, i);
        const QString name = QString::fromUtf8(rawName ? rawName : "");
        GObjectRef<GsfInput> child(gsf_infile_child_by_index(storage, i));
        if (!child.object)
            continue;
        const QString childPath = path.isEmpty() ? name : path + QLatin1Char('/') + name;
        if (GSF_IS_INFILE(child.object) && gsf_infile_num_children(GSF_INFILE(child.object)) >= 0) {
            if (depth + 1 > MaxDepth)
                continue;
            LRVCompoundStream entry;
            entry.path = childPath;
            entry.isStorage = true;
            walk.streams->append(entry);
            if (!walkStorage(GSF_INFILE(child.object), childPath, depth + 1, walk))
                return false;
            continue;
        }
        LRVCompoundStream entry;
        entry.path = childPath;
        if (!readStream(child.object, &entry.data, walk)) {
            if (!walk.error.isEmpty())
                return false;
            continue;
        }
        walk.streams->append(std::move(entry));
    }
    return true;
}

} // namespace

LRV_DECODER_EXPORT bool lrvReadCompoundFile(const QByteArray *bytes,
                                            const LRVCompoundLimits *limits,
                                            QList<LRVCompoundStream> *streams, QString *error)
{
    static std::once_flag initialised;
    std::call_once(initialised, initialise);
    streams->clear();
    GObjectRef<GsfInput> input(gsf_input_memory_new(
        reinterpret_cast<const guint8 *>(bytes->constData()), bytes->size(), FALSE));
    if (!input.object) {
        *error = tr("The file could not be read.");
        return false;
    }
    GError *gerror = nullptr;
    GObjectRef<GsfInfile> file(gsf_infile_msole_new(input.object, &gerror));
    if (!file.object) {
        *error = tr("Not a compound file, or a damaged one.");
        if (gerror)
            g_error_free(gerror);
        return false;
    }
    Walk walk;
    walk.limits = limits;
    walk.streams = streams;
    if (!walkStorage(file.object, QString(), 0, walk)) {
        *error = walk.error;
        streams->clear();
        return false;
    }
    return true;
}
