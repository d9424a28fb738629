/*
 * Registers an SQLite file-system layer that forwards calls to the default one and can make one
 * counted operation fail. SQLite calls the plain functions here through two tables filled by the
 * constructor; reads, writes, truncations, syncs and locks first ask fails() whether their turn
 * has come. arm(), the callbacks and the query methods all meet in the one global state. The
 * destructor makes the former default layer the default again.
 */
#include "FaultVfs.h"

#include <sqlite3.h>

#include <cstring>

namespace hv::test {

namespace {

struct State {
    sqlite3_vfs* real = nullptr;
    sqlite3_vfs vfs{};
    sqlite3_io_methods methods{};
    int ops = 0;
    int target = 0;  // 0: disarmed
    int rc = SQLITE_IOERR;
    int count = 0;
    bool fired = false;
};
// Because the callbacks share this single object, only one FaultVfs may live at a time: a second
// constructor would overwrite the tables and find this layer itself as the default.
State state;

// Our file: the engine's own file follows it in the same allocation.
struct File {
    // Must stay the first member: SQLite hands around a sqlite3_file pointer, which real() casts
    // back to File.
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_file* real(sqlite3_file* f) {
    return reinterpret_cast<File*>(f)->real;
}

// True when this operation is the one to fail.
bool fails(int op) {
    // Kinds outside the mask are not even counted. With ops = Read | Write, which is 3, a Sync (4)
    // gives 4 & 3 = 0 and passes by.
    if (state.target == 0 || !(state.ops & op))
        return false;
    // Equality makes the fault happen once: with target 3, calls 1 and 2 pass, call 3 fails, and
    // call 4 passes while still being counted.
    if (++state.count != state.target)
        return false;
    state.fired = true;
    return true;
}

// The general SQLITE_IOERR is replaced by the code that fits the failing call, such as
// SQLITE_IOERR_READ. Another code, such as SQLITE_FULL, is returned as armed.
int failure(int ioerr) {
    return state.rc == SQLITE_IOERR ? ioerr : state.rc;
}

int xClose(sqlite3_file* f) {
    return real(f)->pMethods ? real(f)->pMethods->xClose(real(f)) : SQLITE_OK;
}
int xRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) {
    if (fails(FaultVfs::Read))
        return failure(SQLITE_IOERR_READ);
    return real(f)->pMethods->xRead(real(f), buf, n, off);
}
int xWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
    if (fails(FaultVfs::Write))
        return failure(SQLITE_IOERR_WRITE);
    return real(f)->pMethods->xWrite(real(f), buf, n, off);
}
// Truncation counts as a Write, so it takes a number in the same sequence as xWrite.
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    if (fails(FaultVfs::Write))
        return failure(SQLITE_IOERR_TRUNCATE);
    return real(f)->pMethods->xTruncate(real(f), size);
}
int xSync(sqlite3_file*, int) {
    if (fails(FaultVfs::Sync))
        return failure(SQLITE_IOERR_FSYNC);
    // Counted, never done: these tests are about failures, not power loss,
    // and a real flush of every step would make them slow.
    return SQLITE_OK;
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return real(f)->pMethods->xFileSize(real(f), size);
}
int xLock(sqlite3_file* f, int level) {
    if (fails(FaultVfs::Lock))
        return failure(SQLITE_IOERR_LOCK);
    return real(f)->pMethods->xLock(real(f), level);
}
// Unlocking is neither counted nor failed; only taking a lock is.
int xUnlock(sqlite3_file* f, int level) {
    return real(f)->pMethods->xUnlock(real(f), level);
}
int xCheckReservedLock(sqlite3_file* f, int* out) {
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int xFileControl(sqlite3_file* f, int op, void* arg) {
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int xSectorSize(sqlite3_file* f) {
    return real(f)->pMethods->xSectorSize(real(f));
}
int xDeviceCharacteristics(sqlite3_file* f) {
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
int xShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void xShmBarrier(sqlite3_file* f) {
    real(f)->pMethods->xShmBarrier(real(f));
}
int xShmUnmap(sqlite3_file* f, int deleteFlag) {
    return real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
}
int xFetch(sqlite3_file* f, sqlite3_int64 off, int n, void** out) {
    // Memory-mapped reads would bypass xRead; refusing them keeps every read counted.
    (void)f, (void)off, (void)n;
    *out = nullptr;
    // SQLITE_OK with a null pointer tells SQLite that no mapping is available, and it falls back
    // to xRead.
    return SQLITE_OK;
}
int xUnfetch(sqlite3_file* f, sqlite3_int64 off, void* p) {
    return real(f)->pMethods->xUnfetch(real(f), off, p);
}

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* file = reinterpret_cast<File*>(f);
    // The wrapped file starts right behind our header, in room reserved through szOsFile.
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    // SQLite calls xClose after a failed open if the methods pointer is set. Ours is therefore
    // cleared first and set only when the wrapped layer set its own.
    file->base.pMethods = nullptr;
    const int rc = state.real->xOpen(state.real, name, file->real, flags, outFlags);
    if (file->real->pMethods)
        file->base.pMethods = &state.methods;
    return rc;
}

// Everything else goes straight to the engine's own layer.
int xDelete(sqlite3_vfs*, const char* name, int syncDir) {
    return state.real->xDelete(state.real, name, syncDir);
}
int xAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    return state.real->xAccess(state.real, name, flags, out);
}
int xFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return state.real->xFullPathname(state.real, name, n, out);
}
void* xDlOpen(sqlite3_vfs*, const char* name) {
    return state.real->xDlOpen(state.real, name);
}
void xDlError(sqlite3_vfs*, int n, char* out) {
    state.real->xDlError(state.real, n, out);
}
void (*xDlSym(sqlite3_vfs*, void* h, const char* sym))(void) {
    return state.real->xDlSym(state.real, h, sym);
}
void xDlClose(sqlite3_vfs*, void* h) {
    state.real->xDlClose(state.real, h);
}
int xRandomness(sqlite3_vfs*, int n, char* out) {
    return state.real->xRandomness(state.real, n, out);
}
int xSleep(sqlite3_vfs*, int us) {
    return state.real->xSleep(state.real, us);
}
int xCurrentTime(sqlite3_vfs*, double* out) {
    return state.real->xCurrentTime(state.real, out);
}
int xGetLastError(sqlite3_vfs*, int n, char* out) {
    return state.real->xGetLastError(state.real, n, out);
}
int xCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
    return state.real->xCurrentTimeInt64(state.real, out);
}

}  // namespace

