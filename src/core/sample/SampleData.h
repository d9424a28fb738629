#pragma once

#include <QString>
#include <functional>

#include "data/Database.h"

namespace hv {

// Sample data for trying and measuring the program at size: a fixed seed gives
// the same rows on every machine (own generator, no library distributions).
struct SampleOptions {
    qint64 calls = 100000;
    quint64 seed = 1;
    int batchSize = 1000;  // rows per write transaction
};

// Called after each batch with the calls written so far and the total.
using SampleProgress = std::function<void(qint64 done, qint64 total)>;

struct SampleCounts {
    qint64 calls = 0, open = 0, knowledgeBase = 0, escalated = 0, mail = 0, users = 0,
           attachments = 0;
};

// Fills the lists, the users and N calls into an open call database, and a
// knowledge-base copy of every closed call into the knowledge base, through the
// same row builders as the call screens (callRecord, knowledgeBaseRecord),
// with the history each call would have (opened, escalated, closed); about one
// call in ten gets a small log file, kept in both files when closed.
// Lists and users are added only to empty tables / missing names, so an
// existing file gets more calls and no duplicate list entries.
// The trigram text indexes are left out while the calls go in and built at
// the end (after the last progress call).
// Every user gets the password "SAMPLE"; it is hashed once and that stored form
// reused, because each hash costs 600,000 iterations.
SampleCounts fillSampleData(Database& calls, Database& kb, const SampleOptions& options,
                            const SampleProgress& progress = {});

// The password of every sample user.
inline QString samplePassword() {
    return QStringLiteral("SAMPLE");
}

}  // namespace hv
