/*
 * Builds the labels that show a call and fills them from a loaded CallForm. The constructor makes
 * the labels, the box builders place those same labels in layouts, and show() writes the texts, so
 * a loaded call can be shown again without rebuilding anything. Each builder is meant to run once,
 * because a second run would move the labels into the new box. The contact number has no member of
 * its own: show() writes it into lblContactID_, and contactClicked() reads it back from there to
 * decide between the contact editor and a notice.
 */
#include "CallDisplay.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QVBoxLayout>

#include "CallControls.h"
#include "app/AppContext.h"
#include "base/DateText.h"
#include "calls/CallForm.h"
#include "calls/ServiceLevels.h"
#include "contacts/ContactFeature.h"

namespace hv {

using namespace callui;

// Null and empty differ here: QString() leaves the label alone, while a non-null "" clears it.
// Callers rely on this to keep the initial text where nothing was loaded.
void showLoaded(QLabel* label, const QString& text) {
    if (!text.isNull())
        label->setText(text);
}

namespace {

// The caption that opens the linked contact: blue and underlined.
class LinkCaption : public QLabel {
public:
    // The click is passed on through a std::function, so the class needs no signal and no Q_OBJECT
    // and can stay local to this source file.
    LinkCaption(const QString& text, std::function<void()> clicked)
        : QLabel(text), clicked_(std::move(clicked)) {
        setObjectName(QStringLiteral("ContactLookUp"));
        setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // QLabel finishes its own handling before the callback runs, since the callback may open a box
    // or another window.
    void mouseReleaseEvent(QMouseEvent* event) override {
        QLabel::mouseReleaseEvent(event);
        clicked_();
    }

private:
    std::function<void()> clicked_;
};

// The position in the list is the grid row: captions go in column 0, values in column 1. Captions
// are top-aligned so that they stay level with the first line of a taller value. The grid is
// returned so that a caller can append rows of its own.
QGridLayout* labelGrid(QGroupBox* box, const QList<QPair<QWidget*, QLabel*>>& rows) {
    auto* g = new QGridLayout(box);
    int row = 0;
    for (const auto& [caption, value] : rows) {
        g->addWidget(caption, row, 0, Qt::AlignTop);
        g->addWidget(value, row, 1);
        ++row;
    }
    g->setColumnStretch(1, 1);
    return g;
}

QLabel* caption(const char* text) {
    return new QLabel(QString::fromLatin1(text));
}

}  // namespace

// Being a child of the screen, the object is deleted with it. The labels have no parent yet; they
// get one when a builder's box takes them into its layout.
CallDisplay::CallDisplay(AppContext& ctx, QWidget* screen, const QString& initial,
                         QString contactOpener)
    : QObject(screen),
      ctx_(ctx),
      screen_(screen),
      initial_(initial),
      opener_(std::move(contactOpener)) {
    lblCallID_ = named(new QLabel(QStringLiteral("00000")), "lblCallID");
    lblCallID_->setFrameShape(QFrame::Box);
    lblCallID_->setAlignment(Qt::AlignCenter);
    QFont big = lblCallID_->font();
    // Scaled from the default font instead of using a fixed size, so 10 points become 18.
    big.setPointSizeF(big.pointSizeF() * 1.8);
    big.setBold(true);
    lblCallID_->setFont(big);
    lblCallID_->setMinimumWidth(110);
    lblContactID_ = contactIdLabel();
    lblDateTime_ = valueLabel("lblDateTime", initial);
    lblOpenedBy_ = valueLabel("lblOpenedBy", initial);
    lblCallerResource_ = valueLabel("lblCallerResource", initial);
    lbNatureofCall_ = valueLabel("lbNatureofCall", initial);
    lblSubNatureofCall_ = valueLabel("lblSubNatureofCall", initial);
    lblPrimaryLocation_ = valueLabel("lblPrimaryLocation", initial);
    lblSecondaryLocation_ = valueLabel("lblSecondaryLocation", initial);
    lblPriority_ = valueLabel("lblPriority", initial);
    // The due time and the escalation labels start empty whatever `initial` is, so a call that was
    // never escalated shows blanks there and not "---".
    lblDueTime_ = valueLabel("lblDueTime", QString());
    lblEscalationDateTime_ = valueLabel("lblEscalationDateTime", QString());
    lblEscalatedBy_ = valueLabel("lblEscalatedBy", QString());
    lblEscalatedTo_ = valueLabel("lblEscalatedTo", QString());
    lblEscalationType_ = valueLabel("lblEscalationType", QString());
}

QWidget* CallDisplay::numberBox() {
    auto* box = new QWidget;
    auto* l = new QHBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    auto* picture = named(new QLabel, "Picture1");
    picture->setPixmap(
        screen_->style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(40, 40));
    l->addWidget(picture);
    l->addWidget(caption("Call Number"));
    l->addWidget(lblCallID_);
    // Although hidden, the label goes into the layout, which gives it a parent and so an owner.
    l->addWidget(lblContactID_);
    l->addStretch();
    return box;
}

QGroupBox* CallDisplay::initialGroup() {
    auto* box = named(new QGroupBox(QStringLiteral("Initial Call Information")), "fraInitial");
    // The lambda holds `this`, so the box must not be used after this object is gone; both belong
    // to the same screen.
    auto* lookUp =
        new LinkCaption(QStringLiteral("Caller/Resource:"), [this] { contactClicked(); });
    labelGrid(box, {{caption("Date/Time:"), lblDateTime_},
                    {caption("Opened By:"), lblOpenedBy_},
                    {lookUp, lblCallerResource_},
                    {caption("Nature of Call:"), lbNatureofCall_},
                    {caption("Sub-Nature of Call:"), lblSubNatureofCall_},
                    {caption("Primary Location:"), lblPrimaryLocation_},
                    {caption("Secondary Location:"), lblSecondaryLocation_},
                    {caption("Call Priority:"), lblPriority_},
                    {caption("Due:"), lblDueTime_}});
    return box;
}

QGroupBox* CallDisplay::escalationGroup(QWidget* notes) {
    auto* box = named(new QGroupBox(QStringLiteral("Escalation Information")), "fraEscalation");
    QGridLayout* g = labelGrid(box, {{caption("Date/Time:"), lblEscalationDateTime_},
                                     {caption("Escalated By:"), lblEscalatedBy_},
                                     {caption("Escalated To:"), lblEscalatedTo_},
                                     {caption("Escalated Type:"), lblEscalationType_}});
    auto* notesCaption = caption("Notes:");
    notesCaption->setBuddy(notes);
    // Row 4 follows the four rows, 0 to 3, that labelGrid has just filled. A row added to that
    // list must move this number too.
    g->addWidget(notesCaption, 4, 0, Qt::AlignTop);
    g->addWidget(notes, 4, 1);
    return box;
}

void CallDisplay::show(const CallForm& f, bool withContact, bool withType, bool toBlank) {
    // Numbers below 1 are stored as -1: contact 57 gives "57", contact 0 gives "-1". Without
    // withContact the label keeps the text it already had.
    if (withContact)
        lblContactID_->setText(QString::number(f.contactId >= 1 ? f.contactId : -1));
    lblCallID_->setText(formatCallNumber(f.callNumber));
    showLoaded(lblCallerResource_, f.caller);
    // Written without a Null check, so a loaded call always replaces the initial text here.
    lblDateTime_->setText(f.openDate + QLatin1Char(' ') + f.openTime);
    showLoaded(lblOpenedBy_, f.openedBy);
    showLoaded(lblEscalatedBy_, f.escalatedBy);
    if (!f.escalatedTo.isNull())
        lblEscalatedTo_->setText(toBlank ? f.escalatedTo + QLatin1Char(' ') : f.escalatedTo);
    if (withType)
        showLoaded(lblEscalationType_, f.escalationType);
    showLoaded(lbNatureofCall_, f.nature);
    showLoaded(lblSubNatureofCall_, f.subNature);
    showLoaded(lblPrimaryLocation_, f.primary);
    showLoaded(lblSecondaryLocation_, f.secondary);
    // The due time by the desk's service levels as they are now.
    lblDueTime_->setText(sla::dueTimeText(sla::readServiceLevels(ctx_.db.calls), f.openDate,
                                          f.openTime, f.priority, f.closed, ctx_.clock.now()));
    // A code other than 0, 1 or 2 has no name: the label keeps its first text.
    if (f.priority) {
        const QString name = priorityName(*f.priority);
        if (!name.isEmpty())
            lblPriority_->setText(name);
    }
    // Unlike the showLoaded calls, a Null text empties this label.
    lblEscalationDateTime_->setText(f.escalationDateTime);
}

// Runs inside guarded, under the screen's object name plus the handler's name. The temporary
// string behind qPrintable lives until guarded returns.
void CallDisplay::contactClicked() {
    guarded(ctx_.errors, qPrintable(screen_->objectName() + QStringLiteral(".ContactLookUp_Click")),
            [&] {
                // toInt gives 0 for a text that is not a number, which then counts as no contact,
                // just like -1.
                const qint32 contact = lblContactID_->text().toInt();
                // The notice comes up when the feature is off, or when there is a contact but no
                // showContact to open it. With the feature on and "-1" in the label, the test
                // fails even if showContact is unset, and control reaches the "No Contact
                // Associated." box.
                if (!contactFeatureOn(ctx_.settings) || (contact > 0 && !showContact)) {
                    ctx_.ws.messageBox(rolvexNoticeText(), BoxKind::Information,
                                       rolvexNoticeTitle());
                    return;
                }
                if (contact > 0) {
                    showContact(opener_, contact);
                    return;
                }
                ctx_.ws.messageBox(QStringLiteral("No Contact Associated."), BoxKind::QuestionIcon,
                                   rolvexNoticeTitle());
            });
}

}  // namespace hv
