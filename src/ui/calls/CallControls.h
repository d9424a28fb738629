#pragma once

#include <initializer_list>

#include <functional>

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

class QComboBox;
class QRadioButton;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// The controls the call screens are built from, and the choose-only lists.
namespace hv {
struct CallForm;
}

namespace hv::callui {

template <class W>
W* named(W* w, const char* name) {
    w->setObjectName(QLatin1String(name));
    return w;
}

QLineEdit* lineEdit(const char* name);
QComboBox* chooseOnly(const char* name);
QPushButton* button(const char* name, const QString& text);
// The "..." button beside a list or the caller.
QPushButton* ellipsis(const char* name);
// A long text: multi-line, vertical scroll bar, Tab leaves it.
QPlainTextEdit* memo(const char* name);
// A value of a display screen: dark red, selectable, with its initial text.
QLabel* valueLabel(const char* name, const QString& initial, bool wrap = false);
// The hidden contact number, "-1" for none.
QLabel* contactIdLabel();

// The list's choice; empty when it shows none.
QString listChoice(const QComboBox* list);
// Fills a list quietly (no cascade runs) and leaves it without a choice.
void fillList(QComboBox* list, const QStringList& entries);
// Chooses a stored text quietly; a text the list does not hold leaves no choice.
void chooseQuietly(QComboBox* list, const QString& text);

// Whether choosing the entry a list already shows runs its cascade again.
enum class Rechoice { Ignored, Cascades };
// Runs `cascade` (the next list's refill) on a choice in `list`, for as long
// as `owner` lives. With Rechoice::Cascades the same entry chosen again from
// the list (activated without a change) cascades too, and a new choice
// cascades once.
void cascadeOnChoice(QWidget* owner, QComboBox* list, std::function<void()> cascade,
                     Rechoice rechoice);

// The work on a call that the editing screens share, read from the screen's
// controls by their names: the long texts (txtNotes where there is one), the
// closing, the follow-up and the time spent.
void readWorkFields(const QWidget* screen, CallForm& form);
// The time spent as a check prepared and carried it.
void showTimeSpent(const QWidget* screen, const CallForm& form);
// The code of the selected optPriority; none selected: nothing.
std::optional<int> checkedPriority(QRadioButton* const (&options)[3]);

// Captions that are enabled and disabled with their controls.
class Captions {
public:
    QLabel* add(const QString& text, QWidget* control);
    void setEnabled(QWidget* control, bool on) const;
    void setEnabled(std::initializer_list<QWidget*> controls, bool on) const;

private:
    QHash<QWidget*, QLabel*> labels_;
};

}  // namespace hv::callui
