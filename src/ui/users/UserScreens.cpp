/*
 * Supplies two navigator hooks: login reuses a live window through a shared QPointer,
 * administration builds a new one each time.
 */
#include "UserScreens.h"

#include <QPointer>
#include <memory>

#include "Admin.h"
#include "Username.h"
#include "app/AppContext.h"

namespace hv {

namespace {
void showWindow(QWidget* w) {
    w->show();
    w->raise();
    w->activateWindow();
}
}  // namespace

void wireUserScreens(AppContext& ctx, Navigator& nav) {
    auto login = std::make_shared<QPointer<Username>>();
    Navigator* hooks = &nav;
    nav.showLogin = [&ctx, hooks, login] {
        // A closed login is deleted, which nulls the QPointer, so the next showing builds a new
        // window.
        if (!*login) {
            *login = new Username(ctx, *hooks);
            (*login)->setAttribute(Qt::WA_DeleteOnClose);
        }
        (*login)->prepareForAnotherLogin();
        showWindow(*login);
    };
    nav.showAdministration = [&ctx, hooks] {
        auto* admin = new Admin(ctx, *hooks);
        admin->setAttribute(Qt::WA_DeleteOnClose);
        // If the program has ended by the time the screen is built, it is deleted unshown.
        if (ctx.ended) {
            delete admin;
            return;
        }
        showWindow(admin);
    };
}

}  // namespace hv
