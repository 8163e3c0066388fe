/*
 * Puts a SQLite file layer in front of the default one and forwards calls to it, adding its own
 * work in open, write, truncate and sync. Before bytes of a database or log change, their old
 * content is saved in an Unsynced record found by file name; a successful sync empties it.
 * copyAfterPowerCut() undoes the saved changes on a copy. The records and switches live in the
 * process-wide g_disk, which the FailingDisk constructor resets before it registers the layer, so
 * no file from an earlier disk may still be open then.
 */
#include "support/FailingDisk.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <sqlite3.h>
#include <utility>
#include <vector>

namespace rankd::testing {
namespace {

// What a database or log file holds that a power cut would take: the bytes each write since the last
// sync replaced (to be put back, latest first), and the size at that sync.
struct Unsynced {
    // Only bytes that existed are saved; growth past the end is undone by cutting back to
    // syncedSize.
    std::vector<std::pair<sqlite3_int64, std::string>> replaced;
    sqlite3_int64 syncedSize = 0;
};

// One disk at a time: SQLite knows its file layers by name, for the whole process.
struct DiskState {
    sqlite3_vfs* real = nullptr;
    // Atomic, because connections on other threads may sync while a test reads the count or sets
    // the switch, and neither takes the mutex.
    std::atomic<long> logSyncs{0};
    std::atomic<bool> failSyncs{false};
    std::mutex mutex; // guards files
    // Connections that open the same name share one record, and it outlives their closing, so a
    // copy can still be asked for afterwards.
    std::map<std::string, std::unique_ptr<Unsynced>> files;
};
DiskState g_disk;

// An open file: our methods first, the real layer's file behind them.
struct File {
    // Must stay first: SQLite hands back a pointer to this member, which is cast to File.
    sqlite3_file base;
    bool isLog;
    Unsynced* unsynced; // for the database and its log; null for other files
    // The real file starts right behind this object, in the room that g_vfs.szOsFile asks SQLite
    // to set aside.
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

sqlite3_file* realOf(sqlite3_file* file) {
    return reinterpret_cast<File*>(file)->real();
}

sqlite3_int64 sizeOf(sqlite3_file* real) {
    sqlite3_int64 size = 0;
    real->pMethods->xFileSize(real, &size);
    return size;
}

// Notes the bytes at [offset, offset + amount) that the file holds now, before they are replaced.
void noteReplaced(File* file, sqlite3_int64 offset, sqlite3_int64 amount) {
    if (!file->unsynced)
        return;
    sqlite3_int64 size = sizeOf(file->real());
    if (offset >= size)
        return;
    // Near the end only what exists is saved: replacing 200 bytes at offset 4000 of a 4096-byte
    // file saves 96.
    std::string old(static_cast<size_t>(std::min(amount, size - offset)), '\0');
    file->real()->pMethods->xRead(file->real(), old.data(), static_cast<int>(old.size()), offset);
    std::lock_guard<std::mutex> lock(g_disk.mutex);
    file->unsynced->replaced.emplace_back(offset, std::move(old));
}

int fileClose(sqlite3_file* file) {
    sqlite3_file* real = realOf(file);
    // Without methods the real file was never opened, and there is nothing to close.
    return real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
}
int fileRead(sqlite3_file* file, void* out, int amount, sqlite3_int64 offset) {
    return realOf(file)->pMethods->xRead(realOf(file), out, amount, offset);
}
int fileWrite(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    // Must come first, since the old bytes are gone once the write is through.
    noteReplaced(reinterpret_cast<File*>(file), offset, amount);
    return realOf(file)->pMethods->xWrite(realOf(file), data, amount, offset);
}
int fileTruncate(sqlite3_file* file, sqlite3_int64 size) {
    // Cutting 4096 bytes down to 1000 saves the 3096 bytes from offset 1000; a size at or past the
    // end saves nothing.
    noteReplaced(reinterpret_cast<File*>(file), size, sizeOf(realOf(file)) - size);
    return realOf(file)->pMethods->xTruncate(realOf(file), size);
}
int fileSync(sqlite3_file* file, int flags) {
    // Returns before the count and the real sync, so the record keeps everything a power cut would
    // still take.
    if (g_disk.failSyncs)
        return SQLITE_IOERR_FSYNC;
    auto* ours = reinterpret_cast<File*>(file);
    if (ours->isLog)
        ++g_disk.logSyncs;
    int rc = realOf(file)->pMethods->xSync(realOf(file), flags);
    // Only a successful sync moves the baseline; after a failed one the saved bytes stay, to be
    // undone later.
    if (rc == SQLITE_OK && ours->unsynced) {
        std::lock_guard<std::mutex> lock(g_disk.mutex);
        ours->unsynced->replaced.clear();
        ours->unsynced->syncedSize = sizeOf(realOf(file));
    }
    return rc;
}
int fileSize(sqlite3_file* file, sqlite3_int64* size) {
    return realOf(file)->pMethods->xFileSize(realOf(file), size);
}
int fileLock(sqlite3_file* file, int level) {
    return realOf(file)->pMethods->xLock(realOf(file), level);
}
int fileUnlock(sqlite3_file* file, int level) {
    return realOf(file)->pMethods->xUnlock(realOf(file), level);
}
int fileCheckReservedLock(sqlite3_file* file, int* out) {
    return realOf(file)->pMethods->xCheckReservedLock(realOf(file), out);
}
int fileControl(sqlite3_file* file, int op, void* arg) {
    return realOf(file)->pMethods->xFileControl(realOf(file), op, arg);
}
int fileSectorSize(sqlite3_file* file) {
    return realOf(file)->pMethods->xSectorSize(realOf(file));
}
int fileDeviceCharacteristics(sqlite3_file* file) {
    return realOf(file)->pMethods->xDeviceCharacteristics(realOf(file));
}
// The shared memory holding the log's index is forwarded untracked: SQLite can rebuild that index
// from the log.
int fileShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out) {
    return realOf(file)->pMethods->xShmMap(realOf(file), region, size, extend, out);
}
int fileShmLock(sqlite3_file* file, int offset, int n, int flags) {
    return realOf(file)->pMethods->xShmLock(realOf(file), offset, n, flags);
}
void fileShmBarrier(sqlite3_file* file) {
    realOf(file)->pMethods->xShmBarrier(realOf(file));
}
int fileShmUnmap(sqlite3_file* file, int deleteFlag) {
    return realOf(file)->pMethods->xShmUnmap(realOf(file), deleteFlag);
}
int fileFetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) {
    return realOf(file)->pMethods->xFetch(realOf(file), offset, amount, out);
}
int fileUnfetch(sqlite3_file* file, sqlite3_int64 offset, void* page) {
    return realOf(file)->pMethods->xUnfetch(realOf(file), offset, page);
}

// The entries are positional and must follow the order of sqlite3_io_methods. Version 3 tells
// SQLite that the shared-memory and fetch methods are there, so the real layer's files have to
// offer them too.
const sqlite3_io_methods kFileMethods = {
    3,
    fileClose,
    fileRead,
    fileWrite,
    fileTruncate,
    fileSync,
    fileSize,
    fileLock,
    fileUnlock,
    fileCheckReservedLock,
    fileControl,
    fileSectorSize,
    fileDeviceCharacteristics,
    fileShmMap,
    fileShmLock,
    fileShmBarrier,
    fileShmUnmap,
    fileFetch,
    fileUnfetch,
};

int diskOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* out, int flags, int* outFlags) {
    auto* file = reinterpret_cast<File*>(out);
    file->base.pMethods = nullptr;
    file->isLog = (flags & SQLITE_OPEN_WAL) != 0;
    file->unsynced = nullptr;
    sqlite3_file* real = file->real();
    // Cleared so that pMethods reads as null below if the real open fails without setting it.
    std::memset(real, 0, static_cast<size_t>(g_disk.real->szOsFile));
    int rc = g_disk.real->xOpen(g_disk.real, name, real, flags, outFlags);
    // SQLite closes a file whose methods are set even when opening failed.
    file->base.pMethods = real->pMethods ? &kFileMethods : nullptr;
    // Temporary files may come with a null name, and rollback journals carry neither flag, so both
    // pass through untracked.
    if (rc == SQLITE_OK && name && (flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_WAL)) != 0) {
        std::lock_guard<std::mutex> lock(g_disk.mutex);
        std::unique_ptr<Unsynced>& unsynced = g_disk.files[name];
        if (!unsynced) { // what a file holds when first opened counts as on the disk
            unsynced = std::make_unique<Unsynced>();
            unsynced->syncedSize = sizeOf(real);
        }
        file->unsynced = unsynced.get();
    }
    return rc;
}
int diskDelete(sqlite3_vfs*, const char* name, int syncDir) {
    return g_disk.real->xDelete(g_disk.real, name, syncDir);
}
int diskAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    return g_disk.real->xAccess(g_disk.real, name, flags, out);
}
int diskFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return g_disk.real->xFullPathname(g_disk.real, name, size, out);
}
void* diskDlOpen(sqlite3_vfs*, const char* name) {
    return g_disk.real->xDlOpen(g_disk.real, name);
}
void diskDlError(sqlite3_vfs*, int size, char* out) {
    g_disk.real->xDlError(g_disk.real, size, out);
}
// A function that returns a function pointer, which is the shape xDlSym has in sqlite3_vfs.
void (*diskDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
    return g_disk.real->xDlSym(g_disk.real, handle, symbol);
}
void diskDlClose(sqlite3_vfs*, void* handle) {
    g_disk.real->xDlClose(g_disk.real, handle);
}
int diskRandomness(sqlite3_vfs*, int size, char* out) {
    return g_disk.real->xRandomness(g_disk.real, size, out);
}
int diskSleep(sqlite3_vfs*, int microseconds) {
    return g_disk.real->xSleep(g_disk.real, microseconds);
}
int diskCurrentTime(sqlite3_vfs*, double* out) {
    return g_disk.real->xCurrentTime(g_disk.real, out);
}
int diskGetLastError(sqlite3_vfs*, int size, char* out) {
    return g_disk.real->xGetLastError(g_disk.real, size, out);
}
int diskCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
    return g_disk.real->xCurrentTimeInt64(g_disk.real, out);
}

