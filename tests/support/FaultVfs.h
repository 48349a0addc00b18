#pragma once
// A kill at a chosen disk operation, for the tests that check what a killed game leaves on disk.
// Installed as SQLite's default file layer in a forked child, it passes every call through to the
// real one and, once armed, counts the writes, syncs and truncations of every file; at the chosen
// one it ends the process at once (exit code kKilled), before the operation or after the first
// half of a write (a write cut short). Nothing is cleaned up: the child never returns.

#include <sqlite3.h>

#include <cstring>
#include <unistd.h>

namespace FaultVfs {

inline constexpr int kKilled = 9;

struct Plan {
    bool armed = false;
    int killAt = 0;    // 1-based index of the operation; 0: never
    bool torn = false; // at a write: write its first half, then end
    int seen = 0;
};

inline Plan& plan() {
    static Plan p;
    return p;
}

struct File {
    sqlite3_file base;
    sqlite3_file* real; // the real layer's file, allocated right after this struct
};

inline sqlite3_file* Real(sqlite3_file* f) {
    return reinterpret_cast<File*>(f)->real;
}

// True when this operation is the one to end at.
inline bool Due() {
    Plan& p = plan();
    return p.armed && ++p.seen == p.killAt;
}

inline int Close(sqlite3_file* f) {
    return Real(f)->pMethods->xClose(Real(f));
}
inline int Read(sqlite3_file* f, void* out, int n, sqlite3_int64 at) {
    return Real(f)->pMethods->xRead(Real(f), out, n, at);
}
inline int Write(sqlite3_file* f, const void* data, int n, sqlite3_int64 at) {
    if (Due()) {
        if (plan().torn) Real(f)->pMethods->xWrite(Real(f), data, n / 2, at);
        _exit(kKilled);
    }
    return Real(f)->pMethods->xWrite(Real(f), data, n, at);
}
inline int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    if (Due()) _exit(kKilled);
    return Real(f)->pMethods->xTruncate(Real(f), size);
}
inline int Sync(sqlite3_file* f, int flags) {
    if (Due()) _exit(kKilled);
    return Real(f)->pMethods->xSync(Real(f), flags);
}
inline int FileSize(sqlite3_file* f, sqlite3_int64* size) {
    return Real(f)->pMethods->xFileSize(Real(f), size);
}
inline int Lock(sqlite3_file* f, int level) {
    return Real(f)->pMethods->xLock(Real(f), level);
}
inline int Unlock(sqlite3_file* f, int level) {
    return Real(f)->pMethods->xUnlock(Real(f), level);
}
inline int CheckReservedLock(sqlite3_file* f, int* out) {
    return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}
inline int FileControl(sqlite3_file* f, int op, void* arg) {
    return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
inline int SectorSize(sqlite3_file* f) {
    return Real(f)->pMethods->xSectorSize(Real(f));
}
inline int DeviceCharacteristics(sqlite3_file* f) {
    return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
}
inline int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
}
inline int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
inline void ShmBarrier(sqlite3_file* f) {
    Real(f)->pMethods->xShmBarrier(Real(f));
}
inline int ShmUnmap(sqlite3_file* f, int deleteFlag) {
    return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag);
}
inline int Fetch(sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
    return Real(f)->pMethods->xFetch(Real(f), at, n, out);
}
inline int Unfetch(sqlite3_file* f, sqlite3_int64 at, void* p) {
    return Real(f)->pMethods->xUnfetch(Real(f), at, p);
}

inline const sqlite3_io_methods kMethods = {
    3,
    Close,
    Read,
    Write,
    Truncate,
    Sync,
    FileSize,
    Lock,
    Unlock,
    CheckReservedLock,
    FileControl,
    SectorSize,
    DeviceCharacteristics,
    ShmMap,
    ShmLock,
    ShmBarrier,
    ShmUnmap,
    Fetch,
    Unfetch,
};

inline sqlite3_vfs*& RealVfs() {
    static sqlite3_vfs* real = nullptr;
    return real;
}

inline int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = reinterpret_cast<File*>(f);
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    const int rc = RealVfs()->xOpen(RealVfs(), name, file->real, flags, outFlags);
    file->base.pMethods = file->real->pMethods ? &kMethods : nullptr;
    return rc;
}

// Makes the counting layer SQLite's default; connections opened from now on go through it.
inline void Install() {
    static sqlite3_vfs vfs;
    RealVfs() = sqlite3_vfs_find(nullptr);
    vfs = *RealVfs();
    vfs.zName = "fault";
    vfs.szOsFile = static_cast<int>(sizeof(File)) + RealVfs()->szOsFile;
    vfs.xOpen = Open;
    sqlite3_vfs_register(&vfs, 1);
}

// Counts from here on and ends the process at operation `killAt` (1-based).
inline void Arm(int killAt, bool torn) {
    plan() = {true, killAt, torn, 0};
}

} // namespace FaultVfs
