#pragma once

#include <QString>
#include <array>
#include <optional>

#include "OptionGroups.h"

namespace hv {

class ProgramSettings;
class WindowSystem;

namespace options {

// Failure number of a stored choice that names no button of its group.
constexpr int kNoSuchButton = 340;

// The choices of the options dialog and the rules between them. The dialog
// mirrors this state in its buttons; the questions and messages go through the
// window system.
class OptionsForm {
public:
    explicit OptionsForm(WindowSystem& ws);

    // The index of the chosen button; nothing before the group is loaded or
    // clicked, so a group a failed load never reached shows no choice.
    std::optional<int> selected(Group group) const {
        return touched_[size_t(group)] ? chosen_[size_t(group)] : std::nullopt;
    }
    // A click on a button, or a stored value put on screen: selects it and
    // keeps the call-screen groups and "After Results" consistent, asking or
    // telling the user as it does. Throws hv::Error (kNoSuchButton) for an
    // index the group lacks.
    void select(Group group, int index);

    // Puts the stored choices on screen in the dialog's load order. A stored
    // value outside its group throws at that group; those loaded before it
    // stay.
    void load(const ProgramSettings& settings);

    // The mail-time text as the box shows it (nothing before it is loaded).
    const std::optional<QString>& mailTime() const { return mailTime_; }
    void setMailTime(const QString& text) { mailTime_ = text; }

    // OK: every loaded or clicked group and the mail time into their cells;
    // after a load that stopped early the groups it never reached keep their
    // cells. Marks the dialog saved.
    void save(ProgramSettings& settings);
    bool saved() const { return saved_; }

    // Whether the dialog may close now: after OK at once, otherwise only when
    // the user confirms that the changes are lost.
    bool confirmClose();

private:
    void set(Group group, int index);
    void callScreenChosen(Group group);
    void resultsClosing();
    bool resultsStayOpen() const;

    WindowSystem& ws_;
    std::array<std::optional<int>, kGroupCount> chosen_{};
    std::array<bool, kGroupCount> touched_{};  // loaded or clicked
    std::optional<QString> mailTime_;
    bool loading_ = false;
    bool saved_ = false;
};

// "Check Mail Time" as stored: the leading number of the text in decimal
// ("2.5" stays "2.5", "12 min" is "12", letters are "0"); no range test, but a
// number too large for a double ("1e400") is the default "1".
QString mailTimeSetting(const QString& text);

}  // namespace options
}  // namespace hv
