#pragma once

#include <QWidget>

class QTextBrowser;
class QUrl;

namespace hv {

// The help window: the user guide with its contents at the top.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);
    void open(const QString& helpFile);

    // Scrolls to the heading that a "#section-name" link names; false when
    // there is none.
    bool showSection(const QString& anchor);

private:
    void follow(const QUrl& link);

    QTextBrowser* browser_;
};

}  // namespace hv
