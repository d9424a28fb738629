/*
 * Tests the form helpers against real Qt widgets, with clipboard and database supplied by a
 * TestEnv where a test needs them. Most tests build a Form, put text, caret and focus in place,
 * call one helper and compare what the widgets then hold. The edit commands are given a window
 * rather than a box, so focus has to be set before each call. The clipboard is the string
 * env.ws.clipboard, which a test can preset and read back without touching the desktop's own. The
 * _data slots feed their rows to the slot of the same name.
 */
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QtTest>

#include "TestEnv.h"
#include "data/Database.h"
#include "widgets/ComboLists.h"
#include "widgets/EditCommands.h"
#include "widgets/FormHelpers.h"
#include "widgets/TypeAhead.h"

using namespace hv;

namespace {

// A child window with a one-line box, a multi-line box and a button.
struct Form {
    // Has to stay the first member: the three children take its address as parent in their
    // initialisers, and members are initialised in declaration order. The window also owns and
    // deletes them, so the raw pointers need no cleanup.
    QWidget window;
    QLineEdit* line = new QLineEdit(&window);
    QPlainTextEdit* text = new QPlainTextEdit(&window);
    // Created last, which puts it last in the default tab order: line, text, button.
    // enterMovesLikeTab relies on this.
    QPushButton* button = new QPushButton("OK", &window);
    Form() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(line);
        layout->addWidget(text);
        layout->addWidget(button);
        window.show();
        // Keyboard focus belongs to the active window, so without this hasFocus() could stay false
        // in the tests that check it.
        window.activateWindow();
    }
};

}  // namespace

class TestFormHelpers : public QObject {
    Q_OBJECT

private slots:
    void centerFormCentresOnTheScreen() {
        QWidget w;
        w.resize(300, 200);
        CenterForm(&w);
        const QRect screen = w.screen()->geometry();
        const QRect frame = w.frameGeometry();
        // QRect::center() rounds to whole pixels, so an even and an odd width can leave the two
        // centres one pixel apart.
        QVERIFY(qAbs(frame.center().x() - screen.center().x()) <= 1);
        QVERIFY(qAbs(frame.center().y() - screen.center().y()) <= 1);
    }

    void selectAllOnlyForTextBoxes() {
        Form f;
        f.line->setText("Printer jam");
        // Placing the caret leaves nothing selected, so the selection compared below must come
        // from the helper.
        f.line->setCursorPosition(3);
        SelectAllOnFocus(f.line);
        QCOMPARE(f.line->selectedText(), QString("Printer jam"));
        SelectAllOnFocus(f.button);  // left alone, no failure

        // From here on the selection has to come from the focus change itself; the helper is no
        // longer called by hand.
        installSelectAllOnFocus(&f.window);
        f.text->setPlainText("two\nlines");
        f.text->setFocus();
        // QTextCursor::selectedText() gives line breaks as U+2029, not as \n. The retrying compare
        // lets events run, in case the selection is made after the focus event.
        QTRY_COMPARE(f.text->textCursor().selectedText(), QString("two\u2029lines"));
    }

