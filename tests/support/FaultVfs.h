#pragma once

namespace hv::test {

// A file-system layer under the engine that wraps the default one and fails
// one chosen operation. While it lives it is the engine's default, so every
// database opened meanwhile (also through Qt SQL, which uses the same engine
// library) goes through it.
class FaultVfs {
public:
    enum Op { Read = 1, Write = 2, Sync = 4, Lock = 8, Any = 15 };

    FaultVfs();
    ~FaultVfs();
    FaultVfs(const FaultVfs&) = delete;
    FaultVfs& operator=(const FaultVfs&) = delete;

    // From now on, the n-th operation of the kinds in `ops` fails with the
    // engine result code `rc` (SQLITE_IOERR_..., SQLITE_FULL); operations
    // after it succeed again.
    void arm(int n, int rc, int ops = Any);
    void disarm();
    bool fired() const;
    int counted() const;  // operations of those kinds since arm()
};

}  // namespace hv::test
