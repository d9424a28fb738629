/*
 * Shows a Markdown guide in a text browser and follows its links itself. A clicked link arrives in
 * follow: one into the shown document goes to showSection, which looks for the heading whose text
 * anchorOf turns into the link's fragment. Other links are handed to the desktop.
 */
#include "HelpWindow.h"

#include <QAbstractTextDocumentLayout>
#include <QDesktopServices>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace hv {

namespace {

// A heading's link name as the guide's contents write it: lower case, blanks
// as hyphens, punctuation left out.
QString anchorOf(const QString& heading) {
    QString out;
    // "Getting Started: Part 2" becomes "getting-started-part-2"; the colon is dropped and each
    // blank gives one hyphen.
    for (const QChar c : heading.toLower()) {
        if (c.isLetterOrNumber() || c == QLatin1Char('-'))
            out += c;
        else if (c == QLatin1Char(' '))
            out += QLatin1Char('-');
    }
    return out;
}

}  // namespace

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Helvara Help"));
    browser_ = new QTextBrowser(this);
    browser_->setAccessibleName(QStringLiteral("User guide"));
    browser_->setObjectName(QStringLiteral("txtHelp"));
    // Markdown headings carry no anchors of their own: links are followed here.
    browser_->setOpenLinks(false);
    connect(browser_, &QTextBrowser::anchorClicked, this, &HelpWindow::follow);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    resize(720, 560);
}

void HelpWindow::open(const QString& helpFile) {
    // The type is given outright, so the file is read as Markdown whatever its extension.
    browser_->setSource(QUrl::fromLocalFile(helpFile), QTextDocument::MarkdownResource);
    browser_->verticalScrollBar()->setValue(0);
    show();
    raise();
    activateWindow();
}

bool HelpWindow::showSection(const QString& anchor) {
    QTextDocument* doc = browser_->document();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        // Level 0 is ordinary text. Where two headings give the same name, the first one is found.
        if (block.blockFormat().headingLevel() == 0 || anchorOf(block.text()) != anchor)
            continue;
        browser_->setTextCursor(QTextCursor(block));
        const QRectF at = doc->documentLayout()->blockBoundingRect(block);
        // Placing the cursor scrolls just far enough to make it visible; this brings the heading
        // to the top as far as the document's length allows.
        browser_->verticalScrollBar()->setValue(int(at.top()));
        return true;
    }
    return false;
}

void HelpWindow::follow(const QUrl& link) {
    // An empty path is a bare "#section" link; a path equal to the source's names the same
    // document in full.
    if (link.hasFragment() && (link.path().isEmpty() || link.path() == browser_->source().path())) {
        showSection(link.fragment());
        return;
    }
    QDesktopServices::openUrl(link);
}

}  // namespace hv
