#pragma once

#include "CallSheet.h"

class QPushButton;

namespace hv {

// The delete screen: one call, read-only, deleted after a confirmation.
class DelRec : public CallSheet {
    Q_OBJECT
public:
    // Reads ctx.selectedCallNumber once, now.
    DelRec(AppContext& ctx, ScreenHooks* hooks = nullptr, QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void opening();
    void deleteClicked();

    QPushButton* btnDelete_;
    QPushButton* btnCancel_;
};

}  // namespace hv
