#pragma once

#include "ReportData.h"

#include <QByteArray>
#include <QPageLayout>
#include <QRectF>
#include <vector>

class QPainter;
class QPagedPaintDevice;

namespace hv::reports {

// The pages of a report run. One layout serves the preview, the printer and
// the PDF file: pages are laid out once in units of 1/720 inch (font sizes
// in these units too, so text measures the same everywhere) and each device
// only scales them, so all three show the same lines on the same pages.
// Painting needs a QGuiApplication (fonts).
class ReportDocument {
public:
    static constexpr double unitsPerInch = 720;

    explicit ReportDocument(ReportData data);

    const ReportData& data() const { return data_; }
    const QString& title() const { return data_.definition.title; }
    int pageCount() const { return int(pages_.size()); }
    // Paper and orientation, no margins (the layout keeps its own).
    QPageLayout pageLayout() const;
    QSizeF pageSize() const { return size_; }  // in layout units

    // Paints one page (0-based) into target, a rectangle of the painter's
    // device with the page's proportions.
    void paintPage(QPainter& painter, int page, const QRectF& target) const;
    // Pages first to last (0-based; -1: the last page) in order on a printer
    // or PDF writer whose page is the full paper (no margins of its own);
    // fullPage is that rectangle in device pixels. progress (optional)
    // counts the pages; a cancel throws Cancelled.
    void paintAll(QPagedPaintDevice& device, const QRectF& fullPage, int first = 0, int last = -1,
                  Progress* progress = nullptr) const;
    // Throws hv::Error (75) when the file cannot be written. The file appears
    // whole or not at all: a failed or cancelled export leaves no part of it
    // (and a file it was to replace as it was). Runs on any thread.
    void writePdf(const QString& path, Progress* progress = nullptr) const;

    // The CSV export (RFC 4180, UTF-8 with a byte-order mark, CR LF): the
    // columns' headings and the selected calls as printed; for a summary the
    // group's name and "Count", one line per group.
    QByteArray csv() const;
    void writeCsv(const QString& path) const;

private:
    struct Band {
        enum Kind {
            Title,
            Headings,
            GroupHeader,
            GroupContinued,  // the group's header again atop a page that goes on with it
            Row,
            RowNotes,  // the rest of a row's notes atop the next page
            GroupFooter,
            GrandTotal,
            NoCalls
        } kind;
        int index;  // row or group
        double y, height;
        int firstNote = 0, endNote = 0;  // a row's note lines on this band
    };
    void layOut();
    void fitColumns(double width);
    void wrapRows();
    void paintBand(QPainter& p, const Band& b, int page) const;
    // A column's wrapped lines from y down, as the headings and rows print them.
    void paintLines(QPainter& p, const QStringList& lines, int column, double y) const;
    void paintNotes(QPainter& p, const Band& b, double y) const;
    double cellsHeight(size_t row) const;
    void paintLine(QPainter& p, const QString& line, const QRectF& r, int page, int group,
                   bool bold) const;
    QString expand(const QString& part, int page, int group) const;

    ReportData data_;
    QSizeF size_;
    double margin_ = 0, line_ = 0, headerHeight_ = 0, footerHeight_ = 0;
    std::vector<double> columnX_, columnWidth_;
    // Wrapped lines: the headings, each row's cells and each row's notes
    // (one note after the other, each line a label and a text).
    std::vector<QStringList> headingLines_;
    std::vector<std::vector<QStringList>> cellLines_;
    std::vector<std::vector<std::pair<QString, QString>>> noteLines_;
    double step_ = 0;  // from one wrapped line to the next
    double noteX_ = 0, noteLabelWidth_ = 0;
    std::vector<std::vector<Band>> pages_;
};

}  // namespace hv::reports
