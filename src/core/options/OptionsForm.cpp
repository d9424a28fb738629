#include "OptionsForm.h"

#include <cmath>

#include "base/Error.h"
#include "base/NumberText.h"
#include "base/ProgramSettings.h"
#include "base/WindowSystem.h"

namespace hv::options {

namespace {

// The groups in the order the dialog puts them on screen; the mail time
// comes between the mail notification and the knowledge-base prompt.
constexpr Group kLoadBeforeMailTime[] = {
    Group::FollowCheckBox,      Group::CloseCallCheckBox, Group::UpdateCallClose,
    Group::ModifyCallClose,     Group::DeleteCallClose,   Group::ViewCallClose,
    Group::ResolutionStats,     Group::NewCallOpened,     Group::NewCallSaved,
    Group::NewMailNotification,
};
constexpr Group kLoadAfterMailTime[] = {
    Group::KBPrompt, Group::ResultsDisplay, Group::AfterResults,
    Group::LastData, Group::AddResolution,
};

QString numberText(double value) {
    // Whole numbers without a decimal point or exponent, as users type them.
    if (value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

}  // namespace

OptionsForm::OptionsForm(WindowSystem& ws) : ws_(ws) {
    chosen_[size_t(Group::AfterResults)] = kLeaveResultsOpen;
}

// While loading, the results list counts as staying open until its stored
// choice arrives, so the call-screen groups loaded before it do not ask
// about it. After a load that stopped before it, only a choice the user made
// counts, so OK never writes a call-screen group against an unseen "After
// Results".
bool OptionsForm::resultsStayOpen() const {
    if (!touched_[size_t(Group::AfterResults)] && !loading_)
        return false;
    return chosen_[size_t(Group::AfterResults)] == kLeaveResultsOpen;
}

void OptionsForm::set(Group group, int index) {
    const GroupDef& def = groupDef(group);
    if (index < 0 || index >= def.captions.size())
        throw Error(kNoSuchButton,
                    QStringLiteral("Control array element '%1' doesn't exist").arg(index));
    chosen_[size_t(group)] = index;
    touched_[size_t(group)] = true;
}

void OptionsForm::select(Group group, int index) {
    set(group, index);
    if (group == Group::AfterResults) {
        if (index == kCloseResults)
            resultsClosing();
        return;
    }
    for (const CallScreenGroup& c : callScreenGroups())
        if (c.group == group && index == kReturnToResults)
            callScreenChosen(group);
}

// Returning to the results needs a results list that stays open.
void OptionsForm::callScreenChosen(Group group) {
    if (resultsStayOpen())
        return;
    const Answer a = ws_.messageBox(
        QStringLiteral("In order to select this option you must change the option to leave the "
                       "result open after the data is selected. Do you wish to change this "
                       "option now?"),
        BoxKind::YesNo, QStringLiteral("Options"));
    if (isYes(a))
        select(Group::AfterResults, kLeaveResultsOpen);
    else
        select(group, kReturnToSearch);
}

// The results list may close only while no call screen returns to it.
void OptionsForm::resultsClosing() {
    for (const CallScreenGroup& c : callScreenGroups()) {
        if (selected(c.group) != kReturnToResults)
            continue;
        ws_.messageBox(QStringLiteral("You can not change this option. In order to change this "
                                      "you will have to change the %1 call option on the screen "
                                      "behaviour tab.")
                           .arg(c.word),
                       BoxKind::Plain);
        select(Group::AfterResults, kLeaveResultsOpen);
        return;
    }
}

void OptionsForm::load(const ProgramSettings& settings) {
    auto loadGroup = [&](Group g) {
        const double stored = leadingNumber(settings[groupDef(g).cell]);
        // A fraction names no button either.
        const int index =
            stored == std::trunc(stored) && std::fabs(stored) < 1000 ? int(stored) : -1;
        if (index < 0 || index >= groupDef(g).captions.size())
            throw Error(kNoSuchButton, QStringLiteral("Control array element '%1' doesn't exist")
                                           .arg(settings[groupDef(g).cell]));
        select(g, index);
    };
    loading_ = true;
    try {
        for (Group g : kLoadBeforeMailTime)
            loadGroup(g);
        mailTime_ = mailTimeSetting(settings[cell::CheckMailTime]);
        for (Group g : kLoadAfterMailTime)
            loadGroup(g);
    } catch (...) {
        loading_ = false;
        throw;
    }
    loading_ = false;
}

void OptionsForm::save(ProgramSettings& settings) {
    saved_ = true;
    for (const GroupDef& d : groups())
        if (touched_[size_t(d.group)])
            settings[d.cell] = QString::number(*selected(d.group));
    if (mailTime_)
        settings[cell::CheckMailTime] = mailTimeSetting(*mailTime_);
}

bool OptionsForm::confirmClose() {
    if (saved_)
        return true;
    return isYes(ws_.messageBox(QStringLiteral("Are you sure you wish to cancel the settings?\r"
                                               "Any changes will be lost."),
                                BoxKind::YesNo, QStringLiteral("Settings")));
}

QString mailTimeSetting(const QString& text) {
    const double minutes = leadingNumber(text);
    // Digits beyond any number ("1e400") would be stored as "inf", which
    // reads back as 0: the default instead.
    return std::isfinite(minutes) ? numberText(minutes) : QStringLiteral("1");
}

}  // namespace hv::options
