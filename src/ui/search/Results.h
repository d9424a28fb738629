#pragma once

#include "ResultsList.h"
#include "app/AppContext.h"

namespace hv {

// The results list of the call search and the call lists: the calls of the
// current call query, opened in the call screen of the search's mode word.
class Results : public ResultsList {
    Q_OBJECT
public:
    explicit Results(AppContext& ctx, QWidget* parent = nullptr);

    // Takes the current call query: caption and rows. Refresh re-runs this
    // copy, so later changes of the call query do not touch the list.
    void showQuery();
    const CallQuery& query() const { return query_; }

protected:
    void openChosen() override;
    void refresh() override;

private:
    void fill(const char* handler);

    CallQuery query_;
};

}  // namespace hv