FaultVfs::FaultVfs() {
    // Registers the built-in layers, so that the lookup of the default one finds something even
    // before a database has been opened.
    sqlite3_initialize();
    state.real = sqlite3_vfs_find(nullptr);
    sqlite3_vfs& v = state.vfs;
    v = sqlite3_vfs{};
    // Version 2 is the first with xCurrentTimeInt64; the system-call hooks of version 3 are not
    // offered.
    v.iVersion = 2;
    // SQLite allocates this many bytes per file, so it must cover our header plus whatever the
    // wrapped layer needs.
    v.szOsFile = int(sizeof(File)) + state.real->szOsFile;
    v.mxPathname = state.real->mxPathname;
    v.zName = "hvfault";
    v.xOpen = xOpen;
    v.xDelete = xDelete;
    v.xAccess = xAccess;
    v.xFullPathname = xFullPathname;
    v.xDlOpen = xDlOpen;
    v.xDlError = xDlError;
    v.xDlSym = xDlSym;
    v.xDlClose = xDlClose;
    v.xRandomness = xRandomness;
    v.xSleep = xSleep;
    v.xCurrentTime = xCurrentTime;
    v.xGetLastError = xGetLastError;
    v.xCurrentTimeInt64 = xCurrentTimeInt64;
    sqlite3_io_methods& m = state.methods;
    m = sqlite3_io_methods{};
    // SQLite looks at the shared-memory methods from version 2 and at xFetch and xUnfetch from
    // version 3.
    m.iVersion = 3;
    m.xClose = xClose;
    m.xRead = xRead;
    m.xWrite = xWrite;
    m.xTruncate = xTruncate;
    m.xSync = xSync;
    m.xFileSize = xFileSize;
    m.xLock = xLock;
    m.xUnlock = xUnlock;
    m.xCheckReservedLock = xCheckReservedLock;
    m.xFileControl = xFileControl;
    m.xSectorSize = xSectorSize;
    m.xDeviceCharacteristics = xDeviceCharacteristics;
    m.xShmMap = xShmMap;
    m.xShmLock = xShmLock;
    m.xShmBarrier = xShmBarrier;
    m.xShmUnmap = xShmUnmap;
    m.xFetch = xFetch;
    m.xUnfetch = xUnfetch;
    // The 1 makes this layer the default, so databases opened without naming a layer use it.
    sqlite3_vfs_register(&state.vfs, 1);
}

FaultVfs::~FaultVfs() {
    disarm();
    sqlite3_vfs_unregister(&state.vfs);
    // Registering an already known layer again only makes it the default once more.
    sqlite3_vfs_register(state.real, 1);
}

// Counting restarts at each call. An n beyond the operations that follow never fires, which lets a
// test measure a run with counted(); n = 0 counts nothing.
void FaultVfs::arm(int n, int rc, int ops) {
    state.target = n;
    state.rc = rc;
    state.ops = ops;
    state.count = 0;
    state.fired = false;
}

// Count and fired are left alone, so a test can disarm first and read the results afterwards.
void FaultVfs::disarm() {
    state.target = 0;
}

bool FaultVfs::fired() const {
    return state.fired;
}

int FaultVfs::counted() const {
    return state.count;
}

}  // namespace hv::test
