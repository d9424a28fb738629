// Selection formulas from report files and the custom-report criteria.
#include "FuzzText.h"
#include "base/Error.h"
#include "reports/Formula.h"

namespace {

// One record and context for every run: the formula only reads them.
const hv::reports::FormulaRecord& record() {
    static const hv::reports::FormulaRecord r = [] {
        hv::reports::FormulaRecord r;
        r.set(QStringLiteral("Helvara"), QStringLiteral("RecordID"), 42);
        r.set(QStringLiteral("Helvara"), QStringLiteral("Caller"), QStringLiteral("Ann"));
        r.set(QStringLiteral("Helvara"), QStringLiteral("Closed"), true);
        r.set(QStringLiteral("Helvara"), QStringLiteral("OpenDate"),
              QDateTime(QDate(2026, 12, 16), QTime(9, 15)));
        r.set(QStringLiteral("Helvara"), QStringLiteral("Notes"), QVariant());
        return r;
    }();
    return r;
}

const hv::reports::FormulaContext& context() {
    static const hv::reports::FormulaContext c = [] {
        hv::reports::FormulaContext c;
        c.clock.now = [] { return QDateTime(QDate(2026, 12, 16), QTime(14, 30)); };
        return c;
    }();
    return c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace hv::reports;
    try {
        Formula::parse(fuzzText(data, size)).selects(record(), context());
    } catch (const hv::Error&) {
        // Refused with its number: what a bad formula should get.
    }
    return 0;
}
