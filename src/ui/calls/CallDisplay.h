#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QGroupBox;
class QLabel;
class QWidget;

namespace hv {

class AppContext;
struct CallForm;

// The read-only part that the update, view and delete screens share: the call
// number, the facts of the call as it was taken, the escalation labels and the
// caller caption that opens the linked contact.
class CallDisplay : public QObject {
    Q_OBJECT
public:
    // initial: the first texts of the facts ("---", or empty on the view
    // screen); contactOpener: the word the contact editor is told ("UPDTREC",
    // "Delrec"; empty on the view screen).
    CallDisplay(AppContext& ctx, QWidget* screen, const QString& initial, QString contactOpener);

    // Opens the contact editor in View mode on a contact number for the
    // opener word; only with the contact feature on. Unset: the contact
    // manager's notice.
    std::function<void(const QString& opener, qint32 contactId)> showContact;

    // "Call Number" with lblCallID, and Picture1.
    QWidget* numberBox();
    // "Initial Call Information".
    QGroupBox* initialGroup();
    // "Escalation Information" with the screen's notes control.
    QGroupBox* escalationGroup(QWidget* notes);

    // Shows a loaded call or entry. A Null column leaves its label as it was.
    // withContact: lblContactID too (not for a knowledge-base entry);
    // withType: lblEscalationType too; toBlank: lblEscalatedTo with a blank
    // after the name.
    void show(const CallForm& form, bool withContact, bool withType, bool toBlank = false);

    QLabel* callId() const { return lblCallID_; }
    QLabel* contactId() const { return lblContactID_; }
    QLabel* dateTime() const { return lblDateTime_; }
    QLabel* caller() const { return lblCallerResource_; }
    QLabel* priority() const { return lblPriority_; }
    QLabel* dueTime() const { return lblDueTime_; }

private:
    void contactClicked();

    AppContext& ctx_;
    QWidget* screen_;
    QString initial_;
    QString opener_;
    QLabel* lblCallID_;
    QLabel* lblContactID_;
    QLabel* lblDateTime_;
    QLabel* lblOpenedBy_;
    QLabel* lblCallerResource_;
    QLabel* lbNatureofCall_;
    QLabel* lblSubNatureofCall_;
    QLabel* lblPrimaryLocation_;
    QLabel* lblSecondaryLocation_;
    QLabel* lblPriority_;
    QLabel* lblDueTime_;
    QLabel* lblEscalationDateTime_;
    QLabel* lblEscalatedBy_;
    QLabel* lblEscalatedTo_;
    QLabel* lblEscalationType_;
};

// Sets a label to a loaded text; a Null text leaves it as it was.
void showLoaded(QLabel* label, const QString& text);

}  // namespace hv
