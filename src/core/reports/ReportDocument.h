#pragma once

#include "ReportData.h"

#include <QByteArray>
#include <QPageLayout>
#include <QRectF>
#include <string>
#include <string_view>
#include <unordered_map>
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
    ~ReportDocument();
    ReportDocument(const ReportDocument&) = default;
    ReportDocument(ReportDocument&&) = default;
    ReportDocument& operator=(const ReportDocument&) = default;
    ReportDocument& operator=(ReportDocument&&) = default;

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
    // Column widths, and each column's distinct texts with the cells' places
    // among them.
    void fitColumns(double width);
    // The headings' and distinct cells' lines, and each row's count of note
    // lines (the notes themselves are wrapped when their page is painted).
    void wrapRows();
    void paintBand(QPainter& p, const Band& b, int page) const;
    // A column's wrapped lines from y down, as the headings and rows print them.
    void paintLines(QPainter& p, const QStringList& lines, int column, double y) const;
    void paintNotes(QPainter& p, const Band& b, double y) const;
    // A row's cells as wrapped lines, and its note lines (each a label and
    // a text, the label only on a note's first line).
    QStringList cellLines(size_t row, size_t column) const;
    qsizetype cellLineCount(size_t row, size_t column) const;
    std::vector<std::pair<QString, QString>> noteLines(size_t row) const;
    double cellsHeight(size_t row) const;
    void paintLine(QPainter& p, const QString& line, const QRectF& r, int page, int group,
                   bool bold) const;
    QString expand(const QString& part, int page, int group) const;

    ReportData data_;
    QSizeF size_;
    double margin_ = 0, line_ = 0, headerHeight_ = 0, footerHeight_ = 0;
    std::vector<double> columnX_, columnWidth_;
    // Wrapped lines: the headings, and each column's distinct texts, which
    // the cells name by their place (row * columns + column). A million rows
    // print a few thousand distinct texts per column, so this is what a
    // layout keeps instead of every cell's lines.
    std::vector<QStringList> headingLines_;
    std::vector<std::vector<QStringList>> distinctLines_;
    std::vector<int> cellText_;  // kOwnText: the row's own text, one line
    static constexpr int kOwnText = -1;
    size_t cellColumns_ = 0;
    // Each row's count of note lines. Notes are mostly distinct texts, long,
    // so only their words are measured (once each, kept here: a line's width
    // is its words' and blanks' widths added) and their lines are made again
    // when a page shows them.
    std::vector<int> noteCount_;
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::u16string_view s) const {
            return std::hash<std::u16string_view>{}(s);
        }
    };
    std::unordered_map<std::u16string, double, TextHash, std::equal_to<>> wordWidths_;
    double spaceWidth_ = 0, noteWidth_ = 0;
    double step_ = 0;  // from one wrapped line to the next
    double noteX_ = 0, noteLabelWidth_ = 0;
    std::vector<std::vector<Band>> pages_;
};

}  // namespace hv::reports
