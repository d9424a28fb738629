/*
 * Builds a small fixed-size dialog with the product's picture, labels and legal notice, and fills
 * in the version and build when it is loaded. open() is the way in: it constructs the box, marks
 * it for deletion on close, loads it and hands it back unshown. The constructor leaves the version
 * and build labels empty, and formLoad() sets them from the application context. The OK button and
 * Escape both end in reject(), which also schedules the deletion.
 */
#include "About.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/AppContext.h"
#include "widgets/FormHelpers.h"
#include "widgets/ProductPicture.h"

namespace hv {

namespace {

// The parent owns the label, so no caller deletes it. The name becomes the object name, by which
// the label can be found later.
QLabel* label(QWidget* parent, const char* name, const QString& text = {}) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

}  // namespace

About::About(AppContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      ctx_(ctx) {
    setObjectName(QStringLiteral("About"));
    setWindowTitle(QStringLiteral("About Helvara"));

    auto* picture = label(this, "picImage");
    picture->setPixmap(productPicture());
    QLabel* title = label(this, "lblTitle", QStringLiteral("Helvara"));
    QFont big = title->font();
    big.setPointSize(28);
    big.setBold(true);
    title->setFont(big);

    auto* legal = new QFrame(this);
    legal->setObjectName(QStringLiteral("fraLegal"));
    legal->setFrameShape(QFrame::StyledPanel);
    auto* notice = label(legal, "lblLegal",
                         QStringLiteral("Warning: this computer program is protected by copyright "
                                        "law. Unauthorised copying or distribution of this "
                                        "program, or any part of it, is not permitted."));
    notice->setWordWrap(true);
    auto* legalLayout = new QVBoxLayout(legal);
    legalLayout->addWidget(notice);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    ok->setAutoDefault(true);
    // OK is also the cancel button: Escape comes to reject(), which does the same.
    connect(ok, &QPushButton::clicked, this, &About::reject);

    // These two are kept as members because their text arrives only in formLoad().
    version_ = label(this, "VersionNumber");
    build_ = label(this, "BuildNumber");

    // The picture spans rows 0 to 2 of the left column beside the title, system and edition; the
    // legal notice in row 6 spans both columns.
    auto* grid = new QGridLayout(this);
    grid->addWidget(picture, 0, 0, 3, 1, Qt::AlignTop);
    grid->addWidget(title, 0, 1);
    grid->addWidget(label(this, "lblOS", QStringLiteral("For Windows")), 1, 1);
    grid->addWidget(label(this, "lblEdition", QStringLiteral("Standard Edition")), 2, 1);
    grid->addWidget(label(this, "lblCompany", QStringLiteral("Morvane")), 3, 1);
    grid->addWidget(version_, 4, 1);
    grid->addWidget(build_, 5, 1);
    grid->addWidget(legal, 6, 0, 1, 2);
    grid->addWidget(ok, 7, 1, Qt::AlignRight);
    // Ties the dialog to its layout's size hint: the user can't resize it, yet it still follows
    // the labels when their text changes.
    grid->setSizeConstraint(QLayout::SetFixedSize);
}

// The box deletes itself once closed, so a caller that keeps the pointer must expect it to dangle
// after that.
About* About::open(AppContext& ctx, QWidget* parent) {
    auto* box = new About(ctx, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->formLoad();
    return box;
}

void About::formLoad() {
    guarded(ctx_.errors, "About.Form_Load", [&] {
        version_->setText(ctx_.info.versionText());
        build_->setText(ctx_.info.buildText());
        // The new texts change the room the labels need, so the size is settled before the box is
        // centred.
        adjustSize();
        CenterForm(this);
    });
}

// Deletion is deferred with deleteLater() because this runs inside the OK button's own click
// signal, and the button is a child of the box.
void About::reject() {
    guarded(ctx_.errors, "About.btnOK_Click", [&] {
        QDialog::reject();
        // Unloads the box, also where rejecting only hides it.
        if (testAttribute(Qt::WA_DeleteOnClose))
            deleteLater();
    });
}

}  // namespace hv
