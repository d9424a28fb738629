#include "ContactRules.h"

#include <QRegularExpression>
#include <algorithm>

#include "ContactDatabase.h"
#include "base/WindowSystem.h"

namespace hv {

std::pair<QString, QString> splitCallerName(const QString& name) {
    const qsizetype comma = name.indexOf(QLatin1Char(','));
    if (comma < 0)
        return {};
    // "Doe, Jane" has its comma at 3, so the first name starts at 5, past the comma and the blank.
    // With nothing there, mid gives an empty text.
    return {name.left(comma), name.mid(comma + 2)};
}

namespace {

int fullYear(int year, int digits) {
    if (digits == 4)
        return year;
    // 29 becomes 2029 and 30 becomes 1930.
    return year < 30 ? 2000 + year : 1900 + year;
}

}  // namespace

DateCheck checkDateDigits(const QString& digits) {
    const QString d = digits.trimmed();
    DateCheck check;
    if (d.isEmpty())
        return check;
    static const QRegularExpression allDigits(QStringLiteral("^[0-9]+$"));
    if ((d.size() != 6 && d.size() != 8) || !allDigits.match(d).hasMatch()) {
        // A wrong length or a non-digit fails without a box, so mfDateVerify answers false
        // silently here.
        check.valid = false;
        return check;
    }
    // Month 00 gets past this test and fails below as a type mismatch, as does 02302024.
    if (d.left(2).toInt() > 12) {
        check.valid = false;
        check.showBox = true;
        return check;
    }
    if (!dateFromDigits(d).isValid()) {
        check.valid = false;
        check.showBox = true;
        check.number = 13;  // the date conversion's type mismatch
        check.description = QStringLiteral("Type mismatch");
    }
    return check;
}

bool mfDateVerify(WindowSystem& ws, const QString& digits) {
    const DateCheck check = checkDateDigits(digits);
    if (check.showBox)
        showContactError(ws, check.number, check.description, QStringLiteral("frmHelvaraContacts"),
                         QStringLiteral("mfDateVerify"));
    return check.valid;
}

QDate dateFromDigits(const QString& digits) {
    const QString d = digits.trimmed();
    if (d.size() != 6 && d.size() != 8)
        return {};
    bool ok1 = false, ok2 = false, ok3 = false;
    const int month = d.left(2).toInt(&ok1);
    const int day = d.mid(2, 2).toInt(&ok2);
    const int year = d.mid(4).toInt(&ok3);
    if (!ok1 || !ok2 || !ok3)
        return {};
    return QDate(fullYear(year, int(d.size()) - 4), month, day);
}

QString digitsFromDate(const QDate& date) {
    return date.isValid() ? date.toString(QStringLiteral("MMddyyyy")) : QString();
}

QString dateTextFromDigits(const QString& digits) {
    const QString d = digits.trimmed();
    return d.left(2) + QLatin1Char('/') + d.mid(2, 2) + QLatin1Char('/') + d.mid(4, 4);
}

NoteEdit noteEdited(const QString& text) {
    NoteEdit e;
    e.cut = text.size() > kNoteLimit;
    e.text = e.cut ? text.left(kNoteLimit) : text;
    e.addEnabled = !e.text.isEmpty();
    return e;
}

void showNoteNotice(WindowSystem& ws) {
    ws.messageBox(QStringLiteral("You can only enter 255 characters."), BoxKind::Information,
                  QStringLiteral("Notice"));
}

bool deleteSelectedNotes(QList<NoteEntry>& notes, QList<int> selected) {
    // Stale positions go first, since removeAt needs a valid index.
    selected.erase(std::remove_if(selected.begin(), selected.end(),
                                  [&](int i) { return i < 0 || i >= notes.size(); }),
                   selected.end());
    if (selected.isEmpty())
        return false;
    // Highest first keeps the remaining positions right: for 1 and 3, removing 3 leaves 1 in
    // place. Sorting also brings duplicates together for unique; a repeated position would
    // otherwise delete a neighbour too.
    std::sort(selected.begin(), selected.end(), std::greater<int>());
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    for (int i : selected)
        notes.removeAt(i);
    return true;
}

QString salutationFor(int button) {
    switch (button) {
        case 0:
            return QStringLiteral("Mr.");
        case 1:
            return QStringLiteral("Mrs.");
        case 2:
            return QStringLiteral("Miss");
        default:
            return {};
    }
}

int salutationButton(const QString& stored) {
    for (int i = 0; i < 3; ++i)
        if (stored == salutationFor(i))
            return i;
    return -1;
}

}  // namespace hv
