// A long PDF written by several processes at once. Qt's PDF writer takes one
// painter at a time and a laid-out document cannot be painted from two
// threads, so the work is shared with forked copies of this process: each
// has the page layout as it stands, paints a range of the pages into a PDF
// of its own and ends; this process paints the first range meanwhile, then
// joins the parts (lrvMergePdfParts). Where a copy fails or the parts cannot
// be joined, the caller writes the PDF in one piece.

#include "lrvdocumentpages_p.h"

#include <QBuffer>
#include <QFile>

#include <cstdio>

#if defined(Q_OS_UNIX)
#include <cerrno>
#include <csignal>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(Q_OS_LINUX)
#include <sys/prctl.h>
#endif
#endif

namespace {

// Fewer pages than this a process are not worth a process.
constexpr int MinPagesPerProcess = 16;

#if defined(Q_OS_UNIX)

struct Child
{
    pid_t pid = -1;
    std::FILE *file = nullptr;
};

QByteArray readAll(std::FILE *file)
{
    if (std::fseek(file, 0, SEEK_END) != 0)
        return QByteArray();
    const long size = std::ftell(file);
    if (size <= 0 || std::fseek(file, 0, SEEK_SET) != 0)
        return QByteArray();
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    if (std::fread(bytes.data(), 1, size_t(size), file) != size_t(size))
        return QByteArray();
    return bytes;
}

bool waitFor(pid_t pid)
{
    int status = 0;
    pid_t done;
    do {
        done = waitpid(pid, &status, 0);
    } while (done < 0 && errno == EINTR);
    return done == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

#endif

} // namespace

QByteArray lrvWritePdfInProcesses(int pageCount, int processes,
                                  const std::function<bool(QIODevice *, int, int)> &write)
{
#if defined(Q_OS_UNIX)
    const int parts = qMin(processes, pageCount / MinPagesPerProcess);
    if (parts < 2)
        return QByteArray();
    auto firstPage = [&](int part) { return int(qint64(pageCount) * part / parts); };

    // Buffered output would be written again by each copy.
    std::fflush(stdout);
    std::fflush(stderr);
#if defined(Q_OS_LINUX)
    const pid_t parent = getpid();
#endif
    QList<Child> children;
    bool started = true;
    for (int part = 1; part < parts && started; ++part) {
        Child child;
        child.file = std::tmpfile();
        if (!child.file) {
            started = false;
            break;
        }
        child.pid = fork();
        if (child.pid == 0) {
#if defined(Q_OS_LINUX)
            // Ends with its parent (a converter stopped for its time limit).
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent)
                _exit(1);
#endif
            QFile out;
            const bool ok = out.open(fileno(child.file), QIODevice::WriteOnly) &&
                            write(&out, firstPage(part), firstPage(part + 1) - 1) && out.flush();
            // No exit handlers: they belong to the parent.
            _exit(ok ? 0 : 1);
        }
        if (child.pid < 0) {
            std::fclose(child.file);
            started = false;
            break;
        }
        children.append(child);
    }

    QByteArray first;
    if (started) {
        QBuffer buffer(&first);
        buffer.open(QIODevice::WriteOnly);
        if (!write(&buffer, 0, firstPage(1) - 1))
            first.clear();
    }
    QList<QByteArray> pdfs{first};
    bool ok = started && !first.isEmpty();
    for (const Child &child : std::as_const(children)) {
        // Every copy is waited for, whatever the others did.
        const bool done = waitFor(child.pid);
        if (ok && done)
            pdfs.append(readAll(child.file));
        ok = ok && done && !pdfs.last().isEmpty();
        std::fclose(child.file);
    }
    return ok ? lrvMergePdfParts(pdfs) : QByteArray();
#else
    Q_UNUSED(pageCount);
    Q_UNUSED(processes);
    Q_UNUSED(write);
    return QByteArray();
#endif
}
