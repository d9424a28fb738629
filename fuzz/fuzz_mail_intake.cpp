// Mail from the help desk's mailbox: raw message bytes to the new call's form,
// through the new-call checks and the row they would write.
#include "FuzzText.h"
#include "base/Error.h"
#include "calls/CallChecks.h"
#include "calls/CallWrite.h"
#include "mail/IntakeMessage.h"
#include "mail/MailIntake.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray raw(reinterpret_cast<const char*>(data), qsizetype(size));
    hv::mail::IntakeMessage m;
    try {
        m = hv::mail::parseIntakeMessage(raw);
    } catch (const hv::Error& e) {
        if (e.number() != hv::mail::kUnreadableMessage)
            __builtin_trap();
        return 0;
    }
    if (m.messageId.isEmpty() || hv::mail::intakeKey(m.messageId).size() > 255)
        __builtin_trap();
    hv::mail::calledNumberInSubject(m.subject);
    const QDateTime now(QDate(2026, 12, 16), QTime(14, 30));
    const hv::mail::IntakeDefaults defaults{"Ann Archer",  "Software", "Editor",
                                            "Head Office", "Floor 1",  10};
    hv::CallForm form = hv::mail::newCallForm(m, defaults, now);
    // Whatever the message says, the new call passes the screen's checks and
    // its row can be written.
    if (hv::checkScreenData(form, QStringLiteral("1")))
        __builtin_trap();
    hv::callRecord(form, hv::CallWrite::NewCall, now);
    return 0;
}
