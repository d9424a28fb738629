#pragma once

#include "ResultsList.h"

namespace hv {

// The results of the knowledge-base search: the entries of the current
// knowledge-base query, opened read-only in the view screen.
class RltsKB : public ResultsList {
    Q_OBJECT
public:
    explicit RltsKB(AppContext& ctx, QWidget* parent = nullptr);

    // Lists the entries of the current knowledge-base query.
    void showQuery();

protected:
    void openChosen() override;
};

}  // namespace hv