// Static, because SQLite keeps the pointer for as long as the layer is registered.
sqlite3_vfs g_vfs = {};

} // namespace

FailingDisk::FailingDisk() {
    // Asked before our own layer is registered. A second disk alive at the same time would find
    // g_vfs here and make it its own real layer, so that calls would forward to themselves without
    // end.
    m_previous = sqlite3_vfs_find(nullptr);
    g_disk.real = m_previous;
    g_disk.logSyncs = 0;
    g_disk.failSyncs = false;
    g_disk.files.clear();
    // Version 2 covers xCurrentTimeInt64; the system-call methods of version 3 are left out.
    g_vfs.iVersion = 2;
    g_vfs.szOsFile = static_cast<int>(sizeof(File)) + m_previous->szOsFile;
    g_vfs.mxPathname = m_previous->mxPathname;
    g_vfs.zName = "failing-disk";
    g_vfs.xOpen = diskOpen;
    g_vfs.xDelete = diskDelete;
    g_vfs.xAccess = diskAccess;
    g_vfs.xFullPathname = diskFullPathname;
    g_vfs.xDlOpen = diskDlOpen;
    g_vfs.xDlError = diskDlError;
    g_vfs.xDlSym = diskDlSym;
    g_vfs.xDlClose = diskDlClose;
    g_vfs.xRandomness = diskRandomness;
    g_vfs.xSleep = diskSleep;
    g_vfs.xCurrentTime = diskCurrentTime;
    g_vfs.xGetLastError = diskGetLastError;
    g_vfs.xCurrentTimeInt64 = diskCurrentTimeInt64;
    // The 1 makes it the default, used by connections that name no layer. g_disk.real must be set
    // by now, as an open can follow at once.
    sqlite3_vfs_register(&g_vfs, 1);
}

