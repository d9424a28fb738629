// The menu bar, the toolbar "Standard" and the status bar of the main window.
#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <utility>

#include "MainForm.h"
#include "base/CommandIds.h"
#include "widgets/AppIcons.h"

namespace hv {

namespace {

// One leaf of the Reports menu: "&Detailed" and "&Summary" under a period.
struct ReportPeriod {
    const char* caption;
    const char* detailed;
    const char* summary;
};
struct ReportGroup {
    const char* caption;
    // The report lambda in buildMenus walks all three places, so a group needs three full entries;
    // one left out would be null and still get a submenu.
    ReportPeriod periods[3];
};

// The identifiers do not follow one spelling pattern: here the two for "All" have a hyphen and the
// others none. Each string reaches toolClick exactly as written, so a command has to be registered
// under the same spelling.
constexpr ReportGroup kOpenReports{
    "&Open Calls",
    {{"&All", "ID_Detailed-RPTOpenCallAll", "ID_Summary-RPTOpenCallAll"},
     {"&Today", "ID_DetailedRPTOpenCallToday", "ID_SummaryRPTOpenCallToday"},
     {"Advanced", "ID_DetailedRPTOpenCallAdvanced", "ID_SummaryRPTOpenCallAdvanced"}}};
constexpr ReportGroup kClosedReports{
    "&Closed Calls",
    {{"&All", "ID_DetailedRPTClosedCallAll", "ID_SummaryRPTClosedCallAll"},
     {"&Today", "ID_DetailedClosedCallsToday", "ID_SummaryRPTClosedCallsToday"},
     {"Advanced", "ID_DetailedRPTClosedCallsAdvanced", "ID_SummaryRPTClosedCallsAdvanced"}}};
constexpr ReportGroup kRequiredReports{
    "&Required",
    {{"&All", "ID_DetailedRPTFollowUpRequiredAll", "ID_SummaryRPTFollowupRequiredAll"},
     {"&Today", "ID_DetailedRPTFollowupRequiredToday", "ID_SummaryRPTFollowupRequiredToday"},
     {"Advanced", "ID_DetailedRPTFollowupRequiredAdvanced", "ID_SummaryFollowupRequiredAdvanced"}}};
constexpr ReportGroup kCompletedReports{
    "&Completed",
    {{"&All", "ID_DetailedRPTFollowUpCompletedAll", "ID_SummaryRPTFollowUpCompletedAll"},
     {"&Today", "ID_DetailedRPTFollowUpCompletedToday", "ID_SummaryRPTFollowupCompletedToday"},
     {"Advanced", "ID_DetailedRPTFollowupCompletedAdvanced",
      "ID_SummaryRPTFollowupCompletedAdvanced"}}};

QString latin(const char* text) {
    return QString::fromLatin1(text);
}

}  // namespace

// Returns the action for a command identifier, making it on first request. The first caller's
// caption stays: a later call with another caption gets the existing action unchanged. The menus
// are therefore built before the toolbar, which passes an empty caption for commands that already
// have a menu entry.
QAction* MainForm::command(const QString& id, const QString& caption) {
    // Menu and toolbar share one action per command, as one tool in two bands.
    if (auto* existing = findChild<QAction*>(id, Qt::FindDirectChildrenOnly))
        return existing;
    auto* action = new QAction(caption, this);
    // The object name is the key that the lookup above searches by; without it each call would
    // make a second action for the same command.
    action->setObjectName(id);
    action->setData(id);
    // The identifier is captured by value because the lambda outlives this call. The command is
    // looked up only at the click, so actions can be made here before registerCommands has filled
    // the table.
    connect(action, &QAction::triggered, this, [this, id] { toolClick(id); });
    return action;
}

void MainForm::buildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("Menu"));
    auto add = [this](QMenu* menu, const char* id, const char* caption) {
        menu->addAction(command(latin(id), latin(caption)));
    };
    // Adds one group as a submenu with a further submenu per period, six commands in all. With
    // kOpenReports, Open Calls > Today > Summary runs "ID_SummaryRPTOpenCallToday".
    auto report = [this, &add](QMenu* parent, const ReportGroup& group) {
        QMenu* groupMenu = parent->addMenu(latin(group.caption));
        for (const auto& p : group.periods) {
            QMenu* period = groupMenu->addMenu(latin(p.caption));
            add(period, p.detailed, "&Detailed");
            add(period, p.summary, "&Summary");
        }
    };

    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    add(file, cmd::PrintSetup, "Print Setup");
    file->addSeparator();
    add(file, cmd::ChangePassword, "&Change Password");
    file->addSeparator();
    add(file, cmd::Logoff, "&Log off");
    add(file, cmd::Exit, "E&xit");

    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    add(edit, cmd::Cut, "Cu&t");
    add(edit, cmd::Copy, "&Copy");
    add(edit, cmd::Paste, "&Paste");
    add(edit, cmd::Clear, "Cle&ar");

    QMenu* calls = bar->addMenu(QStringLiteral("&Helvara"));
    add(calls, cmd::NewCall, "&New Call");
    add(calls, cmd::UpdateCall, "&Update Call");
    add(calls, cmd::ModifyCall, "&Modify Call...");
    add(calls, cmd::DeleteCall, "&Delete Call");
    calls->addSeparator();
    add(calls, cmd::ViewCall, "&View Call");

    QMenu* view = bar->addMenu(QStringLiteral("&View"));
    // Makes a View submenu with an "All" and a "Today" entry, each running its own command.
    auto allToday = [&](const char* caption, const char* all, const char* today) {
        QMenu* sub = view->addMenu(latin(caption));
        add(sub, all, "&All");
        add(sub, today, "&Today");
    };
    allToday("&Open Calls", cmd::AllOpenCalls, cmd::TodayOpenCalls);
    allToday("&Closed Calls", cmd::AllClosedCalls, cmd::TodayClosedCalls);
    allToday("&Follow-up Required", cmd::AllFollowupRequired, cmd::TodayFollowupRequired);
    add(view, cmd::TodaysNewCalls, "&Today's New Calls");
    add(view, cmd::OverdueCalls, "O&verdue Calls");
    add(view, cmd::HelvaraMail, "&Helvara &Mail");
    view->addSeparator();
    add(view, cmd::Options, "O&ptions");

    QMenu* kb = bar->addMenu(QStringLiteral("&Knowledge Base"));
    add(kb, cmd::KBSearch, "&Search");

    QMenu* reports = bar->addMenu(QStringLiteral("&Reports"));
    report(reports, kOpenReports);
    report(reports, kClosedReports);
    QMenu* followUp = reports->addMenu(QStringLiteral("&Follow-up"));
    report(followUp, kRequiredReports);
    report(followUp, kCompletedReports);
    add(reports, "ID_ServiceLevelReport", "&Service Levels by User and Month");
    reports->addSeparator();
    add(reports, cmd::Advanced, "&Advanced");

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    add(help, cmd::Contents, "&Contents");
    help->addSeparator();
    add(help, cmd::MorvaneWebsite, "Morvane Website");
    help->addSeparator();
    add(help, cmd::About, "&About...");

    // The usual keys of common commands.
    const std::pair<const char*, QKeySequence> keys[] = {
        {cmd::NewCall, QKeySequence::New},
        {cmd::KBSearch, QKeySequence::Find},
        {cmd::Contents, QKeySequence::HelpContents}};
    // The empty caption is never shown, since the menus above have already made these three
    // actions; this loop has to stay after them. The shortcut belongs to the shared action, and
    // each standard key resolves to the platform's own binding.
    for (const auto& [id, key] : keys)
        command(latin(id), QString())->setShortcut(key);
}

