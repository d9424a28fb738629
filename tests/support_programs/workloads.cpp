// Writers for the crash and soak tests: each runs one of the program's write
// paths over and over and prints a line for a write only once the engine has
// confirmed it, so a parent that kills the process knows what must be there.
//
//   dbpeer work <kind> <calls> <kb> <tag>      until killed; kinds: newcall,
//                                              update, list, mail, compact,
//                                              repair, create (<calls> is then
//                                              a folder), contact (<calls> is
//                                              then the contact database)
//   dbpeer soak <calls> <kb> <tag> <ms> <seed> a mixed workload for ms; prints
//                                              "error <n> <text>" for a failure
//                                              and "longest <ms>" at its end
#include "workloads.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>
#include <iostream>

#include "SampleCall.h"
#include "app/AppContext.h"
#include "app/DatabaseJobs.h"
#include "base/ScriptedWindowSystem.h"
#include "base/SettingsStore.h"
#include "calls/CallWrite.h"
#include "calls/KnowledgeBase.h"
#include "contacts/ContactDatabase.h"
#include "contacts/ContactEditor.h"
#include "data/Database.h"
#include "data/DatabaseFiles.h"
#include "lists/ListRules.h"
#include "mail/Escalation.h"
#include "mail/Mailbox.h"

namespace hv::peer {

namespace {

void confirm(const QString& line) {
    std::cout << line.toStdString() << std::endl;
}

// The first call of the file, made when there is none.
qint64 firstCall(Database& calls, const QString& tag) {
    if (auto row = calls.findFirst({QString::fromLatin1(table::Helvara)}))
        return row->value(QStringLiteral("RecordID")).toLongLong();
    return saveHelvaraRecord(calls, test::closedSampleCall(tag, QStringLiteral("Cleared")),
                             QDateTime::currentDateTime());
}

// A new call and its knowledge-base copy (two files, so two commits).
void newCall(Database& calls, Database& kb, const QString& caller) {
    const CallForm f = test::closedSampleCall(caller, QStringLiteral("Cleared"));
    const QDateTime now = QDateTime::currentDateTime();
    const qint64 n = saveHelvaraRecord(calls, f, now);
    confirm(QStringLiteral("call %1 %2").arg(n).arg(caller));
    saveKnowledgeBase(kb, f, n, now);
    confirm(QStringLiteral("kb %1").arg(n));
}

// The update screen's save of a call and its copy replacing the entry.
void updateCall(Database& calls, Database& kb, qint64 n, const QString& label) {
    std::optional<CallForm> f = loadCall(calls, kCallTable, n);
    if (!f)
        throw Error(err::NoCurrentRecord, QStringLiteral("call gone"));
    f->solution = label;
    const QDateTime now = QDateTime::currentDateTime();
    saveCall(calls, n, *f, CallWrite::UpdateSave, now);
    confirm(QStringLiteral("update %1 %2").arg(n).arg(label));
    addOrReplaceKnowledgeBase(kb, *f, KbCopy::Update, n, now);
    confirm(QStringLiteral("kbupdate %1 %2").arg(n).arg(label));
}

qint64 keyOf(Database& calls, const QString& text) {
    return calls
        .first({QString::fromLatin1(table::NatureLevel1), {QStringLiteral("Nature = ?"), {text}}})
        .value(QStringLiteral("RecordID"))
        .toLongLong();
}

// The list editors: a nature with two sub-natures, one renamed, the other
// deleted again.
void listEdits(Database& calls, WindowSystem& ws, const QString& tag, int round) {
    const QString nature = QStringLiteral("%1-%2").arg(tag).arg(round);
    insertListRow(calls, ListKind::Natures, ListScope::wholeTable(), nature);
    confirm(QStringLiteral("nature ") + nature);
    ListScope scope = ListScope::wholeTable();
    scope.parentKey = keyOf(calls, nature);
    scope.parentName = nature;
    for (const char* sub : {"a", "b"}) {
        insertListRow(calls, ListKind::SubNatures, scope, nature + QLatin1String(sub));
        confirm(QStringLiteral("sub ") + nature + QLatin1String(sub));
    }
    const Select subs{QString::fromLatin1(table::NatureLevel2),
                      {QStringLiteral("Nature2 = ?"), {nature + QLatin1Char('a')}}};
    const qint64 a = calls.first(subs).value(QStringLiteral("SubRecordID")).toLongLong();
    updateListRow(calls, ListKind::SubNatures, scope, a, nature + QLatin1Char('c'));
    confirm(QStringLiteral("renamed ") + nature + QLatin1Char('a'));
    const Select b{QString::fromLatin1(table::NatureLevel2),
                   {QStringLiteral("Nature2 = ?"), {nature + QLatin1Char('b')}}};
    removeListRow(ws, calls, ListKind::SubNatures,
                  calls.first(b).value(QStringLiteral("SubRecordID")).toLongLong());
    confirm(QStringLiteral("deleted ") + nature + QLatin1Char('b'));
}

mail::Escalation escalation(qint64 call, const QString& notes) {
    return {call,
            QStringLiteral("Ann Archer"),
            QStringLiteral("Bob Baker"),
            QStringLiteral("Internal Escalation"),
            notes,
            QDateTime::currentDateTime()};
}

// The contact editor's save, checked through its boxes: the save question
// answered Yes is the only box of a save that committed.
void saveContactOrThrow(AppContext& ctx, ScriptedWindowSystem& ws, qint64 number,
                        const ContactRecord& r) {
    ws.clear();
    ws.answer(Answer::Yes);
    if (!saveContact(ctx, ctx.contact, number, r) || ws.boxes.size() != 1)
        throw Error(err::EngineFailure, QStringLiteral("not saved: ") + ws.prompts().join(u'|'));
}

// A new contact in a new city with two notes, then an edit of it that
// replaces the first note, changes the second and adds a third: each save
// writes the lookup row, the contact and its notes in one transaction.
void contactSaves(AppContext& ctx, ScriptedWindowSystem& ws, const QString& name) {
    ContactRecord r;
    r.contactId = name;
    r.firstName = QStringLiteral("Anna");
    r.lastName = name;
    r.address1 = QStringLiteral("1 Main St");
    r.city = name;
    r.provState = QStringLiteral("Ontario");
    r.country = QStringLiteral("Canada");
    r.postalZip = QStringLiteral("K1A 0B1");
    r.phone = QStringLiteral("555-0100");
    r.creditLimit = QStringLiteral("100");
    r.notes = {{name + QStringLiteral(" n1"), 0}, {name + QStringLiteral(" n2"), 0}};
    saveContactOrThrow(ctx, ws, 0, r);
    const qint64 id = ctx.contact.callerContactId;
    confirm(QStringLiteral("contact %1 %2").arg(id).arg(name));
    std::optional<ContactRecord> loaded = retrieveContactData(ctx, id);
    if (!loaded || loaded->notes.size() != 2)
        throw Error(err::NoCurrentRecord, QStringLiteral("contact not read back"));
    loaded->phone = name;
    loaded->notes.removeFirst();
    loaded->notes[0].text = name + QStringLiteral(" n2e");
    loaded->notes.append({name + QStringLiteral(" n3"), 0});
    saveContactOrThrow(ctx, ws, id, *loaded);
    confirm(QStringLiteral("contactedit %1 %2").arg(id).arg(name));
}

struct Paths {
    QString calls, kb, tag;
};

int workForever(const QString& kind, const Paths& p) {
    ScriptedWindowSystem ws;
    if (kind == u"compact" || kind == u"repair") {
        const QString backup = p.calls + QStringLiteral(".bak");
        for (int i = 0;; ++i) {
            if (kind == u"compact")
                compactFile(p.calls, backup, MaintenanceTarget::Calls);
            else
                repairFile(p.calls, backup, MaintenanceTarget::Calls);
            confirm(kind + QLatin1Char(' ') + QString::number(i));
        }
    }
    if (kind == u"create") {
        // New files, and one file rebuilt in place ("Overwrite File?" Yes).
        SettingsStore store(p.calls + QStringLiteral("/config"));
        AppInfo info;
        info.programFolder = p.calls;
        AppContext ctx(ws, store, info);
        for (int i = 0;; ++i) {
            const bool over = i % 2 == 1;
            const QString path = over
                                     ? p.calls + QStringLiteral("/same.mdb")
                                     : p.calls + QStringLiteral("/new-%1-%2.mdb").arg(p.tag).arg(i);
            if (over)
                ws.answer(Answer::Yes);
            if (createHelvara9Table(ctx, path, {}, false) != CreationResult::Created)
                throw Error(err::EngineFailure,
                            QStringLiteral("not created: ") + ws.prompts().join(u'|'));
            confirm(QStringLiteral("created ") + path);
        }
    }
    if (kind == u"contact") {
        // <calls> is the contact database here.
        SettingsStore store(p.calls + QStringLiteral(".config"));
        AppInfo info;
        info.programFolder = QFileInfo(p.calls).path();
        AppContext ctx(ws, store, info);
        ctx.settings[cell::RolvexDbPath] = p.calls;
        if (!openContactDatabase(ctx))
            throw Error(err::EngineFailure, QStringLiteral("contact database not opened"));
        for (int i = 0;; ++i)
            contactSaves(ctx, ws, QStringLiteral("%1-%2").arg(p.tag).arg(i));
    }
    Database calls = Database::open(p.calls);
    Database kb = Database::open(p.kb);
    const qint64 call = firstCall(calls, p.tag);
    for (int i = 0;; ++i) {
        if (kind == u"newcall") {
            newCall(calls, kb, QStringLiteral("%1-%2").arg(p.tag).arg(i));
        } else if (kind == u"update") {
            updateCall(calls, kb, call, QStringLiteral("%1-%2").arg(p.tag).arg(i));
        } else if (kind == u"list") {
            listEdits(calls, ws, p.tag, i);
        } else if (kind == u"mail") {
            mail::escalateInternally(calls, escalation(call, QStringLiteral("m%1").arg(i)));
            confirm(QStringLiteral("mail %1").arg(i));
        } else {
            std::cerr << "unknown work" << std::endl;
            return 2;
        }
    }
}

// One workstation of the soak: a person's mix of work for a fixed time.
int soak(const Paths& p, int ms, quint32 seed) {
    ScriptedWindowSystem ws;
    QRandomGenerator random(seed);
    Database calls = Database::open(p.calls);
    Database kb = Database::open(p.kb);
    QList<qint64> mine;
    mine.append(saveHelvaraRecord(calls, test::closedSampleCall(p.tag, QStringLiteral("Cleared")),
                                  QDateTime::currentDateTime()));
    confirm(QStringLiteral("call %1 %2").arg(mine.last()).arg(p.tag));
    QElapsedTimer total;
    total.start();
    qint64 longest = 0;
    for (int i = 0; total.elapsed() < ms; ++i) {
        QElapsedTimer one;
        one.start();
        const QString me = QStringLiteral("%1-%2").arg(p.tag).arg(i);
        try {
            switch (random.bounded(7)) {
                case 0:
                    newCall(calls, kb, me);
                    break;
                case 1:
                    updateCall(calls, kb, mine.value(random.bounded(mine.size())), me);
                    break;
                case 2: {
                    const qint64 n = mine.value(random.bounded(mine.size()));
                    mail::escalateInternally(calls, escalation(n, me));
                    confirm(QStringLiteral("mail %1 %2").arg(n).arg(me));
                    break;
                }
                case 3:
                    mail::announceNewMail(calls, QStringLiteral("Bob Baker"));
                    mail::mailboxOf(calls, QStringLiteral("Bob Baker"));
                    break;
                case 4:
                    listEdits(calls, ws, p.tag, i);
                    break;
                default:
                    calls.select({QString::fromLatin1(table::Helvara),
                                  {QStringLiteral("Caller LIKE ?"), {p.tag + QLatin1Char('%')}}});
                    kb.count(QString::fromLatin1(table::KnowledgeBase));
                    break;
            }
            // A call whose commit was cut off may be there all the same.
            if (auto n = calls.findFirst(
                    {QString::fromLatin1(table::Helvara), {QStringLiteral("Caller = ?"), {me}}}))
                mine.append(n->value(QStringLiteral("RecordID")).toLongLong());
        } catch (const Error& e) {
            confirm(QStringLiteral("error %1 %2").arg(e.number()).arg(e.message()));
            QThread::msleep(20);  // as a person reads the message before going on
        }
        longest = qMax(longest, one.elapsed());
    }
    confirm(QStringLiteral("longest %1").arg(longest));
    return 0;
}

}  // namespace

int runWorkload(const QStringList& args) {
    if (args.value(1) == u"work")
        return workForever(args.value(2), {args.value(3), args.value(4), args.value(5)});
    return soak({args.value(2), args.value(3), args.value(4)}, args.value(5).toInt(),
                args.value(6).toUInt());
}

}  // namespace hv::peer
