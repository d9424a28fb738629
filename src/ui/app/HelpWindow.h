#pragma once

#include <QWidget>

class QTextBrowser;

namespace hv {

// The help window: the user guide with its contents at the top.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);
    void open(const QString& helpFile);

private:
    QTextBrowser* browser_;
};

}  // namespace hv
