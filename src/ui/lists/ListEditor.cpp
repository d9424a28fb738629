/*
 * Runs the modal dialog that edits one of the four call lists. The constructor builds the
 * controls, then load() finds the list scope, which the heading, the grid model and the final
 * refill share. Closing goes through done(), which commits the open row, saves the window position
 * and refills the opener. openListEditor() picks the dialog class for a kind and blocks until the
 * dialog is closed.
 */
#include "ListEditor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "ListGrid.h"
#include "MtNat1.h"
#include "MtNat2.h"
#include "MtPri1.h"
#include "MtSec1.h"
#include "app/AppContext.h"
#include "lists/ListGridModel.h"
#include "lists/ListOpener.h"
#include "widgets/WindowPos.h"

namespace hv {

namespace {

QLabel* exampleLabel(const QString& text, bool blue, bool bold, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QString style;
    if (blue)
        style += QStringLiteral("color: blue;");
    if (bold)
        style += QStringLiteral("font-weight: bold;");
    // With neither flag set the style is empty and the label keeps the dialog's normal look.
    label->setStyleSheet(style);
    return label;
}

}  // namespace

ListEditor::ListEditor(AppContext& ctx, ListKind kind, ListOpener* opener,
                       const ListEditorTexts& texts, QWidget* parent)
    : QDialog(parent), ctx_(ctx), kind_(kind), opener_(opener) {
    const ListDef& def = listDef(kind);
    setObjectName(def.form);
    setWindowTitle(def.caption);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    // Has to come before load(), which fills the heading and the grid created here.
    build(texts);
    guarded(ctx_.errors, locator("Form_Load").constData(), [&] { load(); });
}

// Callers take constData() of the returned temporary. It lives until the end of the full
// expression, which covers the guarded() call, but the pointer must not be kept longer.
QByteArray ListEditor::locator(const char* handler) const {
    return (listDef(kind_).form + QLatin1Char('.') + QLatin1String(handler)).toLatin1();
}

void ListEditor::build(const ListEditorTexts& texts) {
    const ListDef& def = listDef(kind_);

    auto* side = new QVBoxLayout;
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Picture1"));
    picture->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(32, 32));
    side->addWidget(picture);
    auto* explanation = new QLabel(texts.explanation, this);
    explanation->setObjectName(QStringLiteral("lblExplanation"));
    explanation->setWordWrap(true);
    explanation->setFixedWidth(220);
    side->addWidget(explanation);
    side->addWidget(new QLabel(QStringLiteral("Example:"), this));
    // childStyle swaps the emphasis: when true the heading is blue and the entries are bold, when
    // false the entries are blue and plain. boldHeading affects the heading alone.
    side->addWidget(exampleLabel(texts.exampleHeading, texts.childStyle, texts.boldHeading, this));
    for (const QString& entry : texts.exampleEntries)
        side->addWidget(exampleLabel(entry, !texts.childStyle, texts.childStyle, this));
    side->addStretch();

    auto* main = new QVBoxLayout;
    // Only child lists have a parent to name, so heading_ stays null for the others and load()
    // tests it.
    if (def.isChild()) {
        heading_ = new QLabel(this);
        heading_->setObjectName(kind_ == ListKind::SubNatures ? QStringLiteral("lblNatureofCall")
                                                              : QStringLiteral("lblSecondary"));
        heading_->setAlignment(Qt::AlignCenter);
        heading_->setStyleSheet(QStringLiteral("font-weight: bold;"));
        main->addWidget(heading_);
    }
    grid_ = new ListGrid(ctx_.ws, this);
    grid_->setObjectName(kind_ == ListKind::Secondaries ? QStringLiteral("SecondaryGrid")
                                                        : QStringLiteral("NatureGrid"));
    grid_->setMinimumSize(260, 240);
    main->addWidget(grid_);
    close_ = new QPushButton(QStringLiteral("Close"), this);
    close_->setObjectName(QStringLiteral("btnClose"));
    // Push buttons in a dialog are auto-default otherwise, and Enter pressed in the grid could
    // then close the editor.
    close_->setAutoDefault(false);
    connect(close_, &QPushButton::clicked, this, &QDialog::close);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close_);
    main->addLayout(buttons);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(side);
    layout->addLayout(main);
    // Comes last, because the size hint counts only what is already in the layouts.
    setFixedSize(sizeHint());
}

void ListEditor::load() {
    COTWRestoreWindowsPos(ctx_, listDef(kind_).form, this);
    // Kept as a member because done() refills the opener with the same scope that the grid was
    // opened on.
    scope_ = findListScope(ctx_.db.calls, kind_, opener_);
    if (heading_)
        heading_->setText(scope_.parentName);
    model_ = new ListGridModel(ctx_, kind_, scope_, this);
    grid_->setGridModel(model_);
}

// The Close button, the close box and Esc all end here through QDialog. Returning without calling
// QDialog::done() keeps the dialog open.
void ListEditor::done(int result) {
    if (!unloaded_) {
        if (!grid_->commitOpenEdit())
            return;  // the refused row stays in edit
        // Set only after the commit succeeds, so a refused close can be tried again, while a
        // repeated call after a successful one skips the saving and refilling.
        unloaded_ = true;
        const ListDef& def = listDef(kind_);
        COTWSaveWindowPos(ctx_, def.form, this);
        guarded(ctx_.errors, locator("Form_Unload").constData(),
                [&] { refillOpener(ctx_.db.calls, kind_, scope_, opener_); });
    }
    QDialog::done(result);
}

// The opener must stay alive until this returns, since done() still uses it. A new ListKind needs
// its own case, or editor would be empty at exec().
void openListEditor(AppContext& ctx, ListKind kind, ListOpener* opener, QWidget* parent) {
    std::unique_ptr<ListEditor> editor;
    switch (kind) {
        case ListKind::Natures:
            editor = std::make_unique<MtNat1>(ctx, opener, parent);
            break;
        case ListKind::SubNatures:
            editor = std::make_unique<MtNat2>(ctx, opener, parent);
            break;
        case ListKind::Primaries:
            editor = std::make_unique<MtPri1>(ctx, opener, parent);
            break;
        case ListKind::Secondaries:
            editor = std::make_unique<MtSec1>(ctx, opener, parent);
            break;
    }
    // Returns only after the dialog has closed, so by then done() has already dealt with the
    // opener; the dialog itself is deleted on leaving the function.
    editor->exec();
}

}  // namespace hv
