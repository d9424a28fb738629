#include <QtTest>
#include <map>

#include "base/Error.h"
#include "base/ProgramSettings.h"
#include "base/ScriptedWindowSystem.h"
#include "options/OptionsForm.h"

using namespace hv;
using namespace hv::options;

namespace {

// Compared word for word with the recorded prompt, and used in constraint to tell the question
// from the plain refusal.
const QString kAskToLeaveResultsOpen = QStringLiteral(
    "In order to select this option you must change the option to leave the result open after "
    "the data is selected. Do you wish to change this option now?");

// The word names the call screen that still returns to the results and so keeps "After Results"
// from being closed.
QString cannotChange(const char* word) {
    return QStringLiteral(
               "You can not change this option. In order to change this you will "
               "have to change the %1 call option on the screen behaviour tab.")
        .arg(QLatin1String(word));
}

// Stored settings: every group on "0", the mail time 1, then the changes.
ProgramSettings stored(const QList<std::pair<int, QString>>& changes = {}) {
    ProgramSettings s;
    // Button 0 is valid in each group and keeps the rule between the call screens and "After
    // Results", so a test sees only the effect of its own changes.
    s.fill(QStringLiteral("0"));
    s[cell::CheckMailTime] = QStringLiteral("1");
    for (const auto& [cellNo, text] : changes)
        s[cellNo] = text;
    return s;
}

using Choices = QList<std::pair<int, int>>;  // group, index

}  // namespace

class TestOptionsForm : public QObject {
    Q_OBJECT

private slots:
    void everyGroupHasItsCellAndCaptions() {
        QCOMPARE(groups().size(), kGroupCount);
        // A set drops duplicates, so its size reaches kGroupCount only if no two groups are stored
        // in the same cell.
        QSet<int> cells;
        for (const GroupDef& d : groups()) {
            cells << d.cell;
            // Looking a group up must lead back to its own entry in the table.
            QCOMPARE(groupDef(d.group).control, d.control);
            QVERIFY(d.captions.size() == 2 || d.captions.size() == 3);
        }
        QCOMPARE(cells.size(), kGroupCount);
        // kReturnToResults and kLeaveResultsOpen are button indexes. Tying them to the captions
        // catches a reordering of the buttons that would leave the constants pointing at the wrong
        // one.
        for (const CallScreenGroup& c : callScreenGroups())
            QCOMPARE(groupDef(c.group).captions[kReturnToResults],
                     QStringLiteral("Return to the Results screen"));
        QCOMPARE(groupDef(Group::AfterResults).captions[kLeaveResultsOpen],
                 QStringLiteral("Leave the Result screen open"));
    }

