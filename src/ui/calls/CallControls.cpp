/*
 * Makes the controls the call screens are built from and keeps the rules they share for lists,
 * captions and reading a form. A factory sets the object name first, because both the spoken names
 * and the later lookups depend on it. The controls come back without a parent, so the caller must
 * place them in a layout or widget that will own them. fillList and chooseQuietly block a list's
 * signals, while cascadeOnChoice reacts to the signals that do get out.
 */
#include "CallControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>
#include <memory>
#include <utility>

#include "calls/CallForm.h"

namespace hv::callui {

namespace {

// What a screen reader calls the controls whose caption is shared with
// another on the same screen ("Date:", "By:") or says nothing alone ("...",
// "STAMP").
struct SpokenName {
    const char* control;
    const char* name;
};
// The first column must match the object names exactly. A control missing from the table simply
// gets no spoken name here.
constexpr SpokenName kSpokenNames[] = {
    {"txtOpenDate", "Date opened"},
    {"txtOpenTime", "Time opened"},
    {"btnDateStamp", "Stamp date opened"},
    {"btnTimeStamp", "Stamp time opened"},
    {"cboClosedBy", "Closed by"},
    {"txtClosedDate", "Date closed"},
    {"btnCloseStamp", "Stamp date closed"},
    {"cboFollowupBy", "Follow-up by"},
    {"txtFollowupDate", "Follow-up date"},
    {"btnFollowStamp", "Stamp follow-up date"},
    {"btnCaller", "Look up caller in contacts"},
    {"btnNatureofCall", "Edit Nature of Call list"},
    {"btnSubNatureofCall", "Edit Sub-Nature of Call list"},
    {"btnPrimaryLocation", "Edit Primary Location list"},
    {"btnSecondaryLocation", "Edit Secondary Location list"},
};

// Works only after named() has run, since it matches on the object name; hence the nesting
// spoken(named(...)) in the factories.
template <class W>
W* spoken(W* w) {
    for (const SpokenName& n : kSpokenNames)
        if (w->objectName() == QLatin1String(n.control))
            w->setAccessibleName(QString::fromLatin1(n.name));
    return w;
}

}  // namespace

QLineEdit* lineEdit(const char* name) {
    return spoken(named(new QLineEdit, name));
}

QComboBox* chooseOnly(const char* name) {
    auto* c = spoken(named(new QComboBox, name));
    c->setEditable(false);
    return c;
}

QPushButton* button(const char* name, const QString& text) {
    return spoken(named(new QPushButton(text), name));
}

QPushButton* ellipsis(const char* name) {
    auto* b = button(name, QStringLiteral("..."));
    b->setFixedWidth(28);
    return b;
}

QPlainTextEdit* memo(const char* name) {
    auto* m = named(new QPlainTextEdit, name);
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m->setTabChangesFocus(true);
    return m;
}

QLabel* valueLabel(const char* name, const QString& initial, bool wrap) {
    auto* l = named(new QLabel(initial), name);
    l->setStyleSheet(QStringLiteral("color: #800000;"));
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Shows stored text literally. By default QLabel guesses the format and would render a value
    // such as "<b>x</b>" as markup.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(wrap);
    if (wrap)
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

QLabel* contactIdLabel() {
    auto* l = named(new QLabel(QStringLiteral("-1")), "lblContactID");
    l->setVisible(false);
    return l;
}

QString listChoice(const QComboBox* list) {
    return list->currentIndex() < 0 ? QString() : list->currentText();
}

void fillList(QComboBox* list, const QStringList& entries) {
    const QSignalBlocker quiet(list);
    list->clear();
    list->addItems(entries);
    // Qt selects the first entry when items are added to an empty list, so the choice has to be
    // cleared after addItems and not before.
    list->setCurrentIndex(-1);
}

void cascadeOnChoice(QWidget* owner, QComboBox* list, std::function<void()> cascade,
                     Rechoice rechoice) {
    if (rechoice == Rechoice::Ignored) {
        QObject::connect(list, &QComboBox::currentIndexChanged, owner, [cascade](int i) {
            if (i >= 0)
                cascade();
        });
        return;
    }
    // Tells the second handler that the first has already cascaded. It is shared because both
    // connections and the timer use it after this function has returned.
    auto cascaded = std::make_shared<bool>(false);
    QObject::connect(list, &QComboBox::currentIndexChanged, owner,
                     [owner, cascade, cascaded](int i) {
                         if (i < 0)
                             return;
                         cascade();
                         *cascaded = true;
                         // A change made by code sends no activated signal to use up the flag.
                         // Clearing it on the next pass of the event loop keeps it from swallowing
                         // a later choice of the same entry.
                         QTimer::singleShot(0, owner, [cascaded] { *cascaded = false; });
                     });
    QObject::connect(list, &QComboBox::activated, owner, [cascade, cascaded](int i) {
        // For a new choice Qt sends currentIndexChanged and then activated: the first cascades and
        // sets the flag, the second finds it set, resets it and does nothing. Choosing the same
        // entry again sends activated alone, finds the flag clear and cascades.
        if (i >= 0 && !std::exchange(*cascaded, false))
            cascade();
    });
}

// No cascade runs here, so a caller restoring two linked lists has to fill the second one itself
// before choosing its text.
void chooseQuietly(QComboBox* list, const QString& text) {
    const QSignalBlocker quiet(list);
    list->setCurrentIndex(list->findText(text, Qt::MatchExactly));
}

namespace {

template <class W>
W* control(const QWidget* screen, const char* name) {
    return screen->findChild<W*>(QLatin1String(name));
}

}  // namespace

// The screen must hold these controls under exactly these names and types, since the lookups are
// used directly. txtNotes is the exception: without it f.notes keeps its earlier value. Dates and
// times are taken over as typed, without parsing.
void readWorkFields(const QWidget* screen, CallForm& f) {
    f.problem = control<QPlainTextEdit>(screen, "txtProblem")->toPlainText();
    f.solution = control<QPlainTextEdit>(screen, "txtSolution")->toPlainText();
    f.comments = control<QPlainTextEdit>(screen, "txtComments")->toPlainText();
    if (auto* notes = control<QPlainTextEdit>(screen, "txtNotes"))
        f.notes = notes->toPlainText();
    f.closed = control<QCheckBox>(screen, "chkClosed")->isChecked();
    f.closedBy = listChoice(control<QComboBox>(screen, "cboClosedBy"));
    f.closedDate = control<QLineEdit>(screen, "txtClosedDate")->text();
    f.followUp = control<QCheckBox>(screen, "chkFollowup")->isChecked();
    f.followUpBy = listChoice(control<QComboBox>(screen, "cboFollowupBy"));
    f.followUpDate = control<QLineEdit>(screen, "txtFollowupDate")->text();
    f.days = control<QLineEdit>(screen, "txtDays")->text();
    f.hours = control<QLineEdit>(screen, "txtHours")->text();
    f.minutes = control<QLineEdit>(screen, "txtMinutes")->text();
}

void showTimeSpent(const QWidget* screen, const CallForm& f) {
    control<QLineEdit>(screen, "txtDays")->setText(f.days);
    control<QLineEdit>(screen, "txtHours")->setText(f.hours);
    control<QLineEdit>(screen, "txtMinutes")->setText(f.minutes);
}

std::optional<int> checkedPriority(QRadioButton* const (&options)[3]) {
    for (int i = 0; i < 3; ++i)
        if (options[i]->isChecked())
            return i;
    return std::nullopt;
}

// The label has no parent yet, so the caller must place it. Adding a second caption for the same
// control replaces the entry, and the first label then no longer follows the control.
QLabel* Captions::add(const QString& text, QWidget* control) {
    auto* l = new QLabel(text);
    l->setBuddy(control);
    labels_.insert(control, l);
    return l;
}

void Captions::setEnabled(QWidget* control, bool on) const {
    control->setEnabled(on);
    // value() gives a null pointer for a control without a caption, and then the control alone is
    // switched.
    if (QLabel* l = labels_.value(control))
        l->setEnabled(on);
}

void Captions::setEnabled(std::initializer_list<QWidget*> controls, bool on) const {
    for (QWidget* w : controls)
        setEnabled(w, on);
}

}  // namespace hv::callui
