// Selection formulas from report files and the custom-report criteria.
#include "FuzzText.h"
#include "app/Error.h"
#include "reports/Formula.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace hv::reports;
    try {
        const Formula f = Formula::parse(fuzzText(data, size));
        FormulaRecord record;
        record.set(QStringLiteral("Helvara"), QStringLiteral("RecordID"), 42);
        record.set(QStringLiteral("Helvara"), QStringLiteral("Caller"), QStringLiteral("Ann"));
        record.set(QStringLiteral("Helvara"), QStringLiteral("Closed"), true);
        record.set(QStringLiteral("Helvara"), QStringLiteral("OpenDate"),
                   QDateTime(QDate(2026, 12, 16), QTime(9, 15)));
        record.set(QStringLiteral("Helvara"), QStringLiteral("Notes"), QVariant());
        FormulaContext context;
        context.clock.now = [] { return QDateTime(QDate(2026, 12, 16), QTime(14, 30)); };
        f.selects(record, context);
    } catch (const hv::Error&) {
        // Refused with its number: what a bad formula should get.
    }
    return 0;
}
