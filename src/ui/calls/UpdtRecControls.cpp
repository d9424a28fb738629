#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "AttachmentPanel.h"
#include "CallDisplay.h"
#include "UpdtRec.h"
#include "app/AppContext.h"
#include "calls/CallStamps.h"

// The update screen's controls, their captions and wiring.
namespace hv {

using namespace callui;

void UpdtRec::buildControls() {
    display_ = new CallDisplay(ctx_, this, QStringLiteral("---"), QStringLiteral("UPDTREC"));
    auto caption = [this](const char* text, QWidget* control) {
        return captions_.add(QString::fromLatin1(text), control);
    };

    txtProblem_ = memo("txtProblem");
    txtSolution_ = memo("txtSolution");
    txtComments_ = memo("txtComments");
    txtNotes_ = memo("txtNotes");
    txtNotes_->setFixedHeight(70);
    txtProblem_->setFixedHeight(130);
    txtSolution_->setFixedHeight(130);
    txtComments_->setFixedHeight(80);
    auto* logs = named(new QGroupBox(QStringLiteral("Call Logs")), "fraCallLogs");
    auto* lg = new QVBoxLayout(logs);
    for (auto [text, field] :
         {std::pair{"Problem:", txtProblem_}, std::pair{"Solution:", txtSolution_},
          std::pair{"Comments:", txtComments_}}) {
        lg->addWidget(caption(text, field));
        lg->addWidget(field);
    }

    chkClosed_ = named(new QCheckBox(QStringLiteral("Call Closed")), "chkClosed");
    cboClosedBy_ = chooseOnly("cboClosedBy");
    txtClosedDate_ = lineEdit("txtClosedDate");
    btnCloseStamp_ = button("btnCloseStamp", QStringLiteral("STAMP"));
    chkFollowup_ = named(new QCheckBox(QStringLiteral("Follow-up Performed")), "chkFollowup");
    cboFollowupBy_ = chooseOnly("cboFollowupBy");
    txtFollowupDate_ = lineEdit("txtFollowupDate");
    btnFollowStamp_ = button("btnFollowStamp", QStringLiteral("STAMP"));
    auto stateGroup = [&](const char* title, const char* name, QCheckBox* box, QComboBox* by,
                          QLineEdit* date, QPushButton* stamp) {
        auto* group = named(new QGroupBox(QString::fromLatin1(title)), name);
        auto* g = new QGridLayout(group);
        g->addWidget(box, 0, 0, 1, 3);
        g->addWidget(caption("By:", by), 1, 0);
        g->addWidget(by, 1, 1, 1, 2);
        g->addWidget(caption("Date:", date), 2, 0);
        date->setMinimumWidth(170);
        g->addWidget(date, 2, 1);
        g->addWidget(stamp, 2, 2);
        g->setColumnStretch(1, 1);
        return group;
    };

    txtDays_ = lineEdit("txtDays");
    txtHours_ = lineEdit("txtHours");
    txtMinutes_ = lineEdit("txtMinutes");
    auto* stats = named(new QGroupBox(QStringLiteral("Resolution Stats")), "fraResolutionStats");
    auto* sg = new QGridLayout(stats);
    int srow = 0;
    for (auto [text, field] : {std::pair{"Days:", txtDays_}, std::pair{"Hours:", txtHours_},
                               std::pair{"Minutes:", txtMinutes_}}) {
        sg->addWidget(caption(text, field), srow, 0);
        sg->addWidget(field, srow, 1);
        ++srow;
    }

    btnEscalate_ = button("btnEscalate", QStringLiteral("&Escalate"));
    btnSave_ = button("btnSave", QStringLiteral("&Save"));
    btnCancel_ = button("btnCancel", QStringLiteral("&Cancel"));
    cmdHistory_ = button("cmdHistory", QStringLiteral("&History"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdHistory_);
    buttons->addStretch();
    for (QPushButton* b : {btnEscalate_, btnSave_, btnCancel_})
        buttons->addWidget(b);

    auto* left = new QVBoxLayout;
    left->addWidget(display_->numberBox());
    left->addWidget(display_->initialGroup());
    left->addWidget(display_->escalationGroup(txtNotes_));
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(stateGroup("Close Call", "fraCloseCall", chkClosed_, cboClosedBy_,
                                txtClosedDate_, btnCloseStamp_));
    right->addWidget(stats);
    right->addWidget(stateGroup("Follow-up Information", "fraFollowup", chkFollowup_,
                                cboFollowupBy_, txtFollowupDate_, btnFollowStamp_));
    attachments_ = new AttachmentPanel(ctx_, "UpdtRec", true);
    right->addWidget(attachments_, 1);
    right->addLayout(buttons);
    auto* top = new QHBoxLayout(this);
    top->addLayout(left, 3);
    top->addWidget(logs, 3);
    top->addLayout(right, 2);

    watchTextFields({txtProblem_, txtSolution_, txtComments_, txtNotes_, txtClosedDate_, txtDays_,
                     txtHours_, txtMinutes_, txtFollowupDate_});
    watchDateFields({txtClosedDate_, txtFollowupDate_});

    connect(btnCloseStamp_, &QPushButton::clicked, this, [this] {
        guarded(ctx_.errors, "UpdtRec.btnCloseStamp_Click",
                [&] { txtClosedDate_->setText(nowText(Stamp::ClosedDate)); });
    });
    connect(btnFollowStamp_, &QPushButton::clicked, this, [this] {
        guarded(ctx_.errors, "UpdtRec.btnFollowStamp_Click",
                [&] { txtFollowupDate_->setText(nowText(Stamp::FollowupDateLong)); });
    });
    connect(chkClosed_, &QCheckBox::toggled, this, &UpdtRec::closedClicked);
    connect(chkFollowup_, &QCheckBox::toggled, this, &UpdtRec::followupClicked);
    connect(btnSave_, &QPushButton::clicked, this, &UpdtRec::saveClicked);
    connect(btnEscalate_, &QPushButton::clicked, this, &UpdtRec::escalateClicked);
    connect(btnCancel_, &QPushButton::clicked, this, &UpdtRec::cancelClicked);
    connect(cmdHistory_, &QPushButton::clicked, this, [this] {
        guarded(ctx_.errors, "UpdtRec.cmdHistory_Click",
                [&] { showHistory(display_->callId()->text().toLongLong()); });
    });

    // The closer and follow-up groups start disabled; their boxes do not.
    captions_.setEnabled({cboClosedBy_, txtClosedDate_, btnCloseStamp_, cboFollowupBy_,
                          txtFollowupDate_, btnFollowStamp_},
                         false);
    setFixedSize(QSize(1060, sizeHint().height()));
}

}  // namespace hv
