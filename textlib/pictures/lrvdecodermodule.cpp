#include "lrvdecodermodule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>
#include <QtDebug>

#include <iterator>
#include <mutex>

#include <dlfcn.h>
#include <link.h>

// Set by the build for this file: the build tree, the modules' folder in it,
// the modules' folder relative to the installed library folder and binary
// folder, and the modules' folder of the configured installation.
#if !defined(LRV_BUILD_DIR) || !defined(LRV_DECODER_BUILD_DIR) ||                                  \
    !defined(LRV_DECODER_DIR_FROM_LIBDIR) || !defined(LRV_DECODER_DIR_FROM_BINDIR) ||              \
    !defined(LRV_DECODER_INSTALL_DIR)
#error "the decoder module folders are not defined"
#endif

namespace {

struct ModuleState
{
    QLibrary *library = nullptr;
    bool tried = false;
};

// By LRVDecoderModule.
const char *const ModuleFiles[] = {"lrvtext_pdfdecoder.so", "lrvtext_wmfdecoder.so",
                                   "lrvtext_emfdecoder.so", "lrvtext_cfbdecoder.so"};

// Guarded by a std::mutex, whose locking the thread sanitizer sees.
struct Modules
{
    std::mutex mutex;
    QString directory; // set by lrvSetDecoderModuleDirectory
    ModuleState states[std::size(ModuleFiles)];
};

Modules &modules()
{
    static Modules instance;
    return instance;
}

// The file that holds this code: the shared library, or the program that
// linked the static one.
QString objectFile()
{
    Dl_info info{};
    link_map *map = nullptr;
    if (!dladdr1(reinterpret_cast<void *>(&lrvDecoderFunction), &info,
                 reinterpret_cast<void **>(&map), RTLD_DL_LINKMAP) ||
        !map)
        return QString();
    // The program itself has no name in its link map.
    const QString name = map->l_name && map->l_name[0] ? QFile::decodeName(map->l_name)
                                                       : QStringLiteral("/proc/self/exe");
    return QFileInfo(name).canonicalFilePath();
}

bool insideFolder(const QString &path, const QString &folder)
{
    return path.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}

// The folders to look for the modules in, in order.
QStringList moduleFolders(const QString &chosen)
{
    if (!chosen.isEmpty())
        return {chosen};
    const QString object = objectFile();
    const QString buildDir = QFileInfo(QStringLiteral(LRV_BUILD_DIR)).canonicalFilePath();
    // A build-tree program or library uses the modules of its own build, never
    // an installed copy.
    if (!object.isEmpty() && !buildDir.isEmpty() && insideFolder(object, buildDir))
        return {QStringLiteral(LRV_DECODER_BUILD_DIR)};
    QStringList folders;
    if (!object.isEmpty()) {
        const QDir here = QFileInfo(object).absoluteDir();
        folders << QDir::cleanPath(here.filePath(QStringLiteral(LRV_DECODER_DIR_FROM_LIBDIR)))
                << QDir::cleanPath(here.filePath(QStringLiteral(LRV_DECODER_DIR_FROM_BINDIR)));
    }
    folders << QStringLiteral(LRV_DECODER_INSTALL_DIR);
    folders.removeDuplicates();
    return folders;
}

QLibrary *loadModule(const QString &fileName, const QString &chosen)
{
    QStringList failures;
    for (const QString &folder : moduleFolders(chosen)) {
        const QString path = QDir(folder).filePath(fileName);
        if (!QFileInfo(path).isFile())
            continue;
        auto *library = new QLibrary(path);
        if (library->load())
            return library;
        failures << library->errorString();
        delete library;
    }
    qWarning().noquote() << "Picture decoder module" << fileName << "could not be loaded:"
                         << (failures.isEmpty() ? QStringLiteral("not found")
                                                : failures.join(QStringLiteral("; ")));
    return nullptr;
}

} // namespace

QFunctionPointer lrvDecoderFunction(LRVDecoderModule module, const char *name)
{
    Modules &all = modules();
    const std::lock_guard<std::mutex> lock(all.mutex);
    const int index = int(module);
    ModuleState &state = all.states[index];
    if (!state.tried) {
        state.tried = true;
        // Loaded for the life of the process: the library never unloads.
        state.library = loadModule(QString::fromLatin1(ModuleFiles[index]), all.directory);
    }
    return state.library ? state.library->resolve(name) : nullptr;
}

void lrvSetDecoderModuleDirectory(const QString &directory)
{
    Modules &all = modules();
    const std::lock_guard<std::mutex> lock(all.mutex);
    all.directory = directory;
    for (ModuleState &state : all.states) {
        if (!state.library)
            state.tried = false;
    }
}