    // A click on a call-screen group or on "After Results", from loaded
    // settings, with the answer to the question.
    void constraint_data() {
        QTest::addColumn<Choices>("start");  // stored before the click
        // Groups and answers travel through the table as int and are cast back to their enums in
        // the slot.
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("answer");
        QTest::addColumn<Choices>("expected");
        QTest::addColumn<QStringList>("messages");

        const int view = int(Group::ViewCallClose), update = int(Group::UpdateCallClose);
        const int del = int(Group::DeleteCallClose), after = int(Group::AfterResults);
        // "After Results" is on 0, so choosing button 2 for view raises the question. No moves
        // view to button 1, the search, and leaves "After Results" on 0.
        QTest::newRow("results closed, view returns to results, No")
            << Choices{} << view << 2 << int(Answer::No) << Choices{{view, 1}, {after, 0}}
            << QStringList{kAskToLeaveResultsOpen};
        // Closing the box without an answer has the same effect as No.
        QTest::newRow("results closed, view returns to results, box closed")
            << Choices{} << view << 2 << int(Answer::Closed) << Choices{{view, 1}, {after, 0}}
            << QStringList{kAskToLeaveResultsOpen};
        // Yes keeps the wanted button 2 and moves "After Results" from 0 to 1, so the rule holds
        // again.
        QTest::newRow("results closed, update returns to results, Yes")
            << Choices{} << update << 2 << int(Answer::Yes) << Choices{{update, 2}, {after, 1}}
            << QStringList{kAskToLeaveResultsOpen};
        // The results are left open already, so no question is asked and the queued No is not
        // used.
        QTest::newRow("results open, view returns to results")
            << Choices{{after, 1}} << view << 2 << int(Answer::No) << Choices{{view, 2}, {after, 1}}
            << QStringList{};
        QTest::newRow("results closed, view returns to search")
            << Choices{} << view << 1 << int(Answer::No) << Choices{{view, 1}, {after, 0}}
            << QStringList{};
        // Two call screens stand in the way, but there is one message, and it names update. The
        // stored choices stay as they were.
        QTest::newRow("update and view on results, close results")
            << Choices{{after, 1}, {update, 2}, {view, 2}} << after << 0 << int(Answer::No)
            << Choices{{after, 1}, {update, 2}, {view, 2}} << QStringList{cannotChange("update")};
        QTest::newRow("delete on results, close results")
            << Choices{{after, 1}, {del, 2}} << after << 0 << int(Answer::No)
            << Choices{{after, 1}, {del, 2}} << QStringList{cannotChange("delete")};
        // View goes to the search here, so nothing needs the open results and the change goes
        // through silently.
        QTest::newRow("none on results, close results")
            << Choices{{after, 1}, {view, 1}} << after << 0 << int(Answer::No)
            << Choices{{after, 0}, {view, 1}} << QStringList{};
    }
    void constraint() {
        QFETCH(Choices, start);
        QFETCH(int, group);
        QFETCH(int, index);
        QFETCH(int, answer);
        QFETCH(Choices, expected);
        QFETCH(QStringList, messages);

        ProgramSettings settings = stored();
        for (const auto& [g, i] : start)
            settings[groupDef(Group(g)).cell] = QString::number(i);
        ScriptedWindowSystem ws;
        OptionsForm form(ws);
        form.load(settings);
        // The start choices of each row must keep the rule themselves. Otherwise load would show a
        // box of its own, which would mix with the prompts compared below.
        QVERIFY(ws.boxes.isEmpty());

        // Queued before the click, because select asks its question while it runs.
        ws.answer(Answer(answer));
        form.select(Group(group), index);
        QCOMPARE(ws.prompts(), messages);
        for (const ScriptedWindowSystem::Box& box : ws.boxes) {
            // The question is a Yes/No box titled "Options"; the refusal is a plain box without a
            // title.
            const bool question = box.prompt == kAskToLeaveResultsOpen;
            QCOMPARE(box.kind, question ? BoxKind::YesNo : BoxKind::Plain);
            QCOMPARE(box.title, question ? QStringLiteral("Options") : QString());
        }
        for (const auto& [g, i] : expected)
            QCOMPARE(form.selected(Group(g)), std::optional<int>(i));
    }

    // Stored settings that break the rule are put right while loading, with
    // the message, and stored only by OK.
    void loadPutsRuleRight() {
        // View returns to the results while "After Results" is 0. The load keeps the view choice
        // and corrects the other side, raising "After Results" to 1.
        ProgramSettings settings = stored({{cell::ViewCloseCall, "2"}});
        ScriptedWindowSystem ws;
        OptionsForm form(ws);
        form.load(settings);
        QCOMPARE(ws.prompts(), QStringList{cannotChange("view")});
        QCOMPARE(form.selected(Group::AfterResults), std::optional<int>(kLeaveResultsOpen));
        QCOMPARE(form.selected(Group::ViewCallClose), std::optional<int>(kReturnToResults));
        // The correction lives in the form alone until save, so the stored text still reads 0
        // here.
        QCOMPARE(settings[cell::AfterResults], QStringLiteral("0"));
        form.save(settings);
        QCOMPARE(settings[cell::AfterResults], QStringLiteral("1"));
    }

    // A value that names no button stops the load there; OK then writes only
    // the groups the load reached or the user chose.
    void valueOutsideGroupStopsLoad() {
        // The "5" is what stops the load. The other changed values show which groups were read
        // before that point and which cells keep their text afterwards.
        ProgramSettings settings = stored({{cell::NewOpenAutoDateTime, "5"},
                                           {cell::NewCallSaved, "2"},
                                           {cell::KBPrompt, "2"},
                                           {cell::CheckMailTime, "7"},
                                           {cell::ResolutionStats, "1"}});
        ScriptedWindowSystem ws;
        OptionsForm form(ws);
        try {
            form.load(settings);
            QFAIL("the load went on");
        } catch (const Error& e) {
            QCOMPARE(e.number(), kNoSuchButton);
            QVERIFY(e.message().contains(u'5'));
        }
        QCOMPARE(form.selected(Group::ResolutionStats), std::optional<int>(1));
        // An empty optional means that no button is chosen, both for the group with the refused
        // value and for those the load had not reached.
        QCOMPARE(form.selected(Group::NewCallOpened), std::optional<int>());
        QCOMPARE(form.selected(Group::NewCallSaved), std::optional<int>());
        QCOMPARE(form.selected(Group::KBPrompt), std::optional<int>());
        QCOMPARE(form.selected(Group::AfterResults), std::optional<int>());
        QVERIFY(!form.mailTime());

        // "After Results" was never read, so returning to the results asks
        // rather than trust a choice nobody saw; No falls back to the search.
        ws.answer(Answer::No);
        form.select(Group::ViewCallClose, kReturnToResults);
        QCOMPARE(ws.titles(), QStringList{"Options"});
        QCOMPARE(form.selected(Group::ViewCallClose), std::optional<int>(kReturnToSearch));

        form.select(Group::NewCallSaved, 1);
        // Copied before the save so that the cells can be compared afterwards. The bad "5" must
        // survive as well, since its group has no choice to write.
        const ProgramSettings before = settings;
        form.save(settings);
        // The load never read the stored 2, but the user has chosen button 1 since, so this cell
        // is written.
        QCOMPARE(settings[cell::NewCallSaved], QStringLiteral("1"));
        for (int c : {cell::NewOpenAutoDateTime, cell::KBPrompt, cell::CheckMailTime,
                      cell::ResolutionStats})
            QCOMPARE(settings[c], before[c]);
    }