FailingDisk::~FailingDisk() {
    sqlite3_vfs_unregister(&g_vfs);
    // After the default is unregistered SQLite may choose any other layer, so the earlier one is
    // put back explicitly.
    sqlite3_vfs_register(m_previous, 1);
}

long FailingDisk::logSyncs() const {
    return g_disk.logSyncs;
}

void FailingDisk::failSyncs(bool fail) {
    g_disk.failSyncs = fail;
}

bool FailingDisk::copyAfterPowerCut(const std::string& path, const std::string& copy) const {
    std::lock_guard<std::mutex> lock(g_disk.mutex);
    auto found = g_disk.files.find(path);
    if (found == g_disk.files.end())
        return false;
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const Unsynced& unsynced = *found->second;
    // Latest first, so that the oldest content wins: if a byte went from A to B to C, the record
    // holds A, then B, and putting back B and then A ends at A.
    for (auto replaced = unsynced.replaced.rbegin(); replaced != unsynced.replaced.rend(); ++replaced) {
        size_t at = static_cast<size_t>(replaced->first);
        // A truncation since the sync may have left the file too short for the old bytes.
        if (bytes.size() < at + replaced->second.size())
            bytes.resize(at + replaced->second.size());
        bytes.replace(at, replaced->second.size(), replaced->second);
    }
    // Cuts off what was appended since the sync: a file synced at 8192 bytes and grown to 12288 is
    // 8192 again.
    bytes.resize(static_cast<size_t>(unsynced.syncedSize));
    std::ofstream out(copy, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

} // namespace rankd::testing
