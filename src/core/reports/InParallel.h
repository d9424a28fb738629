#pragma once

#include <QtGlobal>
#include <cstddef>
#include <exception>
#include <functional>
#include <thread>
#include <vector>

namespace hv::reports {

// Runs part(k) for k = 0 .. parts - 1, each on a thread of its own but the
// first, which runs on the calling one (as does a part whose thread could not
// be made); once all ended, rethrows the failure of the first part that
// failed.
inline void inParallel(size_t parts, const std::function<void(size_t)>& part) {
    std::vector<std::exception_ptr> failures(parts);
    auto run = [&](size_t k) {
        try {
            part(k);
        } catch (...) {
            failures[k] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(parts);
    std::vector<size_t> here{0};
    for (size_t k = 1; k < parts; ++k) {
        try {
            threads.emplace_back(run, k);
        } catch (...) {
            here.push_back(k);
        }
    }
    for (size_t k : here)
        run(k);
    for (std::thread& t : threads)
        t.join();
    for (const std::exception_ptr& f : failures)
        if (f)
            std::rethrow_exception(f);
}

// The threads a report shares work on so many calls or rows among: a
// million take seconds on one.
inline size_t reportThreads(qint64 items) {
    if (items < 20000)
        return 1;
    const unsigned cores = std::thread::hardware_concurrency();
    return cores < 1 ? 1 : (cores > 8 ? 8 : cores);
}

}  // namespace hv::reports
