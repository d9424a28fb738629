#pragma once

#include <QString>

#include "CallScreen.h"

class QHBoxLayout;
class QLabel;

namespace hv {

class CallDisplay;
struct CallForm;

// The read-only sheet of one call that the view and delete screens show; the
// two differ in some control names, first texts and how the follow-up date
// is written.
class CallSheet : public CallScreen {
    Q_OBJECT
public:
    struct Names {
        const char *problem, *solution, *comments, *notes;
        const char *closed, *closedBy, *closedDate;
        const char *days, *hours, *minutes;
        const char *followUp, *followUpBy, *followUpDate;
        const char* followUpCaption;
    };

    CallDisplay* display() const { return display_; }

protected:
    CallSheet(AppContext& ctx, ScreenHooks* hooks, const char* formName, const Names& names,
              const QString& initial, const QString& contactOpener, QWidget* parent);

    // Lays the sheet out with the screen's buttons below it and, above them,
    // the call's files when the screen shows them.
    void layOut(QHBoxLayout* buttons, QWidget* files = nullptr);
    // Shows a loaded call or entry. shortFollowUpDate: the follow-up date as
    // "mmm d, yyyy" (view) rather than the general date-and-time text (delete).
    void showCall(const CallForm& form, bool withContact, bool withType, bool shortFollowUpDate);

    QLabel* problem_;
    QLabel* solution_;
    QLabel* comments_;
    QLabel* notes_;

private:
    Names names_;
    CallDisplay* display_;
    QLabel* closed_;
    QLabel* closedBy_;
    QLabel* closedDate_;
    QLabel* days_;
    QLabel* hours_;
    QLabel* minutes_;
    QLabel* followUp_;
    QLabel* followUpBy_;
    QLabel* followUpDate_;
};

}  // namespace hv
