/*
 * Fills a call database and a knowledge base with generated help-desk calls. The fixed lists, the
 * users and the history table go in first, because the calls name those users and write to that
 * table. Calls then follow in batches: a generator seeded from the seed and the call's index
 * yields the values in memory, these become a row, and the number the insert returns ties the
 * history, mail, attachment and knowledge-base copy to it. Nearly every value comes from draws
 * taken in sequence, so adding, removing or moving a draw, or resizing a word table, changes the
 * data a given seed produces.
 */
#include "SampleData.h"

#include <QLocale>

#include "attachments/AttachmentRules.h"
#include "base/DateText.h"
#include "base/Error.h"
#include "calls/CallForm.h"
#include "calls/CallWrite.h"
#include "calls/KnowledgeBase.h"
#include "data/AttachmentTable.h"
#include "data/Schema.h"
#include "data/ServerRoles.h"
#include "history/HistoryRules.h"
#include "users/PasswordHash.h"

namespace hv {

namespace {

// splitmix64: small, fast, and the same sequence on every compiler.
class Rng {
public:
    // The seed is the whole state, so two generators with the same seed give the same sequence.
    explicit Rng(quint64 seed) : s_(seed) {}
    quint64 next() {
        // The state moves on by a fixed odd step and is otherwise untouched; the mixing below
        // works on the copy in z. The arithmetic is unsigned, so overflow wraps by definition and
        // is part of the algorithm.
        quint64 z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Gives 0 to n - 1 and uses one draw. n must be positive: zero would divide by zero, and a
    // negative n would turn into a huge unsigned divisor.
    int below(int n) { return int(next() % quint64(n)); }
    // Uses one draw whatever the outcome. chance(15) is true for the draws 0 to 14, so 0 is never
    // true and 100 always is.
    bool chance(int percent) { return below(100) < percent; }
    // The array's length is deduced, so a table can grow without a count to keep in step. The
    // result refers into the table itself and no copy is made.
    template <typename T, std::size_t N>
    const T& pick(const T (&items)[N]) {
        return items[below(int(N))];
    }

private:
    quint64 s_;
};

// One upper entry of a two-level list with its lower entries. children must not be empty, because
// makeCall draws an index below its size.
struct Group {
    const char* name;
    QList<const char*> children;
};

// Written to the two nature tables by fillGroups and drawn from again by makeCall, so the nature
// and sub-nature of a generated call match entries of this list.
const Group kNatures[] = {
    {"Hardware", {"Printer", "Laptop", "Desktop", "Monitor", "Peripherals", "Docking Station"}},
    {"Software",
     {"Office Suite", "Operating System", "Accounting Package", "Browser", "Antivirus"}},
    {"Network", {"Wireless", "VPN", "Cabling", "Internet Access", "Firewall"}},
    {"Accounts", {"Password Reset", "New Account", "Permissions", "Account Lockout"}},
    {"E-mail", {"Mailbox Full", "Delivery Failure", "Calendar", "Spam", "Distribution Lists"}},
    {"Telephony", {"Desk Phone", "Mobile Phone", "Voicemail", "Conference Bridge"}},
    {"Security", {"Virus Alert", "Phishing", "Badge Access", "Encryption"}},
    {"Requests", {"New Equipment", "Software Install", "Office Move", "Loan Equipment"}},
    {"Data", {"Backup", "Restore", "Shared Drive", "Database"}},
    {"Training", {"How-To Question", "Documentation", "Classroom Session"}},
};

// Order matters here: fillGroups marks the first group and the first child of each group as
// default, which makes "Head Office" the default place and "Floor 1" the default within it.
const Group kLocations[] = {
    {"Head Office", {"Floor 1", "Floor 2", "Floor 3", "Floor 4", "Reception", "Board Room"}},
    {"North Plant", {"Assembly", "Quality Lab", "Shipping", "Maintenance Shop"}},
    {"South Warehouse", {"Dispatch", "Inventory Office", "Loading Dock"}},
    {"Downtown Branch", {"Front Desk", "Back Office", "Manager's Office"}},
    {"Research Center", {"Lab A", "Lab B", "Library", "Clean Room", "Workshop"}},
    {"Data Center", {"Server Room", "Network Room", "Operations Desk"}},
    {"East Branch", {"Sales", "Customer Service", "Accounting"}},
    {"Remote Workers", {"Home Office", "Travelling"}},
};

const char* const kFirstNames[] = {
    "James",    "Mary",      "Robert",  "Patricia",  "John",     "Jennifer", "Michael", "Linda",
    "David",    "Elizabeth", "William", "Barbara",   "Richard",  "Susan",    "Joseph",  "Jessica",
    "Thomas",   "Sarah",     "Charles", "Karen",     "Daniel",   "Nancy",    "Matthew", "Lisa",
    "Anthony",  "Betty",     "Mark",    "Margaret",  "Paul",     "Sandra",   "Steven",  "Ashley",
    "Andrew",   "Dorothy",   "Kenneth", "Kimberly",  "Joshua",   "Emily",    "Kevin",   "Donna",
    "Brian",    "Michelle",  "George",  "Carol",     "Timothy",  "Amanda",   "Ronald",  "Melissa",
    "Jason",    "Deborah",   "Edward",  "Stephanie", "Jeffrey",  "Rebecca",  "Ryan",    "Sharon",
    "Jacob",    "Laura",     "Gary",    "Cynthia",   "Nicholas", "Kathleen", "Eric",    "Amy",
    "Jonathan", "Angela",    "Stephen", "Shirley",   "Larry",    "Anna",     "Justin",  "Brenda",
    "Scott",    "Pamela",    "Brandon", "Emma",      "Benjamin", "Nicole",   "Samuel",  "Helen",
};
// Some names hold letters outside ASCII, so this source must be compiled as UTF-8 and the entries
// read with fromUtf8; a Latin-1 conversion would garble them.
const char* const kLastNames[] = {
    "Smith",    "Johnson",   "Williams", "Brown",     "Jones",     "Garcia",   "Miller",
    "Davis",    "Rodriguez", "Martinez", "Hernandez", "Lopez",     "Gonzalez", "Wilson",
    "Anderson", "Thomas",    "Taylor",   "Moore",     "Jackson",   "Martin",   "Lee",
    "Perez",    "Thompson",  "White",    "Harris",    "Sanchez",   "Clark",    "Ramirez",
    "Lewis",    "Robinson",  "Walker",   "Young",     "Allen",     "King",     "Wright",
    "Scott",    "Torres",    "Nguyen",   "Hill",      "Flores",    "Green",    "Adams",
    "Nelson",   "Baker",     "Hall",     "Rivera",    "Campbell",  "Mitchell", "Carter",
    "Roberts",  "Müller",    "Schäfer",  "Øster",     "Lindqvist", "Novak",    "Kowalski",
};
constexpr int kFirstCount = int(std::size(kFirstNames));
constexpr int kLastCount = int(std::size(kLastNames));
// Callers are drawn from the indexes 0 to 2999. callerName gives different names up to 80 * 56 =
// 4480, so the pool can grow to that size before two indexes share a name.
constexpr int kCallerPool = 3000;
// Shared by addUsers, which creates the users, and makeCall, which draws the people who open,
// close and take over calls, so the names on a call belong to users that addUsers provides.
constexpr int kUserCount = 36;

// Put in place of %1. The sentences supply "the" themselves, and the symptoms have singular verbs,
// so an entry needs to be a singular noun without an article.
const char* const kThings[] = {
    "printer",
    "laptop",
    "desktop computer",
    "VPN client",
    "e-mail client",
    "shared drive",
    "scanner",
    "docking station",
    "second monitor",
    "keyboard",
    "desk phone",
    "accounting package",
    "web browser",
    "calendar",
    "nightly backup",
    "badge reader",
    "wireless connection",
    "spreadsheet",
    "payroll system",
    "file server",
    "label printer",
    "mobile phone",
    "projector",
    "time clock",
    "mouse",
};
const char* const kSymptoms[] = {
    "will not start",
    "keeps freezing",
    "shows an error message",
    "is very slow",
    "cannot connect to the network",
    "prints blank pages",
    "asks for the password again and again",
    "does not synchronize",
    "crashes when an attachment is opened",
    "lost all of its settings",
    "makes a grinding noise",
    "shows the wrong date and time",
    "refuses the user's login",
    "disconnects every few minutes",
};
// The first sentence of a problem text, and the one table whose patterns use %2, the symptom.
const char* const kOpenings[] = {
    "User reports that the %1 %2.",
    "Since this morning the %1 %2.",
    "Caller says the %1 %2 after the latest update.",
    "The %1 %2 whenever the user tries to work.",
    "Again the %1 %2; this happened last week as well.",
};
const char* const kDetails[] = {
    "Error code %3 is shown on the screen.",
    "Restarting the computer did not help.",
    "It worked fine yesterday.",
    "Several colleagues in the same office have the same problem.",
    "The user needs it urgently for a meeting this afternoon.",
    "No recent changes were made according to the caller.",
    "The problem happens only in the afternoon.",
    "A screenshot was sent by e-mail.",
    "The caller already tried unplugging the cable and plugging it back in.",
    "The event log shows warnings from the driver at the same time.",
    "Nothing unusual is visible in the monitoring console.",
    "The user is working from a temporary desk.",
};
const char* const kFixes[] = {
    "Restarted the %1 and cleared the cache.",
    "Reinstalled the driver and tested with a sample document.",
    "Reset the user's password and unlocked the account.",
    "Replaced the faulty cable with a new one from stock.",
    "Updated the %1 to the latest version.",
    "Cleared the queue on the server and restarted the service.",
    "Reconfigured the network settings and renewed the address lease.",
    "Removed the damaged profile and created a new one.",
    "The vendor sent a patch; applied it and confirmed with the user.",
    "Walked the user through the settings over the phone.",
    "Freed disk space by archiving old files.",
    "Replaced the unit with a spare and sent the old one for repair.",
    "Checked the permissions on the folder and added the user to the group.",
};
const char* const kRemarks[] = {
    "Called the user back to confirm.",
    "User was satisfied with the fix.",
    "Left a voicemail asking for a good time to call back.",
    "Waiting for a replacement part.",
    "Checked again the next day; still working.",
    "Documented the steps in the team notes.",
    "Reviewed by the team lead.",
    "Same issue as a call from last month.",
    "The user will try again tomorrow and call if it happens again.",
};
const char* const kEscalationNotes[] = {
    "Please take over, this needs someone on site.",
    "Needs administrator rights on the server.",
    "Vendor contact required; contract number is in the file.",
    "Urgent: the whole department is affected.",
    "Second occurrence this week, please look at the root cause.",
};

// The number for %3 is drawn even when the pattern has no %3, so one call costs one draw whichever
// sentence was picked. It is padded to four hex digits: a draw of 255 reads 0x00ff.
QString fill(const char* pattern, const QString& thing, const QString& symptom, Rng& rng) {
    return QString::fromUtf8(pattern)
        .replace(QLatin1String("%1"), thing)
        .replace(QLatin1String("%2"), symptom)
        .replace(QLatin1String("%3"),
                 QStringLiteral("0x%1").arg(rng.below(0x10000), 4, 16, QLatin1Char('0')));
}

// Counts spaces and adds one, which is right only while words are parted by single spaces, as
// paragraph joins them. Empty text counts as zero words.
int wordCount(const QString& s) {
    return int(s.count(u' ')) + (s.isEmpty() ? 0 : 1);
}

// Tens to hundreds of words: mostly short, some long.
int targetWords(Rng& rng) {
    // One draw picks the band and a second the length within it: 60 in 100 texts aim for 10 to 49
    // words, 30 for 50 to 149, and 10 for 150 to 399.
    const int r = rng.below(100);
    if (r < 60)
        return 10 + rng.below(40);
    if (r < 90)
        return 50 + rng.below(100);
    return 150 + rng.below(250);
}

// Extends the given text sentence by sentence up to a drawn length. A text that is already long
// enough comes back unchanged, and an empty one gets at least one sentence because the smallest
// target is 10 words.
template <std::size_t N>
QString paragraph(QString text, const char* const (&sentences)[N], const QString& thing,
                  const QString& symptom, Rng& rng) {
    const int target = targetWords(rng);
    // Whole sentences are added, so the result may pass the target: with a target of 12, a text of
    // 9 words gains a sentence of 6 and ends at 15. The loop ends because each sentence in the
    // tables adds words.
    while (wordCount(text) < target) {
        if (!text.isEmpty())
            text += u' ';
        text += fill(rng.pick(sentences), thing, symptom, rng);
    }
    return text;
}

// Adding index / 80 shifts the last name on every pass through the first names. Index 0 is James
// Smith, and index 80 is James again but with last name (1 + 80) % 56 = 25, Sanchez. Without the
// shift the pairs would repeat after 560 callers.
QString callerName(int index) {
    return QString::fromUtf8(kFirstNames[index % kFirstCount]) + u' ' +
           QString::fromUtf8(kLastNames[(index / kFirstCount + index) % kLastCount]);
}

// Users are drawn from the end of the name tables so they rarely share a
// caller's name.
QString userFullName(int index) {
    // The step 7 shares no factor with the 80 first names, so the 36 users have different first
    // names. Index 0 gives Helen Kowalski; index 1 gives entries 72 and 52, Scott Øster.
    return QString::fromUtf8(kFirstNames[kFirstCount - 1 - (index * 7) % kFirstCount]) + u' ' +
           QString::fromUtf8(kLastNames[kLastCount - 1 - (index * 3) % kLastCount]);
}

// First initial plus last name in capitals, then the index plus one: index 0 gives HKOWALSKI1. The
// number is added after the cut to 20 characters, so shortening cannot remove what keeps names
// unique. The name depends on the index alone, which lets addUsers recognize its users on a later
// run.
QString userName(int index) {
    const QString full = userFullName(index);
    return (full.left(1) + full.section(u' ', 1)).toUpper().left(20) + QString::number(index + 1);
}

bool tableIsEmpty(const Database& db, const char* table) {
    return db.isEmpty(QString::fromLatin1(table));
}

// Writes a two-level list, parents with their children, into two linked tables. flags says whether
// the tables have a Default column to fill.
void fillGroups(Database& db, const Group* groups, std::size_t count, const char* parentTable,
                const char* parentColumn, const char* childTable, const char* childColumn,
                const char* linkColumn, bool flags) {
    // Only the parent table is checked. A single row there leaves both tables as they are, so a
    // list already in use is not mixed with sample entries.
    if (!tableIsEmpty(db, parentTable))
        return;
    for (std::size_t i = 0; i < count; ++i) {
        Record parent{{QString::fromLatin1(parentColumn), QString::fromUtf8(groups[i].name)}};
        if (flags)
            parent.set(QStringLiteral("Default"), i == 0);
        // The parent goes in first because its new key is what the children store in linkColumn.
        const qint64 key = db.insert(QString::fromLatin1(parentTable), parent);
        for (int j = 0; j < groups[i].children.size(); ++j) {
            Record child{
                {QString::fromLatin1(childColumn), QString::fromUtf8(groups[i].children[j])},
                {QString::fromLatin1(linkColumn), key}};
            // j restarts for every parent, so each parent has a default child of its own.
            if (flags)
                child.set(QStringLiteral("Default"), j == 0);
            db.insert(QString::fromLatin1(childTable), child);
        }
    }
}

// Returns how many users were added, not how many exist; a second run on the same file adds none
// and returns 0.
int addUsers(Database& db) {
    const QString users = QString::fromLatin1(table::Users);
    // One hash for all: each costs 600,000 iterations, and the stored form
    // checks the same for every row (the salt travels with it).
    const QString stored = HashPassword(samplePassword());
    int added = 0;
    bool makeRoles = roles::checksLogins(db);
    for (int i = 0; i < kUserCount; ++i) {
        const QString name = userName(i);
        // A user who is already there keeps the stored password and the other columns, and no role
        // is set for them.
        if (db.count(users, {QStringLiteral("UserName = ?"), {name}}) > 0)
            continue;
        db.insert(users, {{QStringLiteral("UserName"), name},
                          {QStringLiteral("Password"), stored},
                          {QStringLiteral("EMailAddress"),
                           name.toLower() + QStringLiteral("@example.com")},
                          {QStringLiteral("Full Name"), userFullName(i)}});
        // On a server a user logs in as a role of their own: made with the
        // same password where the server is set up for the desk's roles and
        // the connecting role may make them; else the users are there
        // without one, for the administrator to give them a password.
        if (makeRoles) {
            try {
                roles::setStaffPassword(db, name, samplePassword());
            } catch (const Error&) {
                // One refusal is taken to hold for the remaining users, so no further role is
                // tried. The loop goes on, and the user's row is still inserted and counted.
                makeRoles = false;
            }
        }
        ++added;
    }
    return added;
}

// One generated call, complete in memory before anything is written. The escalation fields have
// meaning only when escalated is true, and log is empty for about nine calls in ten.
struct OneCall {
    CallForm form;
    QDateTime received;
    bool escalated = false;
    QString escalatedTo, escalationType, note;
    QDateTime escalatedAt;
    std::optional<NewAttachment> log;  // a log file the caller sent
};

// The calls run over ten years in call-number order, the receipt time of day
// and everything else drawn from the call's own stream, so one call's values do
// not depend on how many came before.
OneCall makeCall(quint64 seed, qint64 index, qint64 total) {
    // The form holds dates and times as text. The C locale keeps that text independent of the
    // machine's settings, and callRow hands the same locale to callRecord.
    static const QLocale c = QLocale::c();
    Rng rng(seed * 0x100000001B3ull + quint64(index) * 0x9E3779B97F4A7C15ull);
    rng.next();
    OneCall call;
    CallForm& f = call.form;
    const QDate first(2016, 1, 1);
    const qint64 days = first.daysTo(QDate(2026, 1, 1));
    // Spreads the calls evenly from the first day to the last. There are 3653 days, so index 0
    // falls on 2016-01-01 and index total - 1 on day 3652, 2025-12-31; of 100000 calls, number
    // 50000 lands on day 1826. Multiplying before dividing keeps the fraction, and a total of 1
    // would otherwise divide by zero.
    const QDate day = first.addDays(total > 1 ? index * (days - 1) / (total - 1) : 0);
    // Between 07:00 and 17:59. As the time is drawn, calls of the same day are not sorted by time;
    // only the days rise with the index.
    call.received = QDateTime(day, QTime(7 + rng.below(11), rng.below(60)));
    f.openDate = formatDateTime(call.received, DateFormat::Date, c);
    f.openTime = formatDateTime(call.received, DateFormat::Time, c);
    f.openedBy = userFullName(rng.below(kUserCount));
    f.caller = callerName(rng.below(kCallerPool));

    const Group& nature = rng.pick(kNatures);
    f.nature = QString::fromUtf8(nature.name);
    f.subNature = QString::fromUtf8(nature.children[rng.below(int(nature.children.size()))]);
    const Group& place = rng.pick(kLocations);
    f.primary = QString::fromUtf8(place.name);
    f.secondary = QString::fromUtf8(place.children[rng.below(int(place.children.size()))]);
    // The second draw happens only when the first fails, so about 15 in 100 calls are high and the
    // other 85 split evenly, 42.5 each, into medium and low.
    f.priority = rng.chance(15)   ? priority::High
                 : rng.chance(50) ? priority::Medium
                                  : priority::Low;

    // Drawn once and passed to every text of the call and to its log, so they all describe the
    // same trouble.
    const QString thing = QString::fromUtf8(rng.pick(kThings));
    const QString symptom = QString::fromUtf8(rng.pick(kSymptoms));
    f.problem =
        paragraph(fill(rng.pick(kOpenings), thing, symptom, rng), kDetails, thing, symptom, rng);
    f.closed = rng.below(3) != 0;  // about a third stay open
    // A closed call gets a solution without a draw, since || stops at the first true operand; an
    // open one has a partial solution in 30 of 100 cases.
    if (f.closed || rng.chance(30))
        f.solution = paragraph(QString(), kFixes, thing, symptom, rng);
    if (rng.chance(50))
        f.comments = paragraph(QString(), kRemarks, thing, symptom, rng);
    if (f.closed) {
        f.closedBy = userFullName(rng.below(kUserCount));
        // From 10 minutes to just over 30 days after receipt, in whole minutes. The time spent
        // below is drawn separately and is not the span between receipt and closing.
        const QDateTime closedAt =
            call.received.addSecs(600 + qint64(rng.below(30 * 24 * 60)) * 60);
        f.closedDate = formatDateTime(closedAt, DateFormat::Date, c) + u' ' +
                       formatDateTime(closedAt, DateFormat::Time, c);
        f.days = QString::number(rng.chance(10) ? rng.below(5) : 0);
        f.hours = QString::number(rng.below(8));
        f.minutes = QString::number(rng.below(60));
    }
    if (rng.chance(10)) {
        f.followUp = true;
        f.followUpBy = userFullName(rng.below(kUserCount));
        f.followUpDate =
            formatDateTime(call.received.addDays(1 + rng.below(14)), DateFormat::Date, c);
    }
    if (rng.chance(8)) {
        call.escalated = true;
        call.escalatedTo = userFullName(rng.below(kUserCount));
        call.escalationType = rng.chance(50) ? QStringLiteral("Internet Mail")
                                             : QStringLiteral("Internal Escalation");
        call.note = QString::fromUtf8(rng.pick(kEscalationNotes));
        // From 5 minutes to just under 4 hours and 5 minutes after receipt.
        call.escalatedAt = call.received.addSecs(300 + rng.below(4 * 3600));
    }
    // Drawn last, so the values above are those of files made before.
    if (rng.chance(10)) {
        QByteArray text;
        const int lines = 5 + rng.below(40);
        // The lines are a minute apart and end one minute before the call came in: with 5 lines
        // they run from 5 minutes before receipt to 1 minute before.
        for (int i = 0; i < lines; ++i)
            text += formatDateTime(call.received.addSecs(-60 * (lines - i)), DateFormat::Time, c)
                        .toUtf8() +
                    ' ' + thing.toUtf8() + ": " + symptom.toUtf8() + '\n';
        // replace changes the string in place, so it works on a copy of the const thing: "docking
        // station" gives docking-station-log.txt.
        const QString name = QString(thing).replace(u' ', u'-') + QStringLiteral("-log.txt");
        call.log =
            NewAttachment{name, QStringLiteral("text/plain"), text, f.openedBy, call.received};
    }
    return call;
}

// The call row as a new call's save writes it, plus the escalation columns
// and note that the escalation writes.
Record callRow(const OneCall& call) {
    static const QLocale c = QLocale::c();
    Record row = callRecord(call.form, CallWrite::NewCall, call.received, c);
    // The escalation columns are set only here, so the row of any other call leaves this function
    // as callRecord built it.
    if (call.escalated) {
        row.set(QStringLiteral("EscalationTo"), call.escalatedTo);
        row.set(QStringLiteral("EscalationBy"), call.form.openedBy);
        row.set(QStringLiteral("EscalationType"), call.escalationType);
        row.set(QStringLiteral("EscalationDate"),
                formatDateTime(call.escalatedAt, DateFormat::Date, c));
        row.set(QStringLiteral("EscalationTime"),
                formatDateTime(call.escalatedAt, DateFormat::Time, c));
        row.set(QStringLiteral("EscalationNote"), call.note);
    }
    return row;
}

// The history such a call would have: opened, escalated (with the
// escalation's values), closed, each step by its user at its time, so the table grows at size as it
// would in use.
void addHistory(Database& calls, qint64 number, const OneCall& call, const Record& row) {
    // Fills in the call number and the action's word, so the steps below give only time, person,
    // action and changes. The steps are appended in the order they are called.
    const auto step = [&](const QDateTime& when, const QString& who, HistoryAction action,
                          QList<HistoryChange> changes) {
        appendHistory(calls, {0, number, when, who, historyActionWord(action), std::move(changes)});
    };
    step(call.received, call.form.openedBy, HistoryAction::Opened, {});
    if (call.escalated) {
        // The new values are read back from the row, not from the call, so the history shows what
        // the table holds. The old value is a null QVariant.
        QList<HistoryChange> changes;
        for (const char* column : {"EscalationTo", "EscalationBy", "EscalationType",
                                   "EscalationDate", "EscalationTime", "EscalationNote"})
            changes << HistoryChange{QString::fromLatin1(column), QVariant(),
                                     row.value(QString::fromLatin1(column))};
        step(call.escalatedAt, call.form.openedBy, HistoryAction::Escalated, changes);
    }
    if (call.form.closed) {
        // The completed stamp lies in two columns, the day in one and the time of day in the
        // other, so the step's time is put together from the date of the first and the time of the
        // second.
        const QDateTime date = row.value(QStringLiteral("CompletedDate")).toDateTime();
        const QTime time = row.value(QStringLiteral("CompletedTime")).toDateTime().time();
        // What the close changed, as a save records it: the flag and who,
        // and the solution, the time spent and the completed stamp, which
        // held the opening's values (an open call's stamp is its opening).
        QList<HistoryChange> changes{
            {QStringLiteral("Resolved"), false, true},
            {QStringLiteral("CompletedBy"), QString(), call.form.closedBy}};
        const std::pair<const char*, QVariant> opening[] = {
            {"Solution", QString()},
            {"Days", 0},
            {"Hours", 0},
            {"Minutes", 0},
            {"CompletedDate", QDateTime(call.received.date(), QTime(0, 0))},
            {"CompletedTime", QDateTime(Database::zeroDate(), call.received.time())}};
        // Only columns whose stored value differs from the opening one are listed, so a Days value
        // still at 0 adds no change. Resolved and CompletedBy above are recorded without a
        // comparison.
        for (const auto& [column, before] : opening) {
            const QVariant after = row.value(QString::fromLatin1(column));
            if (after != before)
                changes << HistoryChange{QString::fromLatin1(column), before, after};
        }
        step(QDateTime(date.date(), time), call.form.closedBy, HistoryAction::Closed, changes);
    }
}

}  // namespace

SampleCounts fillSampleData(Database& calls, Database& kb, const SampleOptions& options,
                            const SampleProgress& progress) {
    static const QLocale c = QLocale::c();
    SampleCounts counts;
    // Lists, users and the history table share one transaction, finished before the first call is
    // made.
    calls.transaction([&] {
        fillGroups(calls, kNatures, std::size(kNatures), table::NatureLevel1, "Nature",
                   table::NatureLevel2, "Nature2", "RecordID", false);
        fillGroups(calls, kLocations, std::size(kLocations), table::TopLevel, "Name",
                   table::MiddleLevel, "Name", "P-Num", true);
        counts.users = addUsers(calls);
        ensureCallHistoryTable(calls);
    });
    // Both files need the table before the loop, because the log of a closed call is written to
    // the first and then copied to the second.
    ensureAttachmentTable(calls);
    ensureAttachmentTable(kb);
    // The text indexes are built once at the end: kept up row by row, each
    // insert would write and merge index segments of its own.
    calls.dropTextIndexes();
    kb.dropTextIndexes();
    const QString mail = QString::fromLatin1(table::Mail);
    // A batch size of zero or less would keep start from moving forward, and the loop would not
    // end.
    const int batch = std::max(1, options.batchSize);
    for (qint64 start = 0; start < options.calls; start += batch) {
        // Cuts the last batch short: 2500 calls in batches of 1000 end at 1000, 2000 and 2500.
        const qint64 end = std::min(options.calls, start + batch);
        calls.transaction([&] {
            // Nested so that both files cover the same range of calls per batch; the knowledge
            // base's transaction ends first.
            kb.transaction([&] {
                for (qint64 i = start; i < end; ++i) {
                    // Indexes start at 0 on every run, whatever the file already holds. A second
                    // run with the same seed and total therefore makes the same calls again,
                    // stored under new numbers.
                    const OneCall call = makeCall(options.seed, i, options.calls);
                    const Record row = callRow(call);
                    // Must come before the steps below, which all store or look up this number.
                    const qint64 number = calls.insert(kCallTable, row);
                    addHistory(calls, number, call, row);
                    if (call.escalated) {
                        // An escalation also leaves a mail for the person who takes over, marked
                        // as new for as long as the call is open.
                        calls.insert(mail, {{QStringLiteral("RecordID"), number},
                                            {QStringLiteral("FromName"), call.form.openedBy},
                                            {QStringLiteral("ToName"), call.escalatedTo},
                                            {QStringLiteral("SentDate"), call.escalatedAt},
                                            {QStringLiteral("EscalationNotes"), call.note},
                                            {QStringLiteral("NewMail"), !call.form.closed}});
                        ++counts.escalated;
                        ++counts.mail;
                    }
                    if (call.log) {
                        writeAttachmentChanges(calls, number, {{*call.log}, {}},
                                               attachments::kMaxLimitMegabytes);
                        ++counts.attachments;
                    }
                    if (call.form.closed) {
                        saveKnowledgeBase(kb, call.form, number, call.received, c);
                        // Copies from the call database, so the log has to be written there first,
                        // as it is above.
                        copyAttachmentsToKnowledgeBase(calls, kb, number);
                        ++counts.knowledgeBase;
                    } else {
                        // Every call counts either here or in knowledgeBase, so the two add up to
                        // the calls written.
                        ++counts.open;
                    }
                }
            });
        });
        // Set after both transactions have returned, so the count and the progress report cover
        // finished batches only.
        counts.calls = end;
        // The callback is optional, and calling an empty std::function would throw.
        if (progress)
            progress(end, options.calls);
    }
    // Needed even when no calls were asked for, because the text indexes were dropped before the
    // loop in either case.
    calls.addSpeedIndexes();
    kb.addSpeedIndexes();
    return counts;
}

}  // namespace hv
