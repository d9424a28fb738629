#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <utility>

#include "base/NumberText.h"

namespace hv {

class WindowSystem;

// A name typed as "Last, First" pre-fills the editor's two name boxes: the
// text before the first comma, and the text from the second character after
// it. A name without a comma fills nothing (both empty).
std::pair<QString, QString> splitCallerName(const QString& name);  // {last, first}

// Masked date fields hold the digits typed: MMDDYYYY or MMDDYY.
struct DateCheck {
    bool valid = true;
    bool showBox = false;  // the failure is shown in the contact error box
    int number = 0;
    QString description;
};
DateCheck checkDateDigits(const QString& digits);
// The test on leaving a date field: shows the box for mfDateVerify itself when
// the month is too high or no such day exists; answers whether it passed.
bool mfDateVerify(WindowSystem& ws, const QString& digits);
// The calendar date of valid digits (null when empty or invalid); two-digit
// years fall in 1930-2029.
QDate dateFromDigits(const QString& digits);
// A stored date as the field's eight digits (mConvertData); empty for null.
QString digitsFromDate(const QDate& date);
// The stored text of a non-empty field: "MM/DD/YYYY" from its digits.
QString dateTextFromDigits(const QString& digits);

// The note box: at most 255 characters; a longer text is cut, with a notice.
constexpr int kNoteLimit = 255;
struct NoteEdit {
    QString text;
    bool addEnabled = false;
    bool cut = false;  // "You can only enter 255 characters." is due
};
NoteEdit noteEdited(const QString& text);
void showNoteNotice(WindowSystem& ws);

// One entry of the notes list: loaded entries keep their row id, new ones 0.
struct NoteEntry {
    QString text;
    qint64 noteId = 0;
};
// Removes the entries at the selected positions, the highest first; answers
// false (nothing removed, the caller beeps) when none is selected.
bool deleteSelectedNotes(QList<NoteEntry>& notes, QList<int> selected);

// The salutation buttons: index 0 "Mr.", 1 "Mrs.", 2 "Ms." (stored "Miss"), -1 none.
QString salutationFor(int button);
int salutationButton(const QString& stored);

}  // namespace hv