void MainForm::buildToolBar() {
    QToolBar* bar = addToolBar(QStringLiteral("Standard"));
    bar->setObjectName(QStringLiteral("Standard"));
    bar->setMovable(false);
    // Icons alone, or with their text where the desktop's style asks for text.
    bar->setToolButtonStyle(Qt::ToolButtonFollowStyle);
    // The caption matters only for a command without a menu entry, here View Data and Preview.
    // Such an action is made by this call and would otherwise have no text. For the rest, the
    // menu's caption stays.
    auto tool = [&](const char* id, const char* tip, const char* themeIcon, const char* ownIcon,
                    const char* caption = nullptr) {
        // Menu commands reuse their menu action; toolbar-only ones are made here.
        QAction* action = command(latin(id), caption ? latin(caption) : QString());
        // Tip and icon are set on the shared action, so they belong to the command's menu entry as
        // well.
        action->setToolTip(latin(tip));
        action->setIcon(commandIcon(themeIcon, ownIcon));
        bar->addAction(action);
    };
    // Takes the member pointer by reference, so the box made here is what viewList() and
    // reportList() return later. The prompt is added first and so becomes the current entry at
    // index 0.
    auto list = [&](QComboBox*& box, const char* id, const char* first, const char* tip) {
        box = new QComboBox(bar);
        box->setObjectName(latin(id));
        box->setToolTip(latin(tip));
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        box->addItem(latin(first));
        // addWidget wraps the box in an action, and that action gets the same name as the box.
        bar->addWidget(box)->setObjectName(latin(id));
    };

    tool(cmd::NewCall, "Add New Call", "document-new", "new-call");
    tool(cmd::UpdateCall, "Update Call", "document-edit", "update-call");
    tool(cmd::ModifyCall, "Modify Call", "document-properties", "modify-call");
    tool(cmd::DeleteCall, "Delete Call", "edit-delete", "delete-call");
    bar->addSeparator();
    tool(cmd::ViewCall, "View Call", "document-open", "view-call");
    bar->addSeparator();
    tool(cmd::Cut, "Cut", "edit-cut", "cut");
    tool(cmd::Copy, "Copy", "edit-copy", "copy");
    tool(cmd::Paste, "Paste", "edit-paste", "paste");
    bar->addSeparator();
    list(viewList_, cmd::ViewList, "<Select View>", "Data View List");
    // These entries follow the prompt, so the first one in kViewList has index 1. viewData passes
    // the current index to viewDataCommand, which makes the order of the entries significant.
    for (const auto& entry : kViewList)
        viewList_->addItem(latin(entry.text));
    tool(cmd::ViewData, "View Data", "view-list-details", "view-data", "View Data");
    bar->addSeparator();
    tool(cmd::HelvaraMail, "Helvara Mail", "internet-mail", "mail");
    bar->addSeparator();
    tool(cmd::Options, "Program Options", "preferences-system", "options");
    bar->addSeparator();
    // Only the prompt is added to this list here.
    list(reportList_, cmd::ReportList, "<Select a Report>", "Report List");
    tool(cmd::Preview, "Preview Report", "document-print-preview", "preview", "Preview");
    bar->addSeparator();
    tool(cmd::Contents, "Contents", "help-contents", "contents");
    tool(cmd::MorvaneWebsite, "Morvane Website", "internet-web-browser", "website");
    tool(cmd::About, "About Helvara 9.0", "help-about", "about");
}

