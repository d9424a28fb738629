#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QPrinter;
class QPushButton;
class QScrollArea;

namespace hv {

class AppContext;
namespace reports {
class ReportDocument;
}

// The preview window of a report run: a window of its own, titled with the
// report's title, showing the pages as they print, with page navigation,
// zoom, printing and export to PDF and CSV.
class ReportPreview : public QWidget {
    Q_OBJECT
public:
    ReportPreview(AppContext& ctx, std::shared_ptr<const reports::ReportDocument> document,
                  const QString& title, QWidget* owner = nullptr);
    ~ReportPreview() override;

    const reports::ReportDocument& document() const { return *document_; }
    int currentPage() const { return page_; }  // 0-based
    void showPage(int page);

    // Chooses the printer and the pages (the platform's print dialog); tests
    // replace it. False when the user cancelled.
    std::function<bool(QPrinter&)> choosePrinter;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void print();
    // The export's file from the save dialog, with the suffix added when
    // none was typed; nothing when the dialog was cancelled.
    std::optional<QString> askExportFile(const QString& title, const QString& filter,
                                         const char* suffix);
    // An export: the file chosen, then written by `write`; a failure is
    // reported under `context`.
    void exportTo(const char* context, const QString& title, const QString& filter,
                  const char* suffix, const std::function<void(const QString&)>& write);
    void exportPdf();
    void exportCsv();
    void applyZoom();

    AppContext& ctx_;
    std::shared_ptr<const reports::ReportDocument> document_;
    int page_ = 0;
    QWidget* view_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QLabel* pageLabel_ = nullptr;
    QComboBox* zoom_ = nullptr;
    QPushButton *first_ = nullptr, *previous_ = nullptr, *next_ = nullptr, *last_ = nullptr;
};

}  // namespace hv