    // Each command on the one-line box: text and selection before, text and
    // clipboard after.
    void editCommandsOnATextBox_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("selStart");
        QTest::addColumn<int>("selLength");  // 0: caret at selStart
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("clipboard");
        // Positions count from 0: start 4 with length 3 covers e, f and g.
        QTest::newRow("copy") << "copy" << 4 << 3 << "abcdefgh"
                              << "efg";
        // The clipboard starts as "CLIP", so the empty string expected here means that copying
        // without a selection clears it.
        QTest::newRow("copy nothing selected") << "copy" << 2 << 0 << "abcdefgh"
                                               << "";
        QTest::newRow("cut") << "cut" << 0 << 3 << "defgh"
                             << "abc";
        // Start 1 with length 2 selects "bc"; "CLIP" takes its place between "a" and "defgh".
        QTest::newRow("paste replaces selection") << "paste" << 1 << 2 << "aCLIPdefgh"
                                                  << "CLIP";
        QTest::newRow("paste at caret") << "paste" << 8 << 0 << "abcdefghCLIP"
                                        << "CLIP";
        // Takes out "cdef". The clipboard still holds "CLIP", which sets delete apart from cut.
        QTest::newRow("delete selection") << "delete" << 2 << 4 << "abgh"
                                          << "CLIP";
        // With no selection the character after the caret goes, as with the Delete key.
        QTest::newRow("delete one character") << "delete" << 0 << 0 << "bcdefgh"
                                              << "CLIP";
        // Caret 8 stands behind the last of the eight characters, so there is nothing to remove.
        QTest::newRow("delete at end") << "delete" << 8 << 0 << "abcdefgh"
                                       << "CLIP";
    }
    void editCommandsOnATextBox() {
        QFETCH(QString, command);
        QFETCH(int, selStart);
        QFETCH(int, selLength);
        QFETCH(QString, text);
        QFETCH(QString, clipboard);
        test::TestEnv env;
        // Gives the paste rows something to insert and lets the delete rows show that the
        // clipboard is left alone.
        env.ws.clipboard = "CLIP";
        Form f;
        f.line->setText("abcdefgh");
        f.line->setFocus();
        if (selLength > 0)
            f.line->setSelection(selStart, selLength);
        else
            f.line->setCursorPosition(selStart);
        if (command == "copy")
            EditCopyProc(env.ws, &f.window);
        if (command == "cut")
            EditCutProc(env.ws, &f.window);
        if (command == "paste")
            EditPasteProc(env.ws, &f.window);
        if (command == "delete")
            EditDeleteProc(&f.window);
        QCOMPARE(f.line->text(), text);
        QCOMPARE(env.ws.clipboard, clipboard);
    }

    void deleteBeforeALineBreakJoinsTheLines() {
        Form f;
        f.text->setPlainText("first\r\nsecond");
        f.text->setFocus();
        QTextCursor c = f.text->textCursor();
        // Position 5 is the end of "first". The document keeps \r\n as a single block break, so
        // one delete is enough to join the lines.
        c.setPosition(5);
        f.text->setTextCursor(c);
        EditDeleteProc(&f.window);
        QCOMPARE(f.text->toPlainText(), QString("firstsecond"));
    }

    void commandsGoToTheActiveChildOnly() {
        test::TestEnv env;
        Form active, other;
        active.line->setText("mine");
        active.line->selectAll();
        active.line->setFocus();
        other.line->setText("theirs");
        // Both boxes have their whole text selected, so a cut that reached the wrong window would
        // show up in the clipboard and in "theirs".
        other.line->selectAll();
        EditCutProc(env.ws, &active.window);
        QCOMPARE(env.ws.clipboard, QString("mine"));
        QCOMPARE(active.line->text(), QString());
        QCOMPARE(other.line->text(), QString("theirs"));

        // A read-only box and a password box keep their text to themselves.
        other.line->setReadOnly(true);
        other.line->setFocus();
        // A marker: a paste that got through would put "x" in the box, and a later copy or cut
        // that got through would replace it.
        env.ws.clipboard = "x";
        EditPasteProc(env.ws, &other.window);
        EditDeleteProc(&other.window);
        QCOMPARE(other.line->text(), QString("theirs"));
        // Read-only is lifted so that the password echo mode alone is what stops the copy and the
        // cut below.
        other.line->setReadOnly(false);
        other.line->setEchoMode(QLineEdit::Password);
        other.line->selectAll();
        EditCopyProc(env.ws, &other.window);
        EditCutProc(env.ws, &other.window);
        QCOMPARE(env.ws.clipboard, QString("x"));
        QCOMPARE(other.line->text(), QString("theirs"));

        // A button has no text to give: nothing happens.
        active.button->setFocus();
        EditCopyProc(env.ws, &active.window);
        // Unlike copying from a text box without a selection, which empties the clipboard, a
        // button leaves it as it was.
        QCOMPARE(env.ws.clipboard, QString("x"));
    }

    // The edit commands reach the text of an editable combo box.
    void editCommandsInAnEditableCombo() {
        test::TestEnv env;
        Form f;
        auto* combo = new QComboBox(&f.window);
        combo->setEditable(true);
        f.window.layout()->addWidget(combo);
        combo->setEditText("Printer jam");
        // A child added to a window already on screen starts hidden, and a hidden widget can't
        // hold the focus.
        combo->show();
        combo->setFocus();
        // The inner line edit uses the combo as its focus proxy, so the combo is the focus widget
        // and the commands must go through it to the text.
        QTRY_VERIFY(combo->hasFocus());
        // Eight characters take in the space after "Printer", which leaves "jam" without a leading
        // blank.
        combo->lineEdit()->setSelection(0, 8);
        EditCutProc(env.ws, &f.window);
        QCOMPARE(env.ws.clipboard, QString("Printer "));
        QCOMPARE(combo->currentText(), QString("jam"));
        combo->lineEdit()->setSelection(0, 3);
        EditCopyProc(env.ws, &f.window);
        QCOMPARE(env.ws.clipboard, QString("jam"));
        // Moving the caret also drops the selection, so the paste appends instead of replacing
        // "jam".
        combo->lineEdit()->setCursorPosition(3);
        EditPasteProc(env.ws, &f.window);
        QCOMPARE(combo->currentText(), QString("jamjam"));
        combo->lineEdit()->setCursorPosition(0);
        EditDeleteProc(&f.window);
        QCOMPARE(combo->currentText(), QString("amjam"));
    }

    void typeAheadCompletesWithLetterCase() {
        QWidget w;
        auto* combo = new QComboBox(&w);
        combo->setEditable(true);
        combo->addItems({"Abc", "abd", "xyz"});
        // Adding items to an empty combo makes the first one current, so "Abc" has to be cleared
        // before typing starts.
        combo->setEditText(QString());
        TypeAhead typeAhead;
        typeAhead.attach(combo);
        w.show();
        combo->setFocus();
        QTest::keyClicks(combo, "a");
        // "Abc" comes first in the list but begins with a capital, so the match goes on to "abd".
        // The added "bd" is left selected for the next key to overwrite.
        QCOMPARE(combo->currentText(), QString("abd"));
        QCOMPARE(combo->lineEdit()->selectedText(), QString("bd"));
        // Replaces the selected "bd", giving "ab", which is completed to "abd" again with just "d"
        // selected.
        QTest::keyClicks(combo, "b");
        QCOMPARE(combo->currentText(), QString("abd"));
        QCOMPARE(combo->lineEdit()->selectedText(), QString("d"));
        QVERIFY(!typeAhead.flag());

        // Backspace removes the completion and does not complete again.
        QTest::keyClick(combo, Qt::Key_Backspace);
        // The key deletes the selected "d". Completing at this point would bring it straight back,
        // and the user could never shorten the text.
        QCOMPARE(combo->currentText(), QString("ab"));
        QTest::keyClick(combo, Qt::Key_Backspace);
        QCOMPARE(combo->currentText(), QString("a"));
        // The full stop does not complete either; a text no entry starts with stays.
        QTest::keyClicks(combo, ".");
        QCOMPARE(combo->currentText(), QString("a."));
        QTest::keyClicks(combo, "q");
        QCOMPARE(combo->currentText(), QString("a.q"));
        QCOMPARE(combo->lineEdit()->selectedText(), QString());

        // Delete removes the completion and does not complete again either.
        combo->setEditText(QString());
        QTest::keyClicks(combo, "x");
        QCOMPARE(combo->currentText(), QString("xyz"));
        QTest::keyClick(combo, Qt::Key_Delete);
        // The completion "yz" was selected behind the typed "x", so Delete removes exactly that
        // part.
        QCOMPARE(combo->currentText(), QString("x"));
        QVERIFY(!typeAhead.flag());
    }

    void enterMovesLikeTab() {
        Form f;
        f.line->setFocus();
        QTRY_VERIFY(f.line->hasFocus());
        int key = 65;
        // The key is passed by reference: a handled Enter (13) comes back as 0, while other codes
        // such as 65 come back unchanged and leave the focus where it is.
        mEnterLikeTab(key);
        QCOMPARE(key, 65);
        QVERIFY(f.line->hasFocus());
        key = 13;
        mEnterLikeTab(key);
        QCOMPARE(key, 0);
        QVERIFY(f.text->hasFocus());

        // From a multi-line box it moves on too, and types nothing there.
        f.text->setPlainText("notes");
        key = 13;
        mEnterLikeTab(key);
        QCOMPARE(key, 0);
        QVERIFY(f.button->hasFocus());
        QCOMPARE(f.text->toPlainText(), QString("notes"));
    }

    void alreadyListedIgnoresBlanksAndCase_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("listed");
        QTest::newRow("same") << "PRINTER" << true;
        // Outer blanks and letter case are both ignored: "  printer " matches "PRINTER".
        QTest::newRow("lower with blanks") << "  printer " << true;
        // Case folding has to work beyond ASCII, so that ü matches Ü.
        QTest::newRow("umlaut") << "müller" << true;
        // The whole entry must match; having "PRINTER" as its beginning is not enough.
        QTest::newRow("other") << "printers" << false;
        QTest::newRow("empty") << "" << false;
    }
    void alreadyListedIgnoresBlanksAndCase() {
        QFETCH(QString, text);
        QFETCH(bool, listed);
        QComboBox combo;
        combo.addItems({"NETWORK", "PRINTER", "MÜLLER"});
        QListWidget list;
        list.addItems({"NETWORK", "PRINTER", "MÜLLER"});
        // Combo box and list widget hold the same entries and must give the same answer for each
        // row.
        QCOMPARE(fAlreadyListed(&combo, text), listed);
        QCOMPARE(fAlreadyListed(&list, text), listed);
    }

    void buildComboBoxesAddsNamesWithIdentifiers() {
        test::TestEnv env;
        Database db = Database::create(env.path("contacts.mdb"));
        db.createTable({"Company", {{"Ci_ID", ColumnType::Long}, {"Name", ColumnType::Text, 50}}});
        db.insert("Company", {{"Ci_ID", 7}, {"Name", "Zeta"}});
        db.insert("Company", {{"Ci_ID", 3}, {"Name", "Alpha"}});
        QComboBox combo;
        // An entry present beforehand shows that building appends to the list and does not clear
        // it.
        combo.addItem("kept", 0);
        mBuildComboBoxes(db, "Company", &combo, "Ci_ID");
        QCOMPARE(combo.count(), 3);
        // Zeta was inserted first and has the higher identifier, so this order rules out sorting
        // by name or by Ci_ID. The identifier travels as the item's data.
        QCOMPARE(combo.itemText(1), QString("Zeta"));
        QCOMPARE(combo.itemData(1).toInt(), 7);
        QCOMPARE(combo.itemText(2), QString("Alpha"));
        QCOMPARE(combo.itemData(2).toInt(), 3);
    }
};

// The class with Q_OBJECT lives in a source file, so its generated moc code has to be included
// below, after the class.
QTEST_MAIN(TestFormHelpers)
#include "test_form_helpers.moc"