    void otherStoredTextsAreReadByTheirLeadingNumber() {
        // "2 " reads as 2, the empty text as 0 and "15 minutes" as 15. None of them stops the
        // load, unlike a number that has no button.
        ProgramSettings settings = stored(
            {{cell::KBPrompt, "2 "}, {cell::StatsAdd, ""}, {cell::CheckMailTime, "15 minutes"}});
        ScriptedWindowSystem ws;
        OptionsForm form(ws);
        form.load(settings);
        QCOMPARE(form.selected(Group::KBPrompt), std::optional<int>(2));
        QCOMPARE(form.selected(Group::AddResolution), std::optional<int>(0));
        QCOMPARE(form.mailTime(), std::optional<QString>(QStringLiteral("15")));
    }

    // The typed text is reduced to its leading number, or to 0 if it has none, so what is stored
    // can be read as a number. Fractions and negative values pass unchanged.
    void mailTime_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("fraction") << "2.5"
                                  << "2.5";
        QTest::newRow("letters") << "abc"
                                 << "0";
        QTest::newRow("empty") << ""
                               << "0";
        QTest::newRow("digits then letters") << "12abc"
                                             << "12";
        QTest::newRow("leading blanks") << "  30"
                                        << "30";
        QTest::newRow("no range test") << "-4"
                                       << "-4";
    }
    void mailTime() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QCOMPARE(mailTimeSetting(typed), stored);
    }

    void okWritesEveryGroup() {
        ProgramSettings settings = stored({{cell::KBPrompt, "2"}, {cell::AfterResults, "1"}});
        ScriptedWindowSystem ws;
        OptionsForm form(ws);
        form.load(settings);
        form.select(Group::LastData, 1);
        form.setMailTime(QStringLiteral("2.5"));
        // Overwrites the cells after the load, so each value found later must come from the form.
        // A cell still holding "x" was not written by save.
        settings.fill(QStringLiteral("x"));
        form.save(settings);
        QVERIFY(form.saved());
        // Groups missing from this map are expected on 0, the value that stored gave them.
        const std::map<Group, int> notZero{
            {Group::KBPrompt, 2}, {Group::AfterResults, 1}, {Group::LastData, 1}};
        for (const GroupDef& d : groups()) {
            const auto it = notZero.find(d.group);
            QCOMPARE(settings[d.cell], QString::number(it == notZero.end() ? 0 : it->second));
        }
        QCOMPARE(settings[cell::CheckMailTime], QStringLiteral("2.5"));
        QCOMPARE(settings[cell::HelvaraDatabase], QStringLiteral("x"));
        // Once the settings are saved there is nothing to lose, so closing is allowed without a
        // question.
        QVERIFY(form.confirmClose());
        QVERIFY(ws.boxes.isEmpty());
    }

    void cancelAsks_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
        QTest::newRow("Yes") << int(Answer::Yes) << true;
        QTest::newRow("No") << int(Answer::No) << false;
        // The form closes on a clear Yes only; dismissing the box leaves it open.
        QTest::newRow("box closed") << int(Answer::Closed) << false;
    }
    void cancelAsks() {
        QFETCH(int, answer);
        QFETCH(bool, closes);
        ScriptedWindowSystem ws;
        OptionsForm form(ws);
        ws.answer(Answer(answer));
        // Nothing was loaded or chosen in this form, so the question does not depend on a change
        // having been made.
        QCOMPARE(form.confirmClose(), closes);
        QCOMPARE(ws.prompts(), QStringList{"Are you sure you wish to cancel the settings?\r"
                                           "Any changes will be lost."});
        QCOMPARE(ws.titles(), QStringList{"Settings"});
        QCOMPARE(ws.boxes[0].kind, BoxKind::YesNo);
    }
};

QTEST_GUILESS_MAIN(TestOptionsForm)
#include "test_options_form.moc"
