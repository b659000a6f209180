// WMF through libwmf's raster device: the metafile is played into a
// true-colour image whose pixels come back through a pipe. The device does
// not smooth edges; at two pixels per point the picture is scaled down for
// the screen, which smooths them there. The library runs in a child process
// ended at the time limit; inside it, its allocations go through a budget
// and its player asks the deadline after every record. The WMF decoder module
// (see lrvdecodermodule.h).

#include "lrvdecodermodule.h"
#include "lrvmetafile.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

// After Qt: the library's headers define short macro names.
#include <libwmf/api.h>
#include <libwmf/gd.h>

namespace {

// Memory the library may hold for one picture, and the number of blocks: the
// library keeps its blocks in a list it searches on every release, so many
// live blocks (a metafile that saves its state a hundred thousand times)
// would cost quadratic time.
constexpr size_t WmfMemoryBudget = size_t(256) << 20;
constexpr int WmfMaxBlocks = 16384;

struct Budget
{
    size_t used = 0;
    int blocks = 0;
    bool exceeded = false;
};

// Every block carries its size in front, so that the budget can be kept on
// reallocation and release.
constexpr size_t BlockHeader = 16;

void *budgetMalloc(void *context, size_t size)
{
    auto *budget = static_cast<Budget *>(context);
    if (size > WmfMemoryBudget || budget->used + size > WmfMemoryBudget ||
        budget->blocks >= WmfMaxBlocks) {
        budget->exceeded = true;
        return nullptr;
    }
    auto *block = static_cast<char *>(std::malloc(size + BlockHeader));
    if (!block)
        return nullptr;
    *reinterpret_cast<size_t *>(block) = size;
    budget->used += size;
    ++budget->blocks;
    return block + BlockHeader;
}

void budgetFree(void *context, void *memory)
{
    if (!memory)
        return;
    auto *budget = static_cast<Budget *>(context);
    char *block = static_cast<char *>(memory) - BlockHeader;
    budget->used -= *reinterpret_cast<size_t *>(block);
    --budget->blocks;
    std::free(block);
}

void *budgetRealloc(void *context, void *memory, size_t size)
{
    if (!memory)
        return budgetMalloc(context, size);
    auto *budget = static_cast<Budget *>(context);
    char *block = static_cast<char *>(memory) - BlockHeader;
    const size_t old = *reinterpret_cast<size_t *>(block);
    if (size > WmfMemoryBudget || budget->used - old + size > WmfMemoryBudget) {
        budget->exceeded = true;
        return nullptr;
    }
    auto *grown = static_cast<char *>(std::realloc(block, size + BlockHeader));
    if (!grown)
        return nullptr;
    *reinterpret_cast<size_t *>(grown) = size;
    budget->used = budget->used - old + size;
    return grown + BlockHeader;
}

int pastDeadline(void *context, float)
{
    return static_cast<QElapsedTimer *>(context)->hasExpired(LRVMetafileTimeLimitMs) ? 1 : 0;
}

// The standard PostScript faces the library maps metafile font names to,
// and the installed fonts that stand in for them (metric-compatible ones
// first).
struct FaceFiles
{
    const char *face;
    const char *files[2];
};

const FaceFiles Faces[] = {
    {"Times-Roman",
     {"truetype/liberation2/LiberationSerif-Regular.ttf", "truetype/dejavu/DejaVuSerif.ttf"}},
    {"Times-Italic",
     {"truetype/liberation2/LiberationSerif-Italic.ttf", "truetype/dejavu/DejaVuSerif-Italic.ttf"}},
    {"Times-Bold",
     {"truetype/liberation2/LiberationSerif-Bold.ttf", "truetype/dejavu/DejaVuSerif-Bold.ttf"}},
    {"Times-BoldItalic",
     {"truetype/liberation2/LiberationSerif-BoldItalic.ttf",
      "truetype/dejavu/DejaVuSerif-BoldItalic.ttf"}},
    {"Helvetica",
     {"truetype/liberation2/LiberationSans-Regular.ttf", "truetype/dejavu/DejaVuSans.ttf"}},
    {"Helvetica-Oblique",
     {"truetype/liberation2/LiberationSans-Italic.ttf", "truetype/dejavu/DejaVuSans-Oblique.ttf"}},
    {"Helvetica-Bold",
     {"truetype/liberation2/LiberationSans-Bold.ttf", "truetype/dejavu/DejaVuSans-Bold.ttf"}},
    {"Helvetica-BoldOblique",
     {"truetype/liberation2/LiberationSans-BoldItalic.ttf",
      "truetype/dejavu/DejaVuSans-BoldOblique.ttf"}},
    {"Courier",
     {"truetype/liberation2/LiberationMono-Regular.ttf", "truetype/dejavu/DejaVuSansMono.ttf"}},
    {"Courier-Oblique",
     {"truetype/liberation2/LiberationMono-Italic.ttf",
      "truetype/dejavu/DejaVuSansMono-Oblique.ttf"}},
    {"Courier-Bold",
     {"truetype/liberation2/LiberationMono-Bold.ttf", "truetype/dejavu/DejaVuSansMono-Bold.ttf"}},
    {"Courier-BoldOblique",
     {"truetype/liberation2/LiberationMono-BoldItalic.ttf",
      "truetype/dejavu/DejaVuSansMono-BoldOblique.ttf"}},
    // Symbol text is symbol codes: only a font in that encoding shows it
    // (Greek letters for Latin codes); the fallback shows the codes' letters.
    {"Symbol", {"type1/urw-base35/StandardSymbolsPS.t1", "truetype/dejavu/DejaVuSans.ttf"}},
    {"ZapfDingbats", {"type1/urw-base35/D050000L.t1", "truetype/dejavu/DejaVuSans.ttf"}},
};

// The face-to-file table handed to the library, built once per process from
// the fonts found; ends with an empty entry.
class FontTable
{
public:
    FontTable()
    {
        static const char *const roots[] = {"/usr/share/fonts/", "/usr/local/share/fonts/"};
        for (const FaceFiles &face : Faces) {
            std::string found;
            for (const char *file : face.files) {
                for (const char *root : roots) {
                    const std::string path = std::string(root) + file;
                    if (QFileInfo(QString::fromStdString(path)).isFile()) {
                        found = path;
                        break;
                    }
                }
                if (!found.empty())
                    break;
            }
            if (!found.empty()) {
                m_names.emplace_back(face.face);
                m_files.push_back(found);
            }
        }
        for (size_t i = 0; i < m_names.size(); ++i)
            m_map.push_back(wmfMapping{m_names[i].data(), m_files[i].data(), FT_ENCODING_NONE});
        m_map.push_back(wmfMapping{nullptr, nullptr, FT_ENCODING_NONE});
    }

