/*
 * Shows a local help file in a text browser that fills a window of its own; open() loads the file,
 * then brings the window to the front.
 */
#include "HelpWindow.h"

#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace hv {

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Helvara Help"));
    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("txtHelp"));
    browser_->setOpenExternalLinks(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    resize(720, 560);
}

void HelpWindow::open(const QString& helpFile) {
    // The resource type is stated, so the file is read as Markdown whatever its extension.
    browser_->setSource(QUrl::fromLocalFile(helpFile), QTextDocument::MarkdownResource);
    browser_->home();
    show();
    raise();
    activateWindow();
}

}  // namespace hv
