// The contact editor's masked date fields: the digits typed into "__/__/____".
#include "FuzzText.h"
#include "base/ScriptedWindowSystem.h"
#include "contacts/ContactRules.h"

// The round trip is checked only when the verifier accepts the digits and they also convert to a
// valid date; for other input the calls just have to return without crashing.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString digits = fuzzText(data, size);
    hv::ScriptedWindowSystem ws;
    const bool valid = hv::mfDateVerify(ws, digits);
    hv::checkDateDigits(digits);
    const QDate date = hv::dateFromDigits(digits);
    hv::dateTextFromDigits(digits);
    if (valid && date.isValid() && hv::dateFromDigits(hv::digitsFromDate(date)) != date)
        __builtin_trap();
    return 0;
}