    bool isEmpty() const { return m_map.size() <= 1; }
    wmfMapping *map() { return m_map.data(); }

private:
    std::vector<std::string> m_names;
    std::vector<std::string> m_files;
    std::vector<wmfMapping> m_map;
};

FontTable &fontTable()
{
    static FontTable fonts;
    return fonts;
}

// Plays the metafile at the given size; the pixels (32-bit RGB, rows from the
// top), empty on failure. Runs only in the child process: the device's image
// cannot be released from outside the library and goes with the process.
QByteArray playWmf(const QByteArray &checked, const QSize &size)
{
    FontTable &fonts = fontTable();
    if (fonts.isEmpty())
        return QByteArray();

    Budget budget;
    wmfAPI_Options options{};
    options.context = &budget;
    options.malloc = budgetMalloc;
    options.realloc = budgetRealloc;
    options.free = budgetFree;
    options.function = wmf_gd_function;
    static char *noDirectories[] = {nullptr};
    options.fontdirs = noDirectories;
    options.font.ps = fonts.map();
    const unsigned long flags = WMF_OPT_ALLOC | WMF_OPT_FUNCTION | WMF_OPT_FONTDIRS |
                                WMF_OPT_FONTMAP | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR |
                                WMF_OPT_NO_DEBUG;

    wmfAPI *api = nullptr;
    if (wmf_api_create(&api, flags, &options) != wmf_E_None) {
        if (api)
            wmf_api_destroy(api);
        return QByteArray();
    }

    QByteArray pixels;
    QElapsedTimer timer;
    timer.start();
    wmf_status_function(api, &timer, pastDeadline);

    // The library reads the bytes in place but does not write them.
    auto *data = reinterpret_cast<unsigned char *>(const_cast<char *>(checked.constData()));
    bool ok = wmf_mem_open(api, data, long(checked.size())) == wmf_E_None;
    wmfD_Rect box{};
    if (ok)
        ok = wmf_scan(api, 0, &box) == wmf_E_None && !budget.exceeded;
    ok = ok && box.BR.x > box.TL.x && box.BR.y > box.TL.y;
    if (ok) {
        wmf_gd_t *device = WMF_GD_GetData(api);
        device->type = wmf_gd_image;
        device->bbox = box;
        device->width = unsigned(size.width());
        device->height = unsigned(size.height());
        ok = wmf_play(api, 0, &box) == wmf_E_None && !budget.exceeded && device->gd_image;
        if (ok) {
            const int *colours = wmf_gd_image_pixels(device->gd_image);
            const qsizetype count = qsizetype(size.width()) * size.height();
            pixels.resize(count * 4);
            auto *out = reinterpret_cast<quint32 *>(pixels.data());
            // The device's colours carry a 7-bit transparency that is 0
            // where drawn opaque; the picture lies on white.
            for (qsizetype i = 0; i < count; ++i)
                out[i] = 0xFF000000u | (quint32(colours[i]) & 0x00FFFFFFu);
        }
    }
    wmf_mem_close(api);
    wmf_api_destroy(api);
    return ok ? pixels : QByteArray();
}

// Plays the metafile in a child process, which the parent ends when it
// takes longer than the time limit: a single record (a glyph or an arc
// scaled far beyond the picture) can keep the library busy for minutes
// between two deadline checks, and a crash of the library ends only the
// child. The child sends the pixels through a pipe.
QByteArray playIsolated(const QByteArray &checked, const QSize &size)
{
    // Built here: the child runs nothing but the library and plain memory.
    if (fontTable().isEmpty())
        return QByteArray();
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return QByteArray();
    const pid_t child = fork();
    if (child < 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return QByteArray();
    }
    if (child == 0) {
        close(pipeEnds[0]);
        signal(SIGPIPE, SIG_IGN);
        const QByteArray pixels = playWmf(checked, size);
        const char *data = pixels.constData();
        qsizetype left = pixels.size();
        while (left > 0) {
            const ssize_t written = write(pipeEnds[1], data, size_t(left));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                _exit(1);
            data += written;
            left -= written;
        }
        _exit(pixels.isEmpty() ? 1 : 0);
    }

    close(pipeEnds[1]);
    const qsizetype expected = qsizetype(size.width()) * size.height() * 4;
    QByteArray pixels;
    pixels.reserve(expected);
    QElapsedTimer timer;
    timer.start();
    bool complete = false;
    for (;;) {
        const qint64 left = LRVMetafileTimeLimitMs - timer.elapsed();
        if (left <= 0)
            break;
        pollfd reading{pipeEnds[0], POLLIN, 0};
        const int ready = poll(&reading, 1, int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        char buffer[65536];
        const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            complete = got == 0;
            break;
        }
        if (pixels.size() + got > expected)
            break;
        pixels.append(buffer, qsizetype(got));
    }
    close(pipeEnds[0]);
    if (!complete)
        kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!complete || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || pixels.size() != expected)
        return QByteArray();
    return pixels;
}

} // namespace

LRV_DECODER_EXPORT bool lrvRenderWmf(const QByteArray *checked, const QSize *size, QImage *image)
{
    *image = QImage();
    const QByteArray pixels = playIsolated(*checked, *size);
    if (pixels.isEmpty())
        return false;
    QImage result(*size, QImage::Format_RGB32);
    if (result.isNull())
        return false;
    for (int y = 0; y < size->height(); ++y) {
        memcpy(result.scanLine(y), pixels.constData() + qsizetype(y) * size->width() * 4,
               size_t(size->width()) * 4);
    }
    *image = result;
    return true;
}
static_assert(std::is_same_v<decltype(&lrvRenderWmf), LRVRenderWmfFunction>);