void MainForm::buildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    noticePanel_ =
        new QLabel(QStringLiteral("Helvara 9.0 - Copyright Morvane. All rights reserved."), bar);
    noticePanel_->setObjectName(QStringLiteral("Panel1"));
    // This label must keep an empty text: statusBarPanelClick opens the mailbox only for a panel
    // without text. load() hides it, and the mail poll shows it again when there is new mail.
    mailPanel_ = new QLabel(bar);
    mailPanel_->setObjectName(QStringLiteral("Panel2"));
    mailPanel_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(16, 16));
    mailPanel_->setToolTip(QStringLiteral("You have new mail."));
    // The stretch of 1 gives the notice the spare width. A temporary status message can cover it,
    // while the mail indicator, added as a permanent widget, stays visible.
    bar->addWidget(noticePanel_, 1);
    bar->addPermanentWidget(mailPanel_);
    // A QLabel has no click signal, so the window watches both panels' events in eventFilter.
    noticePanel_->installEventFilter(this);
    mailPanel_->installEventFilter(this);
}

// Turns a mouse release on a status-bar panel into a panel click, whichever button it was. The
// event is then passed on to the base class, not swallowed, so the label still receives its own
// events.
bool MainForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == noticePanel_)
            statusBarPanelClick(1);
        if (watched == mailPanel_)
            statusBarPanelClick(2);
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace hv
