/*
 * Shows a finished report document page by page in a window of its own, and prints or exports it.
 * The page shown is held in page_ alone: buttons and keys go through showPage, which limits the
 * number, refreshes the label and buttons and repaints, while PageView reads the same variable
 * when it paints. applyZoom turns the zoom choice and the space in the scroll area into a size for
 * the view, and the page is painted to fill that size. Printing and both exports run inside
 * guarded, with the document itself doing the painting and writing.
 */
#include "ReportPreview.h"

#include "ReportWork.h"
#include "app/AppContext.h"
#include "reports/ReportDocument.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace hv {

namespace {

// One page on paper, painted by the document itself.
class PageView : public QWidget {
public:
    // Both arguments are kept as references, so they must outlive the painting. Because page
    // refers to the window's own page_, a page change needs only an update() of this view.
    PageView(const reports::ReportDocument& document, const int& page, QWidget* parent)
        : QWidget(parent), document_(document), page_(page) {
        setObjectName(QStringLiteral("pageView"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.setPen(Qt::darkGray);
        // A one-pixel outline is drawn one pixel beyond the right and bottom of its rectangle;
        // without the -1 those two edges would fall outside the widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        // The whole widget is the target area, so its size alone sets the scale of the page.
        document_.paintPage(p, page_, QRectF(rect()));
    }

private:
    const reports::ReportDocument& document_;
    const int& page_;
};

QPushButton* button(const char* name, const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

// A file name from the report's title, for the save dialogs.
QString suggestedName(const QString& title, const char* suffix) {
    QString name = title;
    // Takes out characters that a file name may not hold: "Calls: Open/Closed" becomes "Calls
    // OpenClosed".
    name.replace(QRegularExpression(QStringLiteral(R"([\\/:*?"<>|'])")), QString());
    // The documents folder where there is one, otherwise the home folder:
    // never a folder the dialog would have to refuse.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    // simplified() comes after the removal because that can leave double blanks: "A / B" turns
    // into "A  B" and then "A B".
    return folder + QLatin1Char('/') + name.simplified() + QLatin1String(suffix);
}

}  // namespace

ReportPreview::ReportPreview(AppContext& ctx,
                             std::shared_ptr<const reports::ReportDocument> document,
                             const QString& title, QWidget* owner)
    : QWidget(owner, Qt::Window), ctx_(ctx), document_(std::move(document)) {
    setObjectName(QStringLiteral("ReportPreview"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title);

    first_ = button("btnFirst", QStringLiteral("|<"), this);
    previous_ = button("btnPrevious", QStringLiteral("<"), this);
    next_ = button("btnNext", QStringLiteral(">"), this);
    last_ = button("btnLast", QStringLiteral(">|"), this);
    for (QPushButton* b : {first_, previous_, next_, last_})
        b->setMaximumWidth(40);
    first_->setToolTip(QStringLiteral("First page"));
    previous_->setToolTip(QStringLiteral("Previous page"));
    next_->setToolTip(QStringLiteral("Next page"));
    last_->setToolTip(QStringLiteral("Last page"));
    pageLabel_ = new QLabel(this);
    pageLabel_->setObjectName(QStringLiteral("lblPage"));
    zoom_ = new QComboBox(this);
    zoom_->setObjectName(QStringLiteral("cboZoom"));
    zoom_->addItems({QStringLiteral("Whole Page"), QStringLiteral("Page Width"),
                     QStringLiteral("50%"), QStringLiteral("75%"), QStringLiteral("100%"),
                     QStringLiteral("150%"), QStringLiteral("200%")});
    auto* print = button("btnPrint", QStringLiteral("&Print..."), this);
    auto* pdf = button("btnExportPdf", QStringLiteral("Export to P&DF..."), this);
    auto* csv = button("btnExportCsv", QStringLiteral("Export to &CSV..."), this);
    auto* close = button("btnClose", QStringLiteral("C&lose"), this);

    auto* bar = new QHBoxLayout;
    bar->addWidget(first_);
    bar->addWidget(previous_);
    bar->addWidget(pageLabel_);
    bar->addWidget(next_);
    bar->addWidget(last_);
    bar->addSpacing(12);
    bar->addWidget(zoom_);
    bar->addStretch();
    bar->addWidget(print);
    bar->addWidget(pdf);
    bar->addWidget(csv);
    bar->addWidget(close);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("pageArea"));
    scroll_->setAlignment(Qt::AlignCenter);
    scroll_->setBackgroundRole(QPalette::Dark);
    view_ = new PageView(*document_, page_, scroll_);
    // The scroll area takes ownership of the view. It is not told to resize its widget, so the
    // size set by applyZoom stands and larger pages scroll.
    scroll_->setWidget(view_);
    // From here on eventFilter can be called, and it uses both scroll_ and zoom_, so both must
    // exist before this line.
    scroll_->viewport()->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(scroll_, 1);

    connect(first_, &QPushButton::clicked, this, [this] { showPage(0); });
    connect(previous_, &QPushButton::clicked, this, [this] { showPage(page_ - 1); });
    connect(next_, &QPushButton::clicked, this, [this] { showPage(page_ + 1); });
    connect(last_, &QPushButton::clicked, this, [this] { showPage(document_->pageCount() - 1); });
    // Connected only after the entries were added: the first entry added to an empty box becomes
    // the current one, and would run applyZoom before scroll_ and view_ exist.
    connect(zoom_, &QComboBox::currentIndexChanged, this, [this] { applyZoom(); });
    // The local button named print hides the method of that name, hence the call through this.
    connect(print, &QPushButton::clicked, this, [this] { this->print(); });
    // Ctrl+P as everywhere, besides the caption's Alt+P.
    connect(new QShortcut(QKeySequence::Print, this), &QShortcut::activated, print,
            &QPushButton::click);
    connect(pdf, &QPushButton::clicked, this, [this] { exportPdf(); });
    connect(csv, &QPushButton::clicked, this, [this] { exportCsv(); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    choosePrinter = [this](QPrinter& printer) {
        QPrintDialog dialog(&printer, this);
        // The dialog counts pages from 1, as the user does; print() turns its answer back into
        // 0-based pages.
        dialog.setMinMax(1, document_->pageCount());
        dialog.setOption(QAbstractPrintDialog::PrintPageRange);
        return dialog.exec() == QDialog::Accepted;
    };

    // Most of the screen, never more than it.
    QSize size(1000, 760);
    // Without a screen the starting size stays. With 1024 x 768 available the limit is 984 x 708,
    // and both sides of 1000 x 760 are cut down to it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() - QSize(40, 60));
    resize(size);
    showPage(0);
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::showPage(int page) {
    // Callers may pass a page before the first or after the last, such as page_ - 1 on page 0; it
    // is limited here. For a document without pages the inner max keeps the upper bound at 0,
    // since clamp needs bounds in order.
    page_ = std::clamp(page, 0, std::max(0, document_->pageCount() - 1));
    const int count = document_->pageCount();
    pageLabel_->setText(QStringLiteral("Page %1 of %2").arg(page_ + 1).arg(count));
    first_->setEnabled(page_ > 0);
    previous_->setEnabled(page_ > 0);
    next_->setEnabled(page_ < count - 1);
    last_->setEnabled(page_ < count - 1);
    // The view is not told about the new number; it reads page_ when this repaint comes.
    view_->update();
}

// Sizes the view from the zoom choice. For a viewport of 1000 x 700 and a page of 850 x 1100
// units, the room is 984 x 684; Whole Page takes the smaller of 984/850 and 684/1100, about 0.622,
// which gives a view of 529 x 684 pixels.
void ReportPreview::applyZoom() {
    const QSizeF page = document_->pageSize();
    const QSize room = scroll_->viewport()->size() - QSize(16, 16);
    double scale;  // pixels per layout unit
    switch (zoom_->currentIndex()) {
        case 0:
            scale = std::min(room.width() / page.width(), room.height() / page.height());
            break;
        case 1:
            // The width of the vertical scroll bar is set aside beforehand, so that its appearing
            // for a tall page does not push the page past the right edge.
            scale =
                (room.width() - scroll_->verticalScrollBar()->sizeHint().width()) / page.width();
            break;
        default: {
            // The entry's own text is the value: "75%" loses its last character and becomes 75. At
            // 96 dots per inch that gives 72 pixels for each inch of the page.
            const double percent = zoom_->currentText().chopped(1).toDouble();
            scale = percent / 100 * logicalDpiX() / reports::ReportDocument::unitsPerInch;
        }
    }
    // In a very small window the room can be zero or negative; this lower limit keeps the view's
    // size positive.
    scale = std::max(scale, 0.02);
    view_->resize(QSize(qRound(page.width() * scale), qRound(page.height() * scale)));
    view_->update();
}

// The filter below refits only the whole page, so this is what makes Page Width follow a resized
// window.
void ReportPreview::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyZoom();
}

// The viewport gets its size only after the window's own resize (at the first
// show, later still), so the whole-page fit follows the viewport itself. That
// fit never needs scroll bars, so it cannot make the viewport resize again.
bool ReportPreview::eventFilter(QObject* watched, QEvent* event) {
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize &&
        zoom_->currentIndex() == 0)
        applyZoom();
    return QWidget::eventFilter(watched, event);
}

// Only keys that the focused child leaves unhandled arrive here. showPage limits the number, so
// the page keys need no check at either end.
void ReportPreview::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_PageDown:
            showPage(page_ + 1);
            return;
        case Qt::Key_PageUp:
            showPage(page_ - 1);
            return;
        case Qt::Key_Home:
            showPage(0);
            return;
        case Qt::Key_End:
            showPage(document_->pageCount() - 1);
            return;
        case Qt::Key_Escape:
            close();
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}

void ReportPreview::print() {
    guarded(ctx_.errors, "ReportPreview.btnPrint_Click", [&] {
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(windowTitle());
        printer.setPageLayout(document_->pageLayout());
        // Puts the origin at the corner of the paper instead of the printable area, to match the
        // paper rectangle handed to paintAll below.
        printer.setFullPage(true);
        printer.setFromTo(1, document_->pageCount());
        // An empty choosePrinter counts as a cancelled dialog. Nothing has been painted by then,
        // so leaving prints nothing.
        if (!choosePrinter || !choosePrinter(printer))
            return;
        int first = 0, last = document_->pageCount() - 1;
        // The printer's range is 1-based and paintAll is given 0-based pages: pages 3 to 5 become
        // 2 to 4. Any other choice but the current page keeps the full range set above.
        if (printer.printRange() == QPrinter::PageRange) {
            first = printer.fromPage() - 1;
            last = printer.toPage() - 1;
        } else if (printer.printRange() == QPrinter::CurrentPage) {
            first = last = page_;
        }
        document_->paintAll(printer, printer.paperRect(QPrinter::DevicePixel), first, last);
    });
}

std::optional<QString> ReportPreview::askExportFile(const QString& title, const QString& filter,
                                                    const char* suffix) {
    FileDialogRequest r;
    r.title = title;
    r.filter = filter;
    r.fileName = suggestedName(document_->title(), suffix);
    r.flags = kPathMustExist | 2;  // ask before replacing a file
    r.save = true;
    const auto path = ctx_.ws.fileDialog(r);
    if (!path)
        return std::nullopt;
    if (QFileInfo(*path).suffix().isEmpty())
        return *path + QLatin1String(suffix);
    return *path;
}

void ReportPreview::exportTo(const char* context, const QString& title, const QString& filter,
                             const char* suffix, const std::function<void(const QString&)>& write) {
    guarded(ctx_.errors, context, [&] {
        if (const auto file = askExportFile(title, filter, suffix))
            write(*file);
    });
}

void ReportPreview::exportPdf() {
    exportTo("ReportPreview.btnExportPdf_Click", QStringLiteral("Export to PDF"),
             QStringLiteral("PDF Files (*.pdf)|*.pdf"), ".pdf", [this](const QString& file) {
                 // Every page is painted: on a worker, with progress and Cancel.
                 // A cancelled export leaves no file.
                 try {
                     // Returns only when the worker has ended, and throws its failure again on
                     // this thread. Cancelled is caught here, inside the guarded call of exportTo,
                     // so that a cancel is not reported as an error. The worker holds its own
                     // share of the document.
                     runWithProgress(
                         ctx_.ws, this, windowTitle(), QStringLiteral("Writing the PDF file..."),
                         [document = document_, path = file](reports::Progress& progress) {
                             document->writePdf(path, &progress);
                         });
                 } catch (const reports::Cancelled&) {
                 }
             });
}

// Unlike the PDF, the CSV file is written directly on the window's thread, without progress or
// Cancel.
void ReportPreview::exportCsv() {
    exportTo("ReportPreview.btnExportCsv_Click", QStringLiteral("Export to CSV"),
             QStringLiteral("CSV Files (*.csv)|*.csv"), ".csv",
             [this](const QString& file) { document_->writeCsv(file); });
}

}  // namespace hv
