#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

#include "data/Record.h"

namespace hv {

class AppContext;

// The wizard page's bar and phase label while old data is converted.
struct ConversionProgress {
    std::function<void(const QString& phase, int maximum)> phase;  // value back to 0
    std::function<void()> step;                                    // value + 1
    void begin(const QString& text, int maximum) const {
        if (phase)
            phase(text, maximum);
    }
    void advance() const {
        if (step)
            step();
    }
};

struct SecondaryLocation {
    QString division;  // as first met
    QString branch;    // as first met
    int primaryNumber = 0;
    int number = 0;
};

// The location lists found in the old calls: first form met, order of first
// appearance, numbered from 0. Texts are the same when equal after trimming
// and ignoring letter case. Blank texts form no entry.
struct LocationLists {
    QStringList primaries;  // number = index
    QList<SecondaryLocation> secondaries;
};
struct DivisionBranch {
    QVariant division;
    QVariant branch;
};
// Hash lookups, so the time grows with the number of calls, not its square.
LocationLists buildLocationLists(const QList<DivisionBranch>& calls);

// The new row of an old call (into `Helvara`) or knowledge-base entry
// (into `KnowledgeBase`).
Record convertedCall(const Record& old, bool knowledgeBase);

enum class ConversionResult { Done, Cancelled, Failed };

// Converts an old call database into a new one at newPath: creates it, copies
// the calls (Helvara8Export), the locations and the natures of the old
// nature-of-call database. Cancelled when the user kept an existing file;
// Failed when a step failed (reported under "SetWiz10.btnNext_Click") or the
// export stopped before the last call (reported by the export, after which
// the lists are still written).
ConversionResult convertCallData(AppContext& ctx, const QString& oldCalls,
                                 const QString& oldNatures, const QString& newPath,
                                 const ConversionProgress& progress);

// Copies the old calls into the new call database's `Helvara`, ending at the
// first call that cannot be written (reported with the number of calls
// converted and left behind; earlier calls stay). Answers the number of calls
// copied.
int helvara8Export(AppContext& ctx, const QList<Record>& oldCalls, const QString& newPath,
                   const ConversionProgress& progress);

// Copies the old knowledge base into the new one (which must exist), leaving
// out a row that cannot be written (reported once, with the count). Failed,
// and reported, when the old file cannot be read or the new one written.
ConversionResult convertKnowledgeBase(AppContext& ctx, const QString& oldKnowledgeBase,
                                      const QString& newPath, const ConversionProgress& progress);

}  // namespace hv
